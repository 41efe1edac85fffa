/*
 * Implements a single-line field that edits UTF-8 text with a caret and a selection anchor counted
 * in characters. Mouse events place the caret and drag the selection. Keys and characters edit
 * only the field held by the static focus pointer. Messages set or query the value and move the
 * focus round a ring of named fields. Edits pass through SetText and SetCursor, which keep the
 * caret within the character count. Typed or pasted characters are accepted only while the drawn
 * text stays within the field's width.
 */
#include "widgets/EditControl.h"

#include "Utilites/Assert.h"
#include "Utilites/CodePage.h"
#include "Utilites/String.h"
#include "Utilites/Utf8.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "platform/Clipboard.h"
#include "platform/VirtualKeys.h"
#include "render/RenderDevice.h"
#include "storage/TextSettings.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// One fade-in-and-out cycle of the caret, in the units Update receives.
const float BLINK_PERIOD = 1.0f;
// Translucent white: alpha 178 of 255.
const Color SELECTION_COLOR(255, 255, 255, 178);
// What the three switches of "disallowedSymbols" forbid, in this order.
const char* const TEMPLATE_SYMBOLS = "[]";
const char* const TEXT_FORMAT_SYMBOLS = "#{}";
const char* const DOS_SYMBOLS = "\\/:*?\"<>|";
// The letters of the Ctrl shortcuts.
const int KEY_A = platform::vk::A;
// Letter keys are taken as consecutive codes after A, so C is A + 2.
const int KEY_C = platform::vk::A + ('C' - 'A');
const int KEY_V = platform::vk::A + ('V' - 'A');
const int KEY_X = platform::vk::A + ('X' - 'A');

} // namespace

// The one field that gets keys and characters. It is shared by every field and reset only by its
// owner's destructor.
EditControl* EditControl::_focusOwner = nullptr;

EditControl::EditControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
    , MessageReceiver(xe)
    , _width(0)
    , _cursorPos(0)
    , _anchor(-1)
    , _cursorTime(0.0f)
    , _cursorWidth(1)
    , _isCursorEnabled(true)
    , _isMouseCapturedByThis(false)
    , _isCentred(true)
    , _isPassword(false)
    , _isPassingCapture(false)
{
    // Without an element the defaults stay, including width 0, at which no character fits.
    if (xe != NULL) {
        ReadSettings(xe);
    }
    // Called for its side effect: the first field made while nobody owns the focus takes it.
    IsFocusCaptured();
}

EditControl::~EditControl()
{
    if (_focusOwner == this) {
        _focusOwner = nullptr;
    }
}

void EditControl::ReadSettings(const WeakPointer<XmlElement>& xe)
{
    if (WeakPointer<XmlElement> width = xe->GetRequiredChildElement("width")) {
        _width = width->GetIntAttribute("value");
    }
    // Without a font of its own (named as missing) the field types and
    // shows its text in the default font, so that it still takes a name.
    WeakPointer<XmlElement> font = xe->GetRequiredChildElement("font");
    _fontName = font != NULL ? font->GetAttributeValue("name") : Render::DEFAULT_FONT;
    Assert(Render::device.DoesFontExist(_fontName));
    if (WeakPointer<XmlElement> cursor = xe->GetRequiredChildElement("cursor")) {
        _cursorWidth = cursor->GetIntAttribute("width");
        _cursorColor = cursor->GetColorAttribute("color");
    }
    if (WeakPointer<XmlElement> symbols = xe->GetRequiredChildElement("disallowedSymbols")) {
        if (symbols->GetBoolAttribute("template")) {
            _disallowedSymbols += TEMPLATE_SYMBOLS;
        }
        if (symbols->GetBoolAttribute("textFormat")) {
            _disallowedSymbols += TEXT_FORMAT_SYMBOLS;
        }
        if (symbols->GetBoolAttribute("dos")) {
            _disallowedSymbols += DOS_SYMBOLS;
        }
        _disallowedSymbols += symbols->GetStringAttributeOr("extra", "");
    }
    const std::string align = xe->GetStringAttributeOr("align", "center");
    _isCentred = align == "center";
    // Any other value asserts, then counts as left.
    if (!_isCentred && align != "left") {
        Assert(false);
    }
    _isPassword = xe->GetBoolAttributeOr("password", false);
    // Optional. Without it the field is in no Tab ring and leaves Tab unhandled.
    if (WeakPointer<XmlElement> next = xe->FindChildElement("nextReceiver")) {
        _nextReceiver = next->GetAttributeValue("name");
    }
}

