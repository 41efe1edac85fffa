/*
 * Carries the window's mouse, button, key and wheel input to one InputTarget, with positions on
 * the logical screen. LocatePicture finds where the presented picture lies in the window, and
 * SetPicture stores that. Each MouseMove maps its window position through the stored picture into
 * x and y, which the button calls then reuse. Presses and releases pass through per-button down
 * flags, and wheel deltas collect until they make whole notches. With no target set, positions and
 * flags still change but nothing is passed on.
 */
#include "app/InputHub.h"

#include "Utilites/Int.h"
#include "platform/graphics/GraphicsDevice.h"

#include <cmath>

namespace Core {

InputHub inputHub;

} // namespace Core

PictureRect LocatePicture(platform::Size window, platform::Size drawable, platform::Size backBuffer,
    const Rect& screenRect)
{
    PictureRect picture;
    // Any empty size gives the default rect, which counts as the whole window, so positions then
    // map one to one.
    if (window.width <= 0 || window.height <= 0 || drawable.width <= 0 || drawable.height <= 0
        || backBuffer.width <= 0 || backBuffer.height <= 0) {
        return picture;
    }
    const platform::gfx::PixelRect placed =
        platform::gfx::FitPresentedPicture(drawable, backBuffer.width, backBuffer.height);
    // Back-buffer pixels to drawable pixels to window points.
    const float scaleX = static_cast<float>(placed.right - placed.left) / backBuffer.width
        * window.width / drawable.width;
    const float scaleY = static_cast<float>(placed.bottom - placed.top) / backBuffer.height
        * window.height / drawable.height;
    const float pointsX = static_cast<float>(window.width) / drawable.width;
    const float pointsY = static_cast<float>(window.height) / drawable.height;
    picture.left = placed.left * pointsX + screenRect.x * scaleX;
    picture.top = placed.top * pointsY + screenRect.y * scaleY;
    picture.width = screenRect.width * scaleX;
    picture.height = screenRect.height * scaleY;
    // Only an 800 x 600 window whose picture lands exactly at the origin with that same size
    // counts as whole. MapToLogicalScreen then skips the scaling.
    picture.isWholeWindow = window.width == 800 && window.height == 600 && picture.left == 0.0f
        && picture.top == 0.0f && picture.width == 800.0f && picture.height == 600.0f;
    return picture;
}

void MapToLogicalScreen(const PictureRect& picture, int windowX, int windowY, int& x, int& y)
{
    if (picture.isWholeWindow || picture.width <= 0.0f || picture.height <= 0.0f) {
        x = windowX;
        y = 599 - windowY;
        return;
    }
    // Example: with the picture at left 100, top 0, width 1600 and height 1200, window point (900,
    // 300) gives x = 800 * 800 / 1600 = 400 and y = (1200 - 300) * 600 / 1200 = 450.
    x = static_cast<int>((windowX - picture.left) * 800.0f / picture.width);
    y = static_cast<int>((picture.top + picture.height - windowY) * 600.0f / picture.height);
}

void InputHub::MouseMove(int windowX, int windowY)
{
    MapToLogicalScreen(_picture, windowX, windowY, x, y);
    if (_target) {
        _target->OnMouseMove(x, y);
    }
}

// A press passes only while its button is up, a release only while it is
// down.
void InputHub::Press(bool& down, void (InputTarget::*entry)(int, int))
{
    if (down) {
        return;
    }
    down = true;
    if (_target) {
        (_target->*entry)(x, y);
    }
}

void InputHub::Release(bool& down, void (InputTarget::*entry)(int, int))
{
    if (!down) {
        return;
    }
    down = false;
    if (_target) {
        (_target->*entry)(x, y);
    }
}

void InputHub::LeftDown() { Press(leftDown, &InputTarget::OnMouseDown); }

void InputHub::LeftDoubleClick() { Press(leftDown, &InputTarget::OnDoubleClick); }

void InputHub::LeftUp() { Release(leftDown, &InputTarget::OnMouseUp); }

void InputHub::RightDown() { Press(rightDown, &InputTarget::OnRightButtonDown); }

void InputHub::RightDoubleClick() { Press(rightDown, &InputTarget::OnRightButtonDouble); }

void InputHub::RightUp() { Release(rightDown, &InputTarget::OnRightButtonUp); }

int ModifierFlags(const platform::KeyModifiers& modifiers)
{
    return (modifiers.shift ? KEY_MODIFIER_SHIFT : KEY_MODIFIER_NONE) |
           (modifiers.ctrl ? KEY_MODIFIER_CTRL : KEY_MODIFIER_NONE) |
           (modifiers.alt ? KEY_MODIFIER_ALT : KEY_MODIFIER_NONE);
}

void InputHub::KeyPress(int code, int modifiers)
{
    if (_target) {
        _target->OnMessage("KeyPress", Int::ToString(code), modifiers);
    }
}

void InputHub::Wheel(int delta)
{
    wheelRest += delta;
    // Example: three deltas of 50 send nothing, nothing, then one "true" notch, leaving 30 in
    // wheelRest.
    while (wheelRest >= 120) {
        wheelRest -= 120;
        if (_target) {
            _target->OnMessage("MouseWheel", "true", KEY_MODIFIER_NONE);
        }
    }
    while (wheelRest <= -120) {
        wheelRest += 120;
        if (_target) {
            _target->OnMessage("MouseWheel", "false", KEY_MODIFIER_NONE);
        }
    }
}

void InputHub::Reset()
{
    leftDown = false;
    rightDown = false;
    wheelRest = 0;
}
