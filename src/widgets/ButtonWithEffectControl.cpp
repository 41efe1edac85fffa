/*
 * Drives the animated message button through three phases. First the delay counts down with
 * nothing drawn or updated. Then entrance progress rises to 1 while the button swings and fades
 * in. After that, hover progress follows the mouse to lift the face over a shadow. Update advances
 * the phases, Draw picks the drawing path, and both paths share DrawContents. OnMouseMove adds
 * only the hover variable, which LeaveHover clears.
 */
#include "widgets/ButtonWithEffectControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Vec3.h"
#include "controls/InputEvents.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

#include <algorithm>

namespace {

const float DEFAULT_DELAY = 0.2f;
const float DEFAULT_SHOW_SPEED = 2.0f;
const float DEFAULT_HOVER_SPEED = 10.0f;
const int DEFAULT_SHIFT = 3;
const float BUTTON_SHADOW_ALPHA = 0.5f;

} // namespace

ButtonWithEffectControl::ButtonWithEffectControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MessageButtonControl(parent, xe)
    , _delay(DEFAULT_DELAY)
    , _showProgress(0.0f)
    , _showSpeed(DEFAULT_SHOW_SPEED)
    , _hoverProgress(0.0f)
    , _hoverSpeed(DEFAULT_HOVER_SPEED)
    , _shift(DEFAULT_SHIFT)
{
    // Keyed before the element check, so the swing exists for a button built without one.
    _swing.AddKey(0.0f, 30.0f);
    _swing.AddKey(0.5f, -5.0f);
    _swing.AddKey(1.0f, 0.0f);
    _swing.CalculateGradient(false);
    if (xe == NULL) {
        return;
    }
    _shift = xe->GetIntAttributeOr("shift", DEFAULT_SHIFT);
    _hoverSpeed = xe->GetFloatAttributeOr("speed", DEFAULT_HOVER_SPEED);
    WeakPointer<XmlElement> show = xe->GetChildElement("show");
    if (show != NULL) {
        // Once the child exists both values come from it, so it replaces both defaults.
        _delay = show->GetFloatAttribute("delay");
        _showSpeed = show->GetFloatAttribute("speed");
    }
    ReadImage(xe->GetChildElement("image"));
    ReadText(xe->GetChildElement("text"));
    WeakPointer<XmlElement> variable = xe->GetChildElement("variable");
    if (variable != NULL) {
        _hoverVariable = HardPointer<PermanentVariableOrDef<Local, std::string>>(
            new PermanentVariableOrDef<Local, std::string>(variable->GetAttributeValue("name"), ""));
        _onOverValue = variable->GetAttributeValue("onOverValue");
        // The mouse is over no button that has only just been built (its
        // moves count once it has shown): a value left from an earlier
        // screen or session would show the button's hint wherever the
        // mouse is.
        LeaveHover();
    }
}

ButtonWithEffectControl::~ButtonWithEffectControl()
{
    // Nor over a button that is gone. A failed check is not thrown on out of
    // a destructor.
    try {
        LeaveHover();
    } catch (const AssertionFailedException&) {
    }
}

void ButtonWithEffectControl::LeaveHover()
{
    // Clears only this button's value: another button sharing the variable keeps its own, and
    // nothing is touched while storage is unloaded or the name is undefined.
    if (_hoverVariable != NULL && PermanentStorage::IsLoaded() &&
        PermanentStorage::IsLocalNameDefined(_hoverVariable->GetName()) && _hoverVariable->Get() == _onOverValue) {
        _hoverVariable->Set(std::string());
    }
}

void ButtonWithEffectControl::ReadImage(const WeakPointer<XmlElement>& image)
{
    if (image == NULL) {
        return;
    }
    _image = ResourceManager::GetTexture(image->GetAttributeValue("id"));
    _imageOffset = image->ReadPoint();
    // Centring moves the offset back by half the picture: a 64 by 32 image at (100, 50) is drawn
    // from (68, 34). With no picture the offset stays.
    if (image->GetStringAttributeOr("align", "") == "center" && _image) {
        const Rect size = _image->GetRectangle();
        _imageOffset = _imageOffset - Point(size.width / 2, size.height / 2);
    }
}

void ButtonWithEffectControl::ReadText(const WeakPointer<XmlElement>& text)
{
    if (text == NULL) {
        return;
    }
    _fontName = text->GetAttributeValue("font");
    // A caption of the text table follows the game's language.
    _lines = SplitLines(text->HasAttribute("resourceName")
                            ? ResourceManager::GetString(text->GetAttributeValue("resourceName"))
                            : text->GetAttributeValue("value"));
    _textOffset = text->ReadPoint();
}

