#pragma once

#include "Utilites/UsingPointer.h"
#include "render/Texture.h"

// One frame piece around the board: its bottom centre (x, y) in screen
// units, whether it is drawn mirrored, and its texture.
struct BackgroundDecor {
    int x = 0;
    int y = 0;
    bool mirrored = false;
    UsingPointer<Render::Texture> texture;
};
