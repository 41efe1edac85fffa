/*
 * Implements a wrapping, scrolling multi-line text box on top of EditControl, whose _value holds
 * the text and whose _cursorPos is a character index. RecalcLines turns the text into _offsets
 * (the byte start of each UTF-8 character plus the text size) and _lines (character ranges per
 * wrapped line). The caret is kept both as _cursorPos and as line and column, and
 * CaretLineFromCaret and CaretFromLineAndColumn convert between the two. Every edit is followed by
 * RecalcLines and then CaretLineFromCaret, so the line data matches the text. _targetScroll
 * follows the caret and the scroll buttons, _scroll eases toward it in Update, and Update also
 * tells both buttons whether they can still scroll.
 */
#include "widgets/MultilineEditControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Utf8.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "platform/VirtualKeys.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

#include <algorithm>

namespace {

// The box's own line break; it ends a line but is never drawn.
const char CARRIAGE_RETURN = '\r';
// The view moves towards its target by this share of the way a second.
const float SCROLL_RATE = 5.0f;

// The clipboard's line ends (the system's line feeds, or carriage return
// and line feed) as the box's own carriage returns.
std::string WithCarriageReturns(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    // "a\r\nb\nc" becomes "a\rb\rc": a lone line feed turns into a return, and a feed after a
    // return is dropped.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            if (i == 0 || text[i - 1] != CARRIAGE_RETURN) {
                result += CARRIAGE_RETURN;
            }
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

MultilineEditControl::MultilineEditControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : EditControl(parent, xe), _height(0), _caretLine(0), _caretColumn(0), _scroll(0.0f), _targetScroll(0.0f)
{
    // Without XML the height stays 0.
    if (xe != NULL) {
        if (WeakPointer<XmlElement> height = xe->GetRequiredChildElement("height")) {
            _height = height->GetIntAttribute("value");
        }
    }
    // The lines exist before anything reads them.
    RecalcLines();
}

std::string MultilineEditControl::Characters(int start, int end) const
{
    // start and end are character indices. _offsets has one more entry than there are characters,
    // so end may equal the character count.
    return _value.substr(_offsets[start], _offsets[end] - _offsets[start]);
}

// A line breaks after a carriage return, which belongs to no line, and
// before the character that would make it wider than the box (the test takes
// one character beyond the line). The return is tested first, so that a
// return typed at the end of a full line ends that line and the caret goes
// to the next. The widths of a font's characters add up, so each character
// is measured once.
void MultilineEditControl::RecalcLines()
{
    const Render::D3DFont& font = Render::device.GetFont(_fontName);
    _offsets.clear();
    std::vector<int> widths;
    std::size_t i = 0;
    while (i < _value.size()) {
        const std::size_t start = i;
        utils::Utf8_ReadChar(_value, i);
        _offsets.push_back(start);
        widths.push_back(Render::device.GetStringWidthInFont(_value.substr(start, i - start), font));
    }
    _offsets.push_back(_value.size());
    const int n = static_cast<int>(widths.size());
    _lines.clear();
    int lineStart = 0;
    // With a width of 100 and four characters of 40: at k=2, 80 + 40 > 100 breaks the line as {0,
    // 2} and widthBefore restarts at 40. The text ends as {2, 4}, giving "ab" and "cd".
    int widthBefore = n > 0 ? widths[0] : 0; // of the characters lineStart .. k - 1
    for (int k = 1; k <= n; ++k) {
        const int next = k < n ? widths[k] : 0;
        // In "ab\rc" the return at index 2 gives the line {0, 2}, which excludes the return, and
        // the next line starts at 3.
        if (_value[_offsets[k - 1]] == CARRIAGE_RETURN) {
            _lines.push_back({lineStart, k - 1});
            lineStart = k;
        } else if (widthBefore + next > _width) {
            _lines.push_back({lineStart, k});
            lineStart = k;
        }
        widthBefore = (lineStart == k ? 0 : widthBefore) + next;
    }
    // The last line is always pushed, so there is at least one line. Text ending in a return gets
    // an empty last line for the caret.
    _lines.push_back({lineStart, n});
    // Keeps the caret line in range after the text shrinks.
    _caretLine = std::min(_caretLine, static_cast<int>(_lines.size()) - 1);
}

// ------------------------------------------------------------------ caret

void MultilineEditControl::CaretLineFromCaret()
{
    _caretLine = 0;
    _caretColumn = _cursorPos;
    for (std::size_t line = 0; line < _lines.size(); ++line) {
        if (_lines[line].end >= _cursorPos) {
            _caretLine = static_cast<int>(line);
            _caretColumn = _cursorPos - _lines[line].start;
            break;
        }
    }
    ScrollToCaret();
}

// On a line other than the last the column is cut to the line for good; on
// the last it is kept, so that going back up finds it again.
void MultilineEditControl::CaretFromLineAndColumn()
{
    const int last = static_cast<int>(_lines.size()) - 1;
    // Clamps the line, since Up and Down may have pushed it out of range.
    _caretLine = std::max(0, std::min(_caretLine, last));
    if (_caretLine != last) {
        _caretColumn = std::min(_caretColumn, LineLength(_caretLine));
    }
    const Line& line = _lines[_caretLine];
    // The cursor is cut to the line's end even when the column is kept longer.
    SetCursor(std::min(line.start + _caretColumn, line.end));
    ScrollToCaret();
}

void MultilineEditControl::ScrollToCaret()
{
    const float lineHeight = static_cast<float>(GetFontHeight());
    const float top = lineHeight * static_cast<float>(_caretLine);
    if (_targetScroll > top) {
        _targetScroll = top;
    }
    if (static_cast<float>(_height) + _targetScroll - lineHeight < top) {
        _targetScroll = lineHeight + top - static_cast<float>(_height);
    }
}

// ------------------------------------------------------------------ messages

void MultilineEditControl::AcceptMessage(const std::string& message)
{
    const float lineHeight = static_cast<float>(GetFontHeight());
    // The scroll buttons move the view one line at a time. "min" stops at 0, and "max" moves only
    // while some lines lie below the box.
    if (message == "min pressed") {
        if (_targetScroll > 0.0f) {
            _targetScroll = std::max(0.0f, _targetScroll - lineHeight);
        }
    } else if (message == "max pressed") {
        if (static_cast<float>(_height) < static_cast<float>(_lines.size()) * lineHeight - _targetScroll) {
            _targetScroll += lineHeight;
        }
    } else if (message == "min not pressed" || message == "max not pressed") {
    } else if (message.compare(0, 9, "set value") == 0) {
        // "set value" replaces the text, so the lines are rebuilt before the caret is mapped.
        EditControl::AcceptMessage(message);
        RecalcLines();
        CaretLineFromCaret();
    } else if (message == "capture focus") {
        EditControl::AcceptMessage(message);
        CaretLineFromCaret();
    } else if (message.compare(0, 11, "capture to ") == 0) {
        // The caret line is recomputed only when this message has just given the box the focus.
        const bool hadFocus = GetFocusOwner() == this;
        EditControl::AcceptMessage(message);
        if (!hadFocus && GetFocusOwner() == this) {
            CaretLineFromCaret();
        }
    } else {
        EditControl::AcceptMessage(message);
    }
}

void MultilineEditControl::NotifyEndButtons()
{
    // Called from every Update, so both buttons always hear the current state.
    const float lineHeight = static_cast<float>(GetFontHeight());
    const std::string& name = GetReceiverName();
    MessageServer::SendMessage(name + " min button",
                               _targetScroll == 0.0f ? "position maximal" : "position not maximal");
    // The last line is shown when all lines fit within the height plus the scroll.
    const bool isLastLineShown =
        static_cast<float>(_lines.size()) * lineHeight <= static_cast<float>(_height) + _targetScroll;
    MessageServer::SendMessage(name + " max button", isLastLineShown ? "position minimal" : "position not minimal");
}

// ------------------------------------------------------------------ input

bool MultilineEditControl::IsMouseInside()
{
    const Point mouse = GetRememberedPos();
    const Point at = GetScreenPos();
    // The control's x is its horizontal centre. The box spans fontHeight − height up to fontHeight
    // around its y, as in Draw.
    const int x = mouse.x - at.x + _width / 2;
    const int y = mouse.y - at.y;
    const int bottom = GetFontHeight() - _height;
    return 0 <= x && x < _width && bottom <= y && y < bottom + _height;
}

void MultilineEditControl::PlaceCursorAtMouse()
{
    const Point mouse = GetRememberedPos();
    const Point at = GetScreenPos();
    const int lineHeight = GetFontHeight();
    int y = at.y + static_cast<int>(_scroll);
    int line = 0;
    // Each next line lies lineHeight lower in y; the walk stops at the last line.
    while (mouse.y < y && line + 1 < static_cast<int>(_lines.size())) {
        ++line;
        y -= lineHeight;
    }
    int column = 0;
    const int length = LineLength(line);
    if (length > 0) {
        const int start = _lines[line].start;
        // With characters 10 wide, the thresholds fall 5, 15 and 25 pixels from the left edge, in
        // the middle of each character, so a click picks the nearer gap.
        int x = at.x - _width / 2 + TextWidth(Characters(start, start + 1)) / 2;
        while (mouse.x > x && column < length) {
            x += TextWidth(Characters(start + column, start + column + 1));
            ++column;
        }
    }
    _caretLine = line;
    _caretColumn = column;
    CaretFromLineAndColumn();
}

void MultilineEditControl::OnKeyDown(const WeakPointer<KeyDownEvent>& event)
{
    namespace vk = platform::vk;
    // Keys reach the box only while it has the focus and no one else has handled them.
    if (event->IsKeyHandled() || !IsFocusCaptured()) {
        return;
    }
    const bool isShiftHeld = event->IsShiftHeld();
    StartSelectionIfShift(isShiftHeld);
    const int key = event->GetKeyCode();
    // Every other key goes to EditControl, which works on _cursorPos. The lines are then rebuilt
    // even if the key changed nothing.
    if (key != vk::End && key != vk::Home && key != vk::Up && key != vk::Down) {
        EditControl::OnKeyDown(event);
        RecalcLines();
        CaretLineFromCaret();
        return;
    }
    if ((key == vk::End || key == vk::Home) && !isShiftHeld) {
        // Home and End without Shift drop the selection anchor.
        _anchor = -1;
    }
    if ((key == vk::End || key == vk::Home) && event->IsCtrlHeld()) {
        // Ctrl+End goes to the character count, the last entry of _offsets.
        SetCursor(key == vk::End ? static_cast<int>(_offsets.size()) - 1 : 0);
        CaretLineFromCaret();
    } else if (key == vk::End || key == vk::Home) {
        _caretColumn = key == vk::End ? LineLength(_caretLine) : 0;
        CaretFromLineAndColumn();
    } else {
        const int target = _caretLine + (key == vk::Up ? -1 : 1);
        // Up on the first line or Down on the last does nothing, yet the key is still marked
        // handled.
        if (0 <= target && target < static_cast<int>(_lines.size())) {
            _caretLine = target;
            CaretFromLineAndColumn();
            if (!isShiftHeld) {
                _anchor = -1;
            }
        }
    }
    event->SetHandled();
}

int MultilineEditControl::InsertCharacters(const std::string& piece)
{
    const Render::D3DFont& font = Render::device.GetFont(_fontName);
    std::string accepted;
    int count = 0;
    std::size_t i = 0;
    while (i < piece.size()) {
        const std::size_t start = i;
        utils::Utf8_ReadChar(piece, i);
        const std::string character = piece.substr(start, i - start);
        const bool isReturn = character[0] == CARRIAGE_RETURN;
        // Returns are always kept. Other characters are dropped if disallowed or if they have no
        // width in the font.
        if (!isReturn && (IsDisallowed(character) || Render::device.GetStringWidthInFont(character, font) <= 0)) {
            continue;
        }
        accepted += character;
        ++count;
    }
    if (count > 0) {
        // The cursor moves past the inserted characters, counted in characters, not bytes.
        SetText(utils::Utf8_Insert(_value, _cursorPos, accepted), _cursorPos + count);
    }
    return count;
}

// There is no width limit: the text wraps and the box scrolls.
void MultilineEditControl::OnChar(const WeakPointer<CharEvent>& event)
{
    if (event->IsCharHandled() || !IsFocusCaptured()) {
        return;
    }
    const std::string character = CharToUtf8(event->GetChar());
    // A rejected character leaves the selection alone, since DeleteSelection runs only after this
    // test.
    if (character[0] != CARRIAGE_RETURN && (IsDisallowed(character) || TextWidth(character) <= 0)) {
        return;
    }
    DeleteSelection();
    InsertCharacters(character);
    event->SetHandled();
    RecalcLines();
    CaretLineFromCaret();
}

// The lines are wrapped once, after the whole text is in.
void MultilineEditControl::Paste()
{
    const std::string text = WithCarriageReturns(ReadClipboard());
    // An empty clipboard leaves the selection as it is.
    if (text.empty()) {
        return;
    }
    DeleteSelection();
    InsertCharacters(text);
    RecalcLines();
    CaretLineFromCaret();
}

// ------------------------------------------------------------------ frame

void MultilineEditControl::Update(float dt)
{
    // With dt 0.1 each update closes half the gap: from 0 toward 60 the scroll goes 30, 45, 52.5.
    _scroll += (_targetScroll - _scroll) * dt * SCROLL_RATE;
    EditControl::Update(dt);
    NotifyEndButtons();
}

// Only the lines that reach into the box are drawn; the clip rectangle cuts
// those at its edges.
void MultilineEditControl::Draw()
{
    const Point at = GetScreenPos();
    const int lineHeight = GetFontHeight();
    // The left edge is half the width left of the control's x, matching IsMouseInside.
    const int left = at.x - _width / 2;
    const int boxBottom = at.y + lineHeight - _height;
    const int boxTop = at.y + lineHeight;
    Render::device.PushClipRect(Rect(left, boxBottom, _width, _height), Render::ClipEdges::All());
    int selectionStart = 0;
    int selectionEnd = 0;
    const bool hasSelection = GetSelection(selectionStart, selectionEnd);
    const bool showsCaret = _isCursorEnabled && IsFocusCaptured();
    int y = at.y + static_cast<int>(_scroll);
    for (std::size_t index = 0; index < _lines.size(); ++index, y -= lineHeight) {
        // Lines wholly outside the box are skipped.
        if (y >= boxTop || y + lineHeight <= boxBottom) {
            continue;
        }
        const Line& line = _lines[index];
        const int length = line.end - line.start;
        // Clips the selection to this line: a selection of 3..7 on line {5, 10} gives a = 0 and b
        // = 2, highlighting the first two characters.
        const int a = std::max(selectionStart - line.start, 0);
        const int b = std::min(selectionEnd - line.start, length);
        if (hasSelection && a < length && b > 0) {
            const int before = TextWidth(Characters(line.start, line.start + a));
            FillSelection(left + before, y, TextWidth(Characters(line.start + a, line.start + b)), lineHeight);
        }
        Render::device.SetCurrentFont(_fontName);
        Render::device.PrintString(static_cast<float>(left), static_cast<float>(y), Characters(line.start, line.end),
                                   1.0f, Render::TEXT_ALIGN_LEFT, false);
        if (showsCaret && static_cast<int>(index) == _caretLine) {
            // On the last line the kept column may exceed the length, so it is cut here.
            const int column = std::min(_caretColumn, length);
            DrawCaretAt(left + TextWidth(Characters(line.start, line.start + column)), y, lineHeight);
        }
    }
    Render::device.PopClipRect();
}
