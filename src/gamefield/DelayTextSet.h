#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "render/DelayText.h"

#include <string>
#include <vector>

class XmlElement;

// The timed lines of a screen's table: read from an element with "x", "y"
// (0 when absent) and "startTime" (required), whose lines are its first
// child "line" and every element after it. The lines are placed relative to
// the set; the set waits its start time, then every line runs its own.
class DelayTextSet {
public:
    explicit DelayTextSet(const WeakPointer<XmlElement>& xe);

    void Update(float dt);
    void Draw() const;
    // The set and every line back at their start.
    void Rewind();

    // Replaces the first occurrence of the placeholder in the first line that
    // holds it; answers that line's index, or -1 when no line holds it.
    int ReplacePlaceholder(const std::string& placeholder, const std::string& value);
    // Takes out the two lines at first and first + 1 and moves the lines
    // after them up by rise units and earlier by the time. A list too short
    // for them is reported and stays as it is.
    void RemoveRowPair(std::size_t first, int rise, float earlier);

    std::vector<DelayText>& GetLines() { return _lines; }
    const std::vector<DelayText>& GetLines() const { return _lines; }
    int GetX() const { return _x; }
    int GetY() const { return _y; }
    float GetElapsed() const { return _elapsed; }

private:
    float _startTime = 0.0f;
    int _x = 0;
    int _y = 0;
    std::vector<DelayText> _lines;
    float _elapsed = 0.0f;
};
