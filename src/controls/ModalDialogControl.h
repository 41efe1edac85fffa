#pragma once

#include "controls/Control.h"
#include "controls/MessageReceiver.h"

#include <string>

// Shows one dialog at a time, built from a template, over a darkened screen.
// While the dialog is visible it takes every press, move, key and character,
// so that nothing beneath reacts. The dialog and the darkening fade in over
// "starting" seconds, stay, and fade out over "hiding" seconds on "hide".
//
// Messages: "instantiate " + name builds the registered template itself;
// "template " + name, "defineText [p] v" and "create instance" build a
// filled copy; "hide" starts the fade-out. Creating while a dialog exists is
// reported and refused: the running dialog (whose button may have sent the
// message) stays. Query "get state": "invisible", "starting", "showing",
// "hiding".
class ModalDialogControl : public Control, public MessageReceiver {
public:
    enum MouseState { MOUSE_FREE, MOUSE_CAPTURED_BY_THE_DIALOG, MOUSE_CAPTURED_BY_A_CHILD };
    enum ShowingState { STATE_INVISIBLE, STATE_STARTING, STATE_SHOWING, STATE_HIDING };

    ModalDialogControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~ModalDialogControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    void AcceptMessage(const std::string& message) override;
    std::string QueryMessage(const std::string& message) override;

    ShowingState GetShowingState() const { return _showingState; }
    MouseState GetMouseState() const { return _mouseState; }
    // The opacity of the dialog now, 0..1.
    float GetRate() const;
    WeakPointer<Control> GetDialog() const { return _rootControl; }

private:
    bool IsVisible() const { return _showingState != STATE_INVISIBLE; }
    // Whether a new dialog may be built now; reported when not.
    bool MayCreate();
    void Instantiate(const std::string& templateName);
    void PrepareTemplate(const std::string& templateName);
    void CreateInstance();
    void Show(const WeakPointer<XmlElement>& body);
    void Hide();
    // Calls the dialog, kept alive meanwhile; nothing without one.
    template <class Call>
    void Pass(Call call);
    void MarkConsumed(const WeakPointer<MouseMoveEvent>& event);

    MouseState _mouseState;
    ShowingState _showingState;
    float _time;
    float _startingTime;
    float _hidingTime;
    int _maxBlackAlpha;
    HardPointer<Control> _rootControl;
    HardPointer<XmlElement> _currentTemplate;
};
