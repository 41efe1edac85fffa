#pragma once

#include "Utilites/Rect.h"
#include "controls/InputEvents.h"
#include "platform/Events.h"
#include "platform/Video.h"

#include <string>

// What the window's input is given to: the root control container's entry
// points, with positions on the logical 800 x 600 screen (origin bottom
// left).
class InputTarget {
public:
    virtual ~InputTarget() = default;
    virtual void OnMouseMove(int x, int y) = 0;
    virtual void OnMouseDown(int x, int y) = 0;
    virtual void OnMouseUp(int x, int y) = 0;
    virtual void OnDoubleClick(int x, int y) = 0;
    virtual void OnRightButtonDown(int x, int y) = 0;
    virtual void OnRightButtonUp(int x, int y) = 0;
    virtual void OnRightButtonDouble(int x, int y) = 0;
    // "KeyPress" with a key (negated virtual-key code) or a character code,
    // and the modifier keys held with it (KeyModifier flags); "MouseWheel"
    // with "true" (a notch away from the user) or "false", and no modifiers.
    virtual void OnMessage(const std::string& name, const std::string& param, int modifiers) = 0;
};

// Where the 800 x 600 picture lies in the window, in window coordinates
// (points, y down), and whether it is the window itself at its own size.
struct PictureRect {
    float left = 0.0f;
    float top = 0.0f;
    float width = 800.0f;
    float height = 600.0f;
    bool isWholeWindow = true;
};

// The picture's place as a present shows it: the back buffer scaled into the
// drawable with its aspect kept (platform::gfx::FitPresentedPicture), the
// picture at screenRect inside the back buffer (the render device's screen
// rectangle), and the drawable's pixels brought back to window points (HiDPI).
PictureRect LocatePicture(platform::Size window, platform::Size drawable, platform::Size backBuffer,
    const Rect& screenRect);

// The logical point under a window position. The window at its own size
// maps x to x and y to 599 - y; a scaled picture maps its left edge to 0 and
// its top row to 600.
void MapToLogicalScreen(const PictureRect& picture, int windowX, int windowY, int& x, int& y);

// The modifier keys of a window event as the flags the control tree's key
// and character events carry.
int ModifierFlags(const platform::KeyModifiers& modifiers);

// The window's input state: the last mouse position on the logical screen,
// one down flag per button so that a release is passed on only after its
// press, and the wheel movement not yet passed on.
class InputHub {
public:
    void SetTarget(InputTarget* target) { _target = target; }
    void SetPicture(const PictureRect& picture) { _picture = picture; }

    // A position in window coordinates.
    void MouseMove(int windowX, int windowY);
    void LeftDown();
    void LeftUp();
    void LeftDoubleClick();
    void RightDown();
    void RightUp();
    void RightDoubleClick();
    // A negated virtual-key code or a character code, with the modifier keys
    // held (KeyModifier flags).
    void KeyPress(int code, int modifiers);
    // 120 per notch; smaller steps add up.
    void Wheel(int delta);
    // Forgets the buttons and the wheel (a new window, a new tree).
    void Reset();

    int x = 0;
    int y = 0;
    bool leftDown = false;
    bool rightDown = false;
    int wheelRest = 0;

private:
    void Press(bool& down, void (InputTarget::*entry)(int, int));
    void Release(bool& down, void (InputTarget::*entry)(int, int));

    InputTarget* _target = nullptr;
    PictureRect _picture;
};

namespace Core {

extern InputHub inputHub;

} // namespace Core
