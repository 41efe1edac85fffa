#pragma once

#include "widgets/EditControl.h"

#include <cstddef>
#include <string>
#include <vector>

// A text box: an edit field whose text wraps between characters into lines
// of a box "width" wide and "height" ("value") high, with Enter starting a
// new line (a carriage return in the text), Up and Down moving between the
// lines and the view scrolling smoothly to keep the caret's line in the box.
// Its position is the box's horizontal middle and the bottom of its first
// line. It tells its two end buttons (its name + " min button" and + " max
// button") at every update whether the view is at the top or shows the
// last line, and scrolls a line while they report "min pressed" or "max
// pressed". It never masks its text and always lays it out from the left.
class MultilineEditControl : public EditControl {
public:
    struct Line {
        int start;
        int end;
    };

    MultilineEditControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;
    bool IsMouseInside() override;
    void PlaceCursorAtMouse() override;
    void OnKeyDown(const WeakPointer<KeyDownEvent>& event) override;
    void OnChar(const WeakPointer<CharEvent>& event) override;
    void Paste() override;
    void AcceptMessage(const std::string& message) override;

    // Wraps the text into lines again.
    virtual void RecalcLines();

    const std::vector<Line>& GetLines() const { return _lines; }
    int GetCaretLine() const { return _caretLine; }
    int GetCaretColumn() const { return _caretColumn; }
    float GetScroll() const { return _scroll; }
    float GetTargetScroll() const { return _targetScroll; }

    std::string GetDisplayText() const override { return _value; }

private:
    // The caret's line and column from the caret, then the view to the caret.
    void CaretLineFromCaret();
    // The caret from the caret's line and column, then the view to the caret.
    void CaretFromLineAndColumn();
    void ScrollToCaret();
    int LineLength(int line) const { return _lines[line].end - _lines[line].start; }
    // The bytes of the characters [start, end) of the text.
    std::string Characters(int start, int end) const;
    // The whole text, the selection going, with the accepted characters of
    // the piece inserted at the caret; answers how many were taken.
    int InsertCharacters(const std::string& piece);
    void NotifyEndButtons();

    int _height;
    std::vector<Line> _lines;
    // The byte offset of every character of the text, and the text's length
    // last; kept with the lines.
    std::vector<std::size_t> _offsets;
    int _caretLine;
    int _caretColumn;
    float _scroll;
    float _targetScroll;
};
