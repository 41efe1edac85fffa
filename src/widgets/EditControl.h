#pragma once

#include "Utilites/Color.h"
#include "controls/Control.h"
#include "controls/MessageReceiver.h"
#include "controls/MousePosRememberer.h"

#include <string>

class KeyDownEvent;
class CharEvent;

// A one-line text input. Its text is UTF-8; the caret and the selection
// anchor count characters. One field of the whole program owns the keyboard
// focus and alone reacts to keys and characters; a click or "capture focus"
// moves the focus to a field outright, and a field gives it up only when it
// dies. The modifier keys are those that came with each key event.
//
// XML: "width" ("value"), "font" ("name"; the default font without it),
// "cursor" ("width", "color"), "disallowedSymbols" ("template": "[]",
// "textFormat": "#{}", "dos": the characters a file name may not hold,
// "extra"), optional "nextReceiver" ("name": the next field of the Tab
// ring); attributes "align" ("left" or "center", the default) and "password"
// (the text shown as asterisks).
//
// Messages: "set value " + text, "disable cursor", "enable cursor",
// "capture focus" (takes the focus and selects all), "capture to " + name
// (passed round the Tab ring until the field before that name takes the
// focus); question "get value".
class EditControl : public Control, public MessageReceiver, public MousePosRememberer {
public:
    EditControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~EditControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    virtual bool IsMouseInside();
    virtual void PlaceCursorAtMouse();
    virtual void OnKeyDown(const WeakPointer<KeyDownEvent>& event);
    virtual void OnChar(const WeakPointer<CharEvent>& event);
    virtual void SelectAll();
    virtual void DeleteSelection();
    virtual void CopySelection();
    virtual void Paste();

    void AcceptMessage(const std::string& message) override;
    std::string QueryMessage(const std::string& message) override;

    // True when this field owns the focus; takes it when nobody does.
    bool IsFocusCaptured();
    // The field that owns the focus, or null.
    static EditControl* GetFocusOwner() { return _focusOwner; }

    const std::string& GetValue() const { return _value; }
    int GetCursorPos() const { return _cursorPos; }
    // -1 without a selection.
    int GetSelectionAnchor() const { return _anchor; }
    bool HasSelection() const { return _anchor >= 0 && _anchor != _cursorPos; }
    bool IsCursorEnabled() const { return _isCursorEnabled; }
    // The text as drawn: the value, or one asterisk a character.
    virtual std::string GetDisplayText() const;

    // The clipboard's text as the fields paste it: UTF-8, else converted
    // from the code page of "temp:codepage", else empty.
    static std::string ReadClipboard();

protected:
    int TextWidth(const std::string& text) const;
    int GetFontHeight() const;
    // The character typed, as UTF-8.
    static std::string CharToUtf8(unsigned char character);
    bool IsDisallowed(const std::string& character) const;
    void TakeFocus();
    // Puts the text and the caret in (both checked), clearing nothing else.
    void SetText(const std::string& value, int cursorPos);
    void SetCursor(int cursorPos);
    // Shift held and no selection: the selection starts at the caret.
    void StartSelectionIfShift(bool isShiftHeld);
    // The selection as [start, end), false without one.
    bool GetSelection(int& start, int& end) const;
    void DrawCaretAt(int x, int y, int height) const;
    void FillSelection(int x, int y, int width, int height) const;
    // The characters selected; empty without a selection.
    std::string SelectedText() const;
    // Inserts what it can of the text at the caret, a character at a time
    // under the typing's acceptance test (a disallowed or refused character
    // is skipped); answers how many were taken.
    int InsertAccepted(const std::string& text);

    int _width;
    std::string _fontName;
    std::string _value;
    int _cursorPos;
    int _anchor;
    float _cursorTime;
    int _cursorWidth;
    Color _cursorColor;
    bool _isCursorEnabled;
    bool _isMouseCapturedByThis;
    std::string _disallowedSymbols;
    bool _isCentred;
    bool _isPassword;
    std::string _nextReceiver;
    bool _isPassingCapture;

private:
    void ReadSettings(const WeakPointer<XmlElement>& xe);
    // The left end of the text on the screen.
    int GetTextLeft() const;
    void HandleKey(int keyCode, bool isShiftHeld, bool isCtrlHeld, const WeakPointer<KeyDownEvent>& event);
    void HandleCtrlLetter(int keyCode);
    void PassFocusOn(bool isShiftHeld);
    void PassCaptureOn(const std::string& receiver);

    static EditControl* _focusOwner;
};
