/*
 * Keeps an animation's frame range within the sheet's frame count and maps a frame number to the
 * texture-coordinate rectangle of its cell on the sheet.
 */
#include "render/OldAnimation.h"

#include "Utilites/Assert.h"
#include "render/OldTexture.h"

namespace Render {

void OldAnimation::SetFirstFrame(int iFrame)
{
    if (Verify(0 <= iFrame && iFrame < _iFramesCount)) {
        firstFrame = iFrame;
    }
}

void OldAnimation::SetLastFrame(int iFrame)
{
    if (Verify(0 <= iFrame && iFrame < _iFramesCount)) {
        lastFrame = iFrame;
    }
}

void OldAnimation::SetCurrentFrame(int n)
{
    if (!Verify(texture != NULL) || !Verify(frameWidth > 0) || !Verify(lastFrame >= 0)) {
        return;
    }
    const int columns = texture->_imageWidth / frameWidth;
    if (!Verify(columns > 0) || !Verify(texture->_textureWidth > 0 && texture->_textureHeight > 0)) {
        return;
    }
    // E.g. with first 2, last 5 and n 7: k = 7 % 6 = 1, which is below 2, so the current frame is
    // 1 + 2 = 3.
    const int k = n % (lastFrame + 1);
    if (k >= firstFrame) {
        currentFrame = k;
    } else {
        currentFrame = k + firstFrame >= 0 ? k + firstFrame : k + lastFrame + 1;
    }
    const int column = currentFrame % columns;
    const int row = currentFrame / columns;
    // E.g. 64-wide frames in column 2 of a 256-wide texture give xStart 0.5.
    xStart = static_cast<float>(frameWidth * column) / static_cast<float>(texture->_textureWidth);
    xEnd = xStart + frameTextureWidth;
    // Row 0 begins at v 1; e.g. row 1 of 32-high cells in a 128-high texture gives yEnd 1 - 32 /
    // 128 = 0.75.
    yEnd = 1.0f - static_cast<float>(frameHeight * row) / static_cast<float>(texture->_textureHeight);
    yStart = yEnd - frameTextureHeight;
}

} // namespace Render
