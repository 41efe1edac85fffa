/*
 * Keeps five pictures and a pointer to the current one, which the setters move. DrawCustom draws
 * that picture with its hotspot on the mouse and hides the system pointer. UseSystem instead maps
 * the current picture to a system pointer shape and shows it. The pictures are loaded and uploaded
 * in the constructor and unloaded in the destructor.
 */
#include "app/Cursor.h"

#include "Utilites/Assert.h"
#include "platform/SystemCursor.h"
#include "render/RenderDevice.h"

namespace {

// Loads the file, then uploads it for drawing, in that order.
void LoadPicture(Render::RectangleTexture& picture, const char* fileName)
{
    picture.Load(fileName);
    picture.Upload();
}

} // namespace

Cursor::Cursor()
    : _current(&_normal)
{
    LoadPicture(_normal, "textures\\cursor_normal.png");
    LoadPicture(_active, "textures\\cursor_active.png");
    LoadPicture(_pressed, "textures\\cursor_pressed.png");
    LoadPicture(_forbidden, "textures\\cursor_forbidden.png");
    // The text look shows the normal picture when drawn.
    LoadPicture(_text, "textures\\cursor_normal.png");
}

Cursor::~Cursor()
{
    // Each of the five pictures is unloaded, including the text one that shares the normal
    // picture's file.
    for (Render::RectangleTexture* picture : {&_normal, &_active, &_pressed, &_forbidden, &_text}) {
        picture->Unload();
    }
}

void Cursor::SetNormal() { _current = &_normal; }

void Cursor::SetActive() { _current = &_active; }

void Cursor::SetPressed() { _current = &_pressed; }

void Cursor::SetText() { _current = &_text; }

// Fixed offsets per picture: normal (4,1), active, pressed and text (7,1), forbidden (15,15).
void Cursor::GetHotspot(int& x, int& y) const
{
    if (_current == &_normal) {
        x = 4;
        y = 1;
    } else if (_current == &_active || _current == &_pressed || _current == &_text) {
        x = 7;
        y = 1;
    } else if (_current == &_forbidden) {
        x = 15;
        y = 15;
    } else {
        // _current points at none of the five pictures: asserted, and the hotspot falls back to
        // the corner.
        Assert(false);
        x = 0;
        y = 0;
    }
}

void Cursor::DrawCustom(int x, int y)
{
    HideSystemCursor();
    Render::RectangleTexture& picture = *_current;
    Render::device.BindTexture(picture);
    int hotspotX = 0;
    int hotspotY = 0;
    GetHotspot(hotspotX, hotspotY);
    // The hotspot is measured from the top down, so the drawn corner is the bottom left: with a
    // 32-pixel-high normal picture and the mouse at (100,200), it lands at (96, 200 + 1 - 32) =
    // (96,169).
    picture.DrawAt(x - hotspotX, y + hotspotY - picture.GetImageRect().height);
}

void Cursor::UseSystem(bool inClient)
{
    ShowSystemCursor();
    // Outside the client area the arrow is shown whatever the current look.
    if (_current == &_normal || !inClient) {
        platform::SelectSystemCursor(platform::SystemCursor::Arrow);
    } else if (_current == &_active || _current == &_pressed) {
        platform::SelectSystemCursor(platform::SystemCursor::Hand);
    } else if (_current == &_forbidden) {
        platform::SelectSystemCursor(platform::SystemCursor::No);
    } else if (_current == &_text) {
        platform::SelectSystemCursor(platform::SystemCursor::IBeam);
    } else {
        Assert(false);
    }
}

void Cursor::ShowSystemCursor() { platform::ShowSystemCursor(true); }

void Cursor::HideSystemCursor() { platform::ShowSystemCursor(false); }
