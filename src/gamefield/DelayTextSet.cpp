/*
 * Holds the timed lines of a table loaded from XML and drives them with one clock. The set's
 * elapsed time runs until its start time; from then on each line's own elapsed time advances, and
 * the set draws the lines translated by its offset. Rewind zeroes both clocks, and
 * ReplacePlaceholder and RemoveRowPair edit the loaded lines in place.
 */
#include "gamefield/DelayTextSet.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

DelayTextSet::DelayTextSet(const WeakPointer<XmlElement>& xe)
{
    // Without an element the set keeps its defaults: no lines and a start time of 0.
    if (!Verify(xe != NULL)) {
        return;
    }
    _startTime = xe->GetFloatAttribute("startTime");
    _x = xe->GetIntAttributeOr("x", 0);
    _y = xe->GetIntAttributeOr("y", 0);
    for (WeakPointer<XmlElement> line = xe->GetChildElement("line"); line != NULL; line = line->GetNextElement()) {
        _lines.push_back(DelayText(line));
    }
}

void DelayTextSet::Update(float dt)
{
    // The frame that reaches the start time still advances only the set's clock; the lines begin
    // counting on the next frame.
    if (_elapsed < _startTime) {
        _elapsed += dt;
        return;
    }
    for (DelayText& line : _lines) {
        line.elapsed += dt;
    }
}

void DelayTextSet::Draw() const
{
    if (_startTime > _elapsed) {
        return;
    }
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(_x), static_cast<float>(_y));
    for (const DelayText& line : _lines) {
        line.Draw();
    }
    Render::device.PopMatrix();
}

void DelayTextSet::Rewind()
{
    _elapsed = 0.0f;
    for (DelayText& line : _lines) {
        line.elapsed = 0.0f;
    }
}

int DelayTextSet::ReplacePlaceholder(const std::string& placeholder, const std::string& value)
{
    // Lines are scanned in order and the scan stops at the first hit, so a later line with the
    // same placeholder keeps it.
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        const std::string::size_type at = _lines[i].text.find(placeholder);
        if (at != std::string::npos) {
            _lines[i].text.replace(at, placeholder.size(), value);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void DelayTextSet::RemoveRowPair(std::size_t first, int rise, float earlier)
{
    if (first + 2 > _lines.size()) {
        ReportError("The result table has " + Int::ToString(static_cast<int>(_lines.size())) +
                    " lines, too few to take out lines " + Int::ToString(static_cast<int>(first)) + " and " +
                    Int::ToString(static_cast<int>(first + 1)));
        return;
    }
    _lines.erase(_lines.begin() + static_cast<std::ptrdiff_t>(first),
        _lines.begin() + static_cast<std::ptrdiff_t>(first + 2));
    for (std::size_t i = first; i < _lines.size(); ++i) {
        _lines[i].startTime -= earlier;
        _lines[i].y += rise;
    }
}
