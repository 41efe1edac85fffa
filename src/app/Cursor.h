#pragma once

#include "render/OldTexture.h"

// The mouse pointer in one of five looks: normal, active (over something
// that reacts), pressed, forbidden and text input. With the setting
// "isCursorCustom" the frame loop draws the game's own pictures; otherwise
// the matching system pointer is selected.
class Cursor {
public:
    // Loads and uploads the pictures (the render device must exist).
    Cursor();
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    void SetNormal();
    void SetActive();
    void SetPressed();
    void SetText();

    // Draws the current picture so that its hotspot lies on the logical
    // position (origin bottom left); hides the system pointer.
    void DrawCustom(int x, int y);
    // Shows the system pointer of the current look; outside the client area
    // always the arrow.
    void UseSystem(bool inClient);

    static void ShowSystemCursor();
    static void HideSystemCursor();

private:
    // The point of the current picture that lies on the mouse position, from
    // the picture's top-left corner, y downward.
    void GetHotspot(int& x, int& y) const;

    Render::RectangleTexture _normal;
    Render::RectangleTexture _active;
    Render::RectangleTexture _pressed;
    Render::RectangleTexture _forbidden;
    Render::RectangleTexture _text;
    Render::RectangleTexture* _current;
};