// ------------------------------------------------------------------ focus

bool EditControl::IsFocusCaptured()
{
    if (_focusOwner == nullptr) {
        _focusOwner = this;
    }
    return _focusOwner == this;
}

void EditControl::TakeFocus()
{
    _focusOwner = this;
}

// ------------------------------------------------------------------ text

std::string EditControl::GetDisplayText() const
{
    if (!_isPassword) {
        return _value;
    }
    // One asterisk per character, not per byte: "héllo" is six bytes but five asterisks.
    return std::string(utils::Utf8_StringLength(_value), '*');
}

int EditControl::TextWidth(const std::string& text) const
{
    return Render::device.GetStringWidthInFont(text, Render::device.GetFont(_fontName));
}

int EditControl::GetFontHeight() const
{
    return Render::device.GetFontHeight(_fontName);
}

std::string EditControl::CharToUtf8(unsigned char character)
{
    // Bytes below 128 are passed through as ASCII; higher ones are converted from the code page.
    if (character < 128) {
        return std::string(1, static_cast<char>(character));
    }
    return utils::CodePageToUtf8(std::string(1, static_cast<char>(character)), GetCodePage());
}

bool EditControl::IsDisallowed(const std::string& character) const
{
    // A substring search, so a multi-byte character is matched whole. An empty string is never
    // disallowed.
    return !character.empty() && _disallowedSymbols.find(character) != std::string::npos;
}

std::string EditControl::ReadClipboard()
{
    return utils::PastedTextToUtf8(platform::GetClipboardText(), GetCodePage());
}

void EditControl::SetText(const std::string& value, int cursorPos)
{
    _value = value;
    SetCursor(cursorPos);
}

void EditControl::SetCursor(int cursorPos)
{
    const int length = static_cast<int>(utils::Utf8_StringLength(_value));
    Assert(0 <= cursorPos && cursorPos <= length);
    // Clamped after the assert, so a bad position still lands in [0, length].
    _cursorPos = std::max(0, std::min(cursorPos, length));
}

void EditControl::StartSelectionIfShift(bool isShiftHeld)
{
    // An existing selection keeps its anchor, so repeated Shift moves extend it.
    if (isShiftHeld && !HasSelection()) {
        _anchor = _cursorPos;
    }
}

bool EditControl::GetSelection(int& start, int& end) const
{
    if (!HasSelection()) {
        return false;
    }
    // The anchor may lie on either side: anchor 5 and caret 2 give [2, 5).
    start = std::min(_anchor, _cursorPos);
    end = std::max(_anchor, _cursorPos);
    return true;
}

std::string EditControl::SelectedText() const
{
    int start = 0;
    int end = 0;
    if (!GetSelection(start, end)) {
        return std::string();
    }
    return utils::Utf8_Substr(_value, start, end - start);
}

void EditControl::SelectAll()
{
    SetCursor(static_cast<int>(utils::Utf8_StringLength(_value)));
    // For "abc" the caret goes to 3 and the anchor to 0, selecting [0, 3).
    _anchor = 0;
}

// An empty selection (the anchor at the caret after a click) is dropped
// as well, so that the next key acts on the caret alone.
void EditControl::DeleteSelection()
{
    int start = 0;
    int end = 0;
    if (GetSelection(start, end)) {
        // The caret moves to where the removed text began.
        SetText(utils::Utf8_Erase(_value, start, end - start), start);
    }
    _anchor = -1;
}

