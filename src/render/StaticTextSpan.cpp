/*
 * A text run that mixes fixed text with live values named by '#' markers. The constructor reads
 * attributes into its format and color, then splits the text into parts. Prepare rebuilds and
 * remeasures the text only when a part reports a change, and sets a flag that exactly one
 * following Draw, MouseMove or AppendOutline consumes. A call with no Prepare before it fails a
 * Verify and does nothing.
 */
#include "render/StaticTextSpan.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "render/RenderDevice.h"
#include "storage/IntImageVariable.h"
#include "storage/PermanentVariable.h"
#include "storage/PlayerChangeListener.h"

#include <map>

namespace Render {

namespace {

const char MARK = '#';

// The value of an attribute once, removed from the map; false when absent.
bool Take(std::map<std::string, std::string>& map, const char* name, std::string& value)
{
    // Removing found entries lets the constructor see any leftover, unknown attributes afterwards.
    auto i = map.find(name);
    if (i == map.end()) {
        return false;
    }
    value = i->second;
    map.erase(i);
    return true;
}

// The part of a "local-int" or "local-string" marker; null for another kind.
HardPointer<ReadVariable<std::string>> CreateLocalPart(const std::string& kind, const std::string& name,
    const std::string* defaultValue)
{
    using Part = HardPointer<ReadVariable<std::string>>;
    // An int marker is wrapped in IntImageVariable so that every part yields a string; a default
    // is passed only when the marker had a slash.
    if (kind == "local-int") {
        HardPointer<Variable<int>> value;
        if (defaultValue != nullptr) {
            value = HardPointer<Variable<int>>(new PermanentVariableOrDef<Local, int>(name, Int::Parse(*defaultValue)));
        } else {
            value = HardPointer<Variable<int>>(new PermanentVariable<Local, int>(name));
        }
        return Part(new IntImageVariable(value));
    }
    if (kind == "local-string") {
        if (defaultValue != nullptr) {
            return Part(new PermanentVariableOrDef<Local, std::string>(name, *defaultValue));
        }
        return Part(new PermanentVariable<Local, std::string>(name));
    }
    return Part();
}

} // namespace

StaticTextSpan::StaticTextSpan(const std::string& text, const std::string& attributes,
    const HardPointer<TextFormat>& format)
    : StaticTextSpanOrLink(text), _isDrawReady(false), _width(0), _format(format)
{
    // Attributes are applied in this order onto the inherited format; "color" sets the run's own
    // color instead.
    std::map<std::string, std::string> map = ParseAttributes(attributes);
    std::string value;
    if (Take(map, "fontName", value)) {
        _format = _format->WithFont(value);
    }
    if (Take(map, "fontScale", value)) {
        _format = _format->WithFontScale(utils::StringToFloat(value));
    }
    if (Take(map, "dy", value)) {
        _format = _format->WithDy(Int::Parse(value));
    }
    if (Take(map, "color", value)) {
        _color = Color::FromString(value);
    }
    // Only the first leftover in key order is reported, and the run is built anyway.
    if (!map.empty()) {
        ReportError("Unknown attribute '" + map.begin()->first + "' of a text span");
    }
    ParseParts(text);
}

StaticTextSpan::StaticTextSpan(const std::string& text, const HardPointer<TextFormat>& format)
    : StaticTextSpanOrLink(text), _isDrawReady(false), _width(0), _format(format)
{
    // A written run is one constant part, so a '#' in it stays text.
    AddConstantPart(text);
}

HardPointer<StaticTextSpan> StaticTextSpan::Written(const std::string& text, const HardPointer<TextFormat>& format)
{
    return HardPointer<StaticTextSpan>(new StaticTextSpan(text, format));
}

void StaticTextSpan::ParseParts(const std::string& text)
{
    // Splits at '#' pairs: "Gold: #local-int:gold/0# left" gives "Gold: ", a variable part and "
    // left". A '#' with no partner fails the Verify, and the rest, '#' included, becomes constant.
    std::string::size_type p = 0;
    while (p < text.length()) {
        if (text[p] == MARK) {
            std::string::size_type endPos = text.find(MARK, p + 1);
            if (!Verify(endPos != std::string::npos)) {
                AddConstantPart(text.substr(p));
                return;
            }
            AddVariablePart(text.substr(p + 1, endPos - p - 1));
            p = endPos + 1;
        } else {
            std::string::size_type next = text.find(MARK, p);
            if (next == std::string::npos) {
                AddConstantPart(text.substr(p));
                return;
            }
            AddConstantPart(text.substr(p, next - p));
            p = next;
        }
    }
}

void StaticTextSpan::AddConstantPart(const std::string& text)
{
    _parts.push_back(HardPointer<TextPart>(new SimpleVariable<std::string>(text)));
}

void StaticTextSpan::AddVariablePart(const std::string& name)
{
    if (name == "active-player-name") {
        _parts.push_back(HardPointer<TextPart>(new ActivePlayerNameString()));
        return;
    }
    // A marker that names nothing stays in the text as written.
    std::string::size_type colonPos = name.find(':');
    if (!Verify(colonPos != std::string::npos)) {
        AddConstantPart(MARK + name + MARK);
        return;
    }
    // "local-int:gold/0" splits into kind "local-int", name "gold" and default "0"; without a
    // slash no default is passed.
    std::string variable = name.substr(colonPos + 1);
    std::string defaultValue;
    std::string::size_type slashPos = variable.find('/');
    if (slashPos != std::string::npos) {
        defaultValue = variable.substr(slashPos + 1);
        variable.erase(slashPos);
    }
    HardPointer<TextPart> part = CreateLocalPart(name.substr(0, colonPos), variable,
        slashPos != std::string::npos ? &defaultValue : nullptr);
    if (part == NULL) {
        ReportError("Unknown kind of text marker '" + name + "'");
        AddConstantPart(MARK + name + MARK);
        return;
    }
    _parts.push_back(part);
}

bool StaticTextSpan::TakeDrawReady()
{
    // Prepare sets the flag and each consuming call clears it, so a second call after one Prepare
    // is rejected.
    if (!Verify(_isDrawReady)) {
        return false;
    }
    _isDrawReady = false;
    return true;
}

void StaticTextSpan::MouseDown(const WeakPointer<MouseDownEvent>&) {}

void StaticTextSpan::MouseUp(const WeakPointer<MouseUpEvent>&) {}

void StaticTextSpan::Prepare(int& x)
{
    Assert(!_isDrawReady);
    // Every part is asked: a part that is not asked would keep its change
    // for a later frame.
    bool isChanged = false;
    for (const HardPointer<TextPart>& part : _parts) {
        isChanged = part->IsChanged() || isChanged;
    }
    if (isChanged) {
        _text.clear();
        for (const HardPointer<TextPart>& part : _parts) {
            _text += part->Get();
        }
        // The width is measured in the unscaled font and then scaled and truncated: 57 pixels at
        // scale 1.5 give 85.
        _width = static_cast<int>(static_cast<float>(device.GetStringWidth(_text, _format->GetFontName())) *
                                  _format->GetFontScale());
    }
    x += _width;
    _isDrawReady = true;
}

void StaticTextSpan::Draw(Point& point)
{
    if (!TakeDrawReady()) {
        return;
    }
    // dy raises the text only while it prints; y is restored so the following runs keep the line's
    // edge.
    point.y += _format->GetDy();
    device.SetCurrentFont(_format->GetFontName());
    device.PushColor(_color);
    device.PrintString(point, _text, _format->GetFontScale(), TEXT_ALIGN_LEFT, false);
    device.PopColor();
    point.y -= _format->GetDy();
    point.x += _width;
}

void StaticTextSpan::MouseMove(Point& point, const WeakPointer<MouseMoveEvent>& event, bool& inside)
{
    inside = false;
    if (!TakeDrawReady()) {
        return;
    }
    // Moves to the run's left edge first, as the line walks right to left; the box is width by
    // line height, raised by dy.
    point.x -= _width;
    point.y += _format->GetDy();
    inside = IsMouseIn(event, point, _width, _format->GetLineHeight());
    point.y -= _format->GetDy();
}

void StaticTextSpan::AppendOutline(std::vector<FPoint>& points, Point& point)
{
    if (!TakeDrawReady()) {
        return;
    }
    // The corners are listed lower left, lower right, upper left, upper right, spanning the line
    // height raised by dy.
    point.y += _format->GetDy();
    const float x = static_cast<float>(point.x);
    const float y = static_cast<float>(point.y);
    const float right = static_cast<float>(point.x + _width);
    const float top = static_cast<float>(point.y + _format->GetLineHeight());
    points.push_back(FPoint(x, y));
    points.push_back(FPoint(right, y));
    points.push_back(FPoint(x, top));
    points.push_back(FPoint(right, top));
    point.y -= _format->GetDy();
    point.x += _width;
}

} // namespace Render
