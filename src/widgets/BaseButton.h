#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"

#include <string>
#include <vector>

// A light button element that its owner draws and feeds itself, outside the
// control tree: the screens that route many buttons at once (the shop and its
// item pages) hold them in a BaseButtonManager. Coordinates are the owner's
// screen coordinates.
class BaseButton : public Interface {
public:
    BaseButton() : _name("none") {}

    virtual void Draw() {}
    virtual void Update(float) {}
    virtual bool HitTest(int x, int y) = 0;
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseMove(int, int) {}
    virtual void OnHitButtonCommand(int) {}
    // Owner commands; false when the command is not taken.
    virtual bool AcceptCommand(const std::string&) { return false; }

    // The owner's handle for the button (its context-help template for a
    // Button).
    const std::string& GetName() const { return _name; }

protected:
    std::string _name;
};

// A BaseButton that routes to a list of buttons. The first in the list wins
// where buttons overlap. While a button is held, only it follows the mouse,
// and it shows itself pressed again when the mouse comes back over it. The
// owner fills the list; the manager never adds or removes buttons.
class BaseButtonManager : public BaseButton {
public:
    BaseButtonManager();

    void AddButton(const HardPointer<BaseButton>& button);
    const std::vector<HardPointer<BaseButton>>& GetButtons() const { return _buttons; }

    void Draw() override;
    void Update(float dt) override;
    bool HitTest(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseDown() override;
    void OnMouseUp() override;
    void OnMouseLeave() override;
    void OnHitButtonCommand(int command) override;

    WeakPointer<BaseButton> GetOverButton() const { return _overButton; }
    WeakPointer<BaseButton> GetPressedButton() const { return _pressedButton; }
    // Seconds since the pressed button was pressed.
    float GetPressTime() const { return _pressTime; }

protected:
    // The first button hit at the point, or empty.
    WeakPointer<BaseButton> FindHitButton(int x, int y) const;

    std::vector<HardPointer<BaseButton>> _buttons;
    WeakPointer<BaseButton> _overButton;
    WeakPointer<BaseButton> _pressedButton;
    Point _lastMousePos;
    float _pressTime;
};