void EditControl::CopySelection()
{
    // A password is never put on the clipboard.
    if (_isPassword) {
        return;
    }
    platform::SetClipboardText(SelectedText());
}

void EditControl::Paste()
{
    const std::string text = ReadClipboard();
    // An empty clipboard leaves the selection in place.
    if (text.empty()) {
        return;
    }
    DeleteSelection();
    InsertAccepted(text);
}

// Each character is measured in its place: the fonts' widths add up, so the
// whole text need not be measured again for every character.
int EditControl::InsertAccepted(const std::string& text)
{
    const int asteriskWidth = TextWidth("*");
    int displayWidth = TextWidth(GetDisplayText());
    std::string accepted;
    int count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        // Moves i past one UTF-8 character, so the substring is exactly that character.
        utils::Utf8_ReadChar(text, i);
        const std::string character = text.substr(start, i - start);
        if (IsDisallowed(character)) {
            continue;
        }
        const int plainWidth = TextWidth(character);
        const int shownWidth = _isPassword ? asteriskWidth : plainWidth;
        // A character that does not fit is skipped, but the loop goes on. With width 100 and 90
        // used, an 8-wide character fits (98) and the next 8-wide one is refused (106). A later
        // 2-wide one still fits (100). Zero-width characters are refused.
        if (plainWidth <= 0 || shownWidth <= 0 || displayWidth + shownWidth > _width) {
            continue;
        }
        displayWidth += shownWidth;
        accepted += character;
        ++count;
    }
    if (count > 0) {
        // The caret ends after the inserted characters. Nothing changes when none were taken.
        SetText(utils::Utf8_Insert(_value, _cursorPos, accepted), _cursorPos + count);
    }
    return count;
}

// ------------------------------------------------------------------ messages