std::vector<std::string> ButtonWithEffectControl::SplitLines(const std::string& value)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            line += value[i];
            continue;
        }
        // A backslash at the very end has no character after it and ends the scan: "a\nb\xc\"
        // gives "a" and "bxc".
        if (++i == value.size()) {
            break;
        }
        if (value[i] == 'n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += value[i];
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

void ButtonWithEffectControl::Update(float dt)
{
    // During the delay nothing else advances, not even the base fade, and the step that reaches
    // zero is spent on the countdown alone.
    if (_delay > 0.0f) {
        _delay = std::max(0.0f, _delay - dt);
        return;
    }
    ButtonControl::Update(dt);
    if (_showProgress < 1.0f) {
        _showProgress = std::min(1.0f, _showProgress + dt * _showSpeed);
        return;
    }
    // Tested on the normal picture's shape whatever the state, at the position remembered by the
    // last move that reached the base handler. At speed 10 a full lift takes 0.1 s.
    if (IsMouseInNormalButton()) {
        _hoverProgress = std::min(1.0f, _hoverProgress + dt * _hoverSpeed);
    } else {
        _hoverProgress = std::max(0.0f, _hoverProgress - dt * _hoverSpeed);
    }
}

void ButtonWithEffectControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // Before the entrance ends the base handler is skipped too, so the button cannot light up and
    // the position is not remembered.
    if (_showProgress < 1.0f) {
        return;
    }
    // Read before the base handler remembers the new position, so the pair tells an entry from a
    // stay: only an entry sets the value, while every move off the picture clears it.
    const bool wasOver = IsMouseInNormalButton();
    MessageButtonControl::OnMouseMove(event);
    const bool isOver = IsMouseInNormalButton();
    if (isOver && !wasOver && _hoverVariable != NULL) {
        _hoverVariable->Set(_onOverValue);
    } else if (!isOver) {
        // Also a value the player found on a change of players.
        LeaveHover();
    }
}

void ButtonWithEffectControl::Draw()
{
    if (_delay > 0.0f) {
        return;
    }
    if (_showProgress < 1.0f) {
        DrawSwinging();
    } else {
        DrawShown();
    }
}

void ButtonWithEffectControl::DrawSwinging()
{
    const TexturePointer& texture = GetStateTexture();
    const Rect size = texture ? texture->GetRectangle() : Rect();
    const Point at = GetScreenPos();
    // The centre of the state picture is the pivot: translate there, rotate about z by the swing
    // angle, then translate back. A 100 by 40 picture at (200, 300) turns about (250, 320).
    const float cx = static_cast<float>(at.x) + static_cast<float>(size.width) * 0.5f;
    const float cy = static_cast<float>(at.y) + static_cast<float>(size.height) * 0.5f;
    Render::device.PushMatrix();
    Render::device.Translate(cx, cy, 0.0f);
    Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), _swing.GetValue(_showProgress));
    Render::device.Translate(-cx, -cy, 0.0f);
    Render::device.PushAlpha(_showProgress);
    DrawContents();
    Render::device.PopAlpha();
    Render::device.PopMatrix();
}

void ButtonWithEffectControl::DrawShown()
{
    const TexturePointer& texture = GetStateTexture();
    if (texture) {
        const Point at = GetScreenPos();
        // The shadow stays at the resting place in half-transparent black; only the contents below
        // are lifted, for example by 1.5 on both axes with shift 3 at hover 0.5.
        Render::device.PushAlpha(BUTTON_SHADOW_ALPHA);
        Render::device.PushColor(Color(0, 0, 0, 255));
        texture->DrawSilhouette(at.x, at.y);
        Render::device.PopColor();
        Render::device.PopAlpha();
    }
    const float lift = static_cast<float>(_shift) * _hoverProgress;
    Render::device.PushMatrix();
    Render::device.Translate(lift, lift, 0.0f);
    DrawContents();
    Render::device.PopMatrix();
}

void ButtonWithEffectControl::DrawContents()
{
    ButtonControl::Draw();
    const Point at = GetScreenPos();
    if (_image) {
        _image->Draw(at.x + _imageOffset.x, at.y + _imageOffset.y);
    }
    if (_lines.empty()) {
        return;
    }
    const int lineHeight = Render::device.GetFontHeight(_fontName);
    Render::device.SetCurrentFont(_fontName);
    const int x = _textOffset.x + at.x;
    // The block of lines is centred on the text offset.
    int y = static_cast<int>(static_cast<unsigned>(_lines.size() * lineHeight) / 2u) + _textOffset.y + at.y;
    for (const std::string& line : _lines) {
        y -= lineHeight;
        Render::device.PrintString(Point(x, y), line, 1.0f, Render::TEXT_ALIGN_CENTER, false);
    }
}
