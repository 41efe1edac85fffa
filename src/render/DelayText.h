#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UsingPointer.h"
#include "render/Texture.h"

#include <string>
#include <vector>

class XmlElement;

// A text of a screen that fades in a while after the screen opens (the level
// result screen): read from its element here, advanced and drawn by its
// owner. Attributes: "x", "y" (0), "font" and "text" (required; "res:" + id
// puts the string resource of the id - the run of ASCII letters after the
// prefix - in place of the id), "align" ("Left" (default), "Right",
// "Center"), "vertical" (centred on y; true), "startTime" and "time"
// (seconds before the text appears and seconds the appearance takes;
// required).
struct DelayText {
    // A picture the owner shows with the text.
    struct Picture {
        UsingPointer<Render::Texture> texture;
        int x = 0;
        int y = 0;
    };

    explicit DelayText(const WeakPointer<XmlElement>& element);

    // 0 before the start time, rising to 1 over the appearance time.
    float GetProgress() const;
    // While visible and appearing: the pictures, then the text, under the
    // alpha of the progress.
    void Draw() const;

    int x;
    int y;
    std::string font;
    std::string text;
    int align;
    bool vertical;
    std::vector<Picture> pictures;
    float startTime;
    float time;
    float elapsed;
    bool visible;
};
