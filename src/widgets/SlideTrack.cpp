/*
 * Draws a fixed slide-bar track: the centre piece is stretched across left to left + length on a
 * band of its own height centred on y, and the side piece is placed just outside each end.
 */
#include "widgets/SlideTrack.h"

void DrawSlideTrack(const UsingPointer<Render::Texture>& side, const UsingPointer<Render::Texture>& centre, int left,
                    int length, int y)
{
    if (length <= 0) {
        return;
    }
    if (centre) {
        const float half = static_cast<float>(centre->GetRectangle().height) * 0.5f;
        centre->DrawRect(static_cast<float>(left), static_cast<float>(left + length), static_cast<float>(y) - half,
                         static_cast<float>(y) + half, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    if (side) {
        const Rect piece = side->GetRectangle();
        const int bottom = y - piece.height / 2;
        side->Draw(left - piece.width, bottom);
        side->Draw(left + length, bottom);
    }
}
