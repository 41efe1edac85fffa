#pragma once

#include "Utilites/UsingPointer.h"
#include "render/Texture.h"

// The track of a slide bar, drawn still under its moving knob so that the
// knob alone shows the position: the body "tr_line_center" stretched over
// [left, left + length) and an end piece "tr_line_side" just outside each
// end, all centred on the line y. A missing piece is left out.
void DrawSlideTrack(const UsingPointer<Render::Texture>& side, const UsingPointer<Render::Texture>& centre, int left,
                    int length, int y);