void EditControl::AcceptMessage(const std::string& message)
{
    std::string argument = message;
    // The bare message sets an empty value. When RemoveHead fails, argument still holds the whole
    // message, hence the clear.
    if (String::RemoveHead(argument, "set value ") || message == "set value") {
        if (message == "set value") {
            argument.clear();
        }
        SetText(argument, static_cast<int>(utils::Utf8_StringLength(argument)));
        // The caret goes to the end and any selection is dropped.
        _anchor = -1;
    } else if (message == "disable cursor") {
        Assert(_isCursorEnabled);
        _isCursorEnabled = false;
    } else if (message == "enable cursor") {
        Assert(!_isCursorEnabled);
        _isCursorEnabled = true;
    } else if (message == "capture focus") {
        TakeFocus();
        SelectAll();
    } else if (String::RemoveHead(argument, "capture to ")) {
        PassCaptureOn(argument);
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

// The message goes round the ring of next receivers until the field whose
// next receiver is the name takes the focus. A ring without that field
// would pass it round for ever: when it comes back to a field that passed
// it on, that is reported and the walk ends.
void EditControl::PassCaptureOn(const std::string& receiver)
{
    // A field outside any ring ends the walk quietly.
    if (_nextReceiver.empty()) {
        return;
    }
    // The field whose next receiver is the name is the one before it in the ring, which is where
    // Shift+Tab lands.
    if (receiver == _nextReceiver) {
        TakeFocus();
        SelectAll();
        return;
    }
    // Set only while this field's own send is under way. Seeing it here means the message came
    // round the whole ring.
    if (_isPassingCapture) {
        ReportError("No field of the Tab ring before " + receiver + " takes the focus");
        return;
    }
    _isPassingCapture = true;
    MessageServer::SendMessage(_nextReceiver, "capture to " + receiver);
    _isPassingCapture = false;
}

std::string EditControl::QueryMessage(const std::string& message)
{
    if (message == "get value") {
        return _value;
    }
    return MessageReceiver::QueryMessage(message);
}

// ------------------------------------------------------------------ mouse

int EditControl::GetTextLeft() const
{
    const int x = GetScreenPos().x;
    if (!_isCentred) {
        return x;
    }
    // Centred text has its middle at the control's x: x 200 with text 60 wide starts at 170.
    return x - TextWidth(GetDisplayText()) / 2;
}

bool EditControl::IsMouseInside()
{
    const Point mouse = GetRememberedPos();
    const Point at = GetScreenPos();
    int x = mouse.x - at.x;
    const int y = mouse.y - at.y;
    if (_isCentred) {
        // The box is _width wide and, when centred, reaches half of it each side. With width 100
        // at x 200, a mouse at 160 becomes 10, which is inside.
        x += _width / 2;
    }
    return 0 <= x && x < _width && 0 <= y && y < GetFontHeight();
}

void EditControl::PlaceCursorAtMouse()
{
    Assert(IsFocusCaptured());
    const int mouseX = GetRememberedPos().x - GetTextLeft();
    const std::string display = GetDisplayText();
    std::size_t bestPos = std::string::npos;
    int bestDistance = INT_MAX;
    int width = 0;
    int k = 0;
    std::size_t i = 0;
    while (true) {
        // Each character boundary is scored by its distance from the mouse, and ties keep the
        // earlier boundary. With widths 10 and 10 and the mouse at 14, the scores are 14, 4 and 6,
        // so the caret goes to 1.
        const int distance = std::abs(width - mouseX);
        if (distance < bestDistance) {
            bestDistance = distance;
            bestPos = static_cast<std::size_t>(k);
        }
        // Checked after scoring, so the boundary after the last character is also a candidate.
        if (i >= display.size()) {
            break;
        }
        const std::size_t start = i;
        utils::Utf8_ReadChar(display, i);
        width += TextWidth(display.substr(start, i - start));
        ++k;
    }
    Assert(bestPos != std::string::npos);
    SetCursor(static_cast<int>(bestPos));
}

void EditControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    Assert(!_isMouseCapturedByThis);
    // Ignored when another control already holds the mouse or the click misses the text box.
    if (event->IsMouseCaptured() || !IsMouseInside()) {
        return;
    }
    event->CaptureMouse();
    _isMouseCapturedByThis = true;
    TakeFocus();
    // A press carries no modifier keys: it starts a new selection that a
    // drag extends.
    PlaceCursorAtMouse();
    _anchor = _cursorPos;
}

void EditControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    // Only a capture this field took is released.
    if (event->IsMouseCaptured() && _isMouseCapturedByThis) {
        event->ReleaseMouse();
        _isMouseCapturedByThis = false;
    } else if (!event->IsMouseCaptured()) {
        Assert(!_isMouseCapturedByThis);
        _isMouseCapturedByThis = false;
    }
}

void EditControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    if (event->IsMouseCaptured() && _isMouseCapturedByThis) {
        event->ConfirmCapture();
        // During a drag the anchor stays put, so moving the caret widens the selection.
        PlaceCursorAtMouse();
        event->SetTextCursor();
    } else {
        if (!event->IsMouseCaptured()) {
            Assert(!_isMouseCapturedByThis);
        }
        // Hovering claims the move and shows the text cursor, unless another control has already
        // set one.
        if (!event->IsMouseHandled() && IsMouseInside()) {
            event->SetHandled();
            if (!event->IsCursorSet()) {
                event->SetTextCursor();
            }
        }
    }
    if (event.IsKindOf<KeyDownEvent>()) {
        OnKeyDown(event.DynamicCast<KeyDownEvent>());
    } else if (event.IsKindOf<CharEvent>()) {
        OnChar(event.DynamicCast<CharEvent>());
    }
}

// ------------------------------------------------------------------ keys

void EditControl::OnKeyDown(const WeakPointer<KeyDownEvent>& event)
{
    // Only the focus owner reacts, and a key already handled elsewhere is left alone.
    if (event->IsKeyHandled() || !IsFocusCaptured()) {
        return;
    }
    // Runs before the key is handled, so Shift+arrow leaves an anchor behind the moving caret.
    StartSelectionIfShift(event->IsShiftHeld());
    HandleKey(event->GetKeyCode(), event->IsShiftHeld(), event->IsCtrlHeld(), event);
}

void EditControl::HandleKey(int keyCode, bool isShiftHeld, bool isCtrlHeld, const WeakPointer<KeyDownEvent>& event)
{
    namespace vk = platform::vk;
    const int length = static_cast<int>(utils::Utf8_StringLength(_value));
    switch (keyCode) {
    case vk::Back:
        // Backspace removes the selection if there is one, else the character before the caret.
        if (HasSelection()) {
            DeleteSelection();
        } else if (_cursorPos > 0) {
            _anchor = -1;
            SetText(utils::Utf8_Erase(_value, _cursorPos - 1, 1), _cursorPos - 1);
        }
        break;
    case vk::Tab:
        if (_nextReceiver.empty()) {
            // Without a ring, Tab stays unhandled.
            return;
        }
        PassFocusOn(isShiftHeld);
        break;
    case vk::End:
        // Shift keeps the anchor, so Shift+End selects to the end.
        if (!isShiftHeld) {
            _anchor = -1;
        }
        SetCursor(length);
        break;
    case vk::Home:
        if (!isShiftHeld) {
            _anchor = -1;
        }
        SetCursor(0);
        break;
    case vk::Left:
        // At the start the caret stays put, but the key is still marked handled.
        if (_cursorPos > 0) {
            SetCursor(_cursorPos - 1);
            if (!isShiftHeld) {
                _anchor = -1;
            }
        }
        break;
    case vk::Right:
        if (_cursorPos < length) {
            SetCursor(_cursorPos + 1);
            if (!isShiftHeld) {
                _anchor = -1;
            }
        }
        break;
    case vk::Insert:
        if (isCtrlHeld) {
            CopySelection();
        } else if (isShiftHeld) {
            Paste();
        }
        break;
    case vk::Delete:
        if (HasSelection()) {
            DeleteSelection();
        } else if (_cursorPos < length) {
            _anchor = -1;
            SetText(utils::Utf8_Erase(_value, _cursorPos, 1), _cursorPos);
        }
        break;
    case KEY_A:
    case KEY_C:
    case KEY_V:
    case KEY_X:
        if (!isCtrlHeld) {
            // Plain letters are left unhandled here; typing goes through OnChar.
            return;
        }
        HandleCtrlLetter(keyCode);
        break;
    default:
        return;
    }
    // Only the cases that break out of the switch mark the key handled.
    event->SetHandled();
}

void EditControl::HandleCtrlLetter(int keyCode)
{
    if (keyCode == KEY_A) {
        SelectAll();
    } else if (keyCode == KEY_C) {
        CopySelection();
    } else if (keyCode == KEY_V) {
        Paste();
    } else if (keyCode == KEY_X) {
        // In a password field the copy does nothing, but the text is still cut away.
        CopySelection();
        DeleteSelection();
    }
}

void EditControl::PassFocusOn(bool isShiftHeld)
{
    _anchor = -1;
    if (isShiftHeld) {
        // Shift+Tab sends this field's own name round the ring. The field whose next receiver is
        // this one, the previous field, takes the focus.
        MessageServer::SendMessage(_nextReceiver, "capture to " + GetReceiverName());
    } else {
        // Plain Tab hands the focus straight to the next field.
        MessageServer::SendMessage(_nextReceiver, "capture focus");
    }
}

void EditControl::OnChar(const WeakPointer<CharEvent>& event)
{
    if (event->IsCharHandled() || !IsFocusCaptured()) {
        return;
    }
    const std::string character = CharToUtf8(event->GetChar());
    // Refused characters leave the event unhandled and the selection intact.
    if (IsDisallowed(character) || TextWidth(character) <= 0) {
        return;
    }
    // The selection goes before the width test, so a character that then does not fit still
    // deletes it.
    DeleteSelection();
    const int oldDisplayWidth = TextWidth(GetDisplayText());
    const int oldPlainWidth = TextWidth(_value);
    const std::string newValue = utils::Utf8_Insert(_value, _cursorPos, character);
    Assert(0 <= _cursorPos && _cursorPos <= static_cast<int>(utils::Utf8_StringLength(newValue)));
    const std::string newDisplay =
        _isPassword ? std::string(utils::Utf8_StringLength(newValue), '*') : newValue;
    const int newDisplayWidth = TextWidth(newDisplay);
    // A character that widens neither the shown nor the plain text is refused and left unhandled.
    if (newDisplayWidth == oldDisplayWidth || TextWidth(newValue) == oldPlainWidth) {
        return;
    }
    // When it is too wide the text stays, yet the character is marked handled.
    if (newDisplayWidth <= _width) {
        SetText(newValue, _cursorPos + 1);
    }
    event->SetHandled();
}

// ------------------------------------------------------------------ frame

void EditControl::Update(float dt)
{
    Assert(dt > 0.0f);
    // _cursorTime is a fraction of a period: 0.8 plus 0.3 is 1.1, which the floor brings back to
    // 0.1.
    _cursorTime += dt / BLINK_PERIOD;
    Assert(_cursorTime > 0.0f);
    _cursorTime -= std::floor(_cursorTime);
    Assert(0.0f <= _cursorTime && _cursorTime < 1.0f);
}

void EditControl::FillSelection(int x, int y, int width, int height) const
{
    Render::device.UnbindTexture();
    Render::device.PushColor(SELECTION_COLOR);
    Render::device.DrawRect(x, y, width, height);
    Render::device.PopColor();
    Render::device.RebindCurrentTexture();
}

// The caret blinks as a triangle wave: it fades in over half a period and
// out over the other half.
void EditControl::DrawCaretAt(int x, int y, int height) const
{
    const float opacity = _cursorTime <= 0.5f ? 2.0f * _cursorTime : 2.0f - 2.0f * _cursorTime;
    Color color = _cursorColor;
    // Scales the configured alpha. At _cursorTime 0.25 the opacity is 0.5, so an alpha of 200
    // becomes 100.
    color.a = static_cast<std::uint8_t>(std::lround(color.a * std::max(0.0f, std::min(opacity, 1.0f))));
    Render::device.UnbindTexture();
    Render::device.PushColor(color);
    Render::device.DrawRect(x, y, _cursorWidth, height);
    Render::device.PopColor();
    Render::device.RebindCurrentTexture();
}

void EditControl::Draw()
{
    const std::string display = GetDisplayText();
    const int left = GetTextLeft();
    const int y = GetScreenPos().y;
    const int height = GetFontHeight();
    int start = 0;
    int end = 0;
    if (GetSelection(start, end)) {
        // Widths are measured on the shown text, so in a password field the highlight covers the
        // asterisks.
        const int before = TextWidth(utils::Utf8_Substr(display, 0, start));
        FillSelection(left + before, y, TextWidth(utils::Utf8_Substr(display, start, end - start)), height);
    }
    Render::device.SetCurrentFont(_fontName);
    Render::device.PrintString(static_cast<float>(left), static_cast<float>(y), display, 1.0f,
                               Render::TEXT_ALIGN_LEFT, false);
    // Drawing can claim an unowned focus, because IsFocusCaptured takes it when it is free.
    if (_isCursorEnabled && IsFocusCaptured()) {
        // The caret sits at the width of the shown text before the cursor position.
        DrawCaretAt(left + TextWidth(utils::Utf8_Substr(display, 0, _cursorPos)), y, height);
    }
}
