/*
 * Draws text pictures in software. ClearImage sizes a rectangle texture's picture and fills the
 * shared pixel buffer with one colour, and BlendGlyph alpha-blends a rectangle of the font sheet
 * in the scratch pixel buffer onto it. Both treat pixels as four bytes in rows of the picture's
 * width, so the width ClearImage sets is the row length BlendGlyph later uses for the destination.
 */
#include "render/MovieTextRenderer.h"

#include "Utilites/Assert.h"
#include "render/ImageBuffer.h"
#include "render/OldTexture.h"

namespace Render {

void MovieTextRenderer::ClearImage(RectangleTexture& texture, int width, int height, std::uint32_t color)
{
    // A refused size leaves the texture's picture and the buffer as they were.
    if (!Verify(FitsPixelBuffer(width, height))) {
        return;
    }
    texture.image.width = width;
    texture.image.height = height;
    texture.image.components = 4;
    texture.image.alphaChannel = true;
    // Splits the colour low byte first, so 0xAARRGGBB lands in memory as B, G, R, A.
    const unsigned char bytes[4] = {static_cast<unsigned char>(color), static_cast<unsigned char>(color >> 8),
        static_cast<unsigned char>(color >> 16), static_cast<unsigned char>(color >> 24)};
    // The size_t product keeps the pixel count from overflowing int.
    const std::size_t count = static_cast<std::size_t>(width) * height;
    unsigned char* pixel = SharedPixelBuffer;
    for (std::size_t i = 0; i < count; ++i, pixel += 4) {
        pixel[0] = bytes[0];
        pixel[1] = bytes[1];
        pixel[2] = bytes[2];
        pixel[3] = bytes[3];
    }
}

void MovieTextRenderer::BlendGlyph(const ImageBuffer& sheet, RectangleTexture& destination, int sourceX, int sourceY,
    int width, int height, int destinationX, int destinationY)
{
    const int sw = sheet.width;
    const int sh = sheet.height;
    const int dw = destination.image.width;
    const int dh = destination.image.height;
    // Both pictures must lie in their buffers, or the clipping below would
    // not keep the loops inside them.
    if (!Verify(FitsPixelBuffer(sw, sh)) || !Verify(FitsPixelBuffer(dw, dh))) {
        return;
    }
    // A rectangle wholly outside the sheet draws nothing.
    if (sourceX + width <= 0 || sourceX >= sw || sourceY + height <= 0 || sourceY >= sh) {
        return;
    }
    // Cutting the source's left edge moves the destination by the same amount: sourceX -3, width
    // 10, destinationX 5 becomes sourceX 0, width 7, destinationX 8.
    if (sourceX < 0) {
        destinationX -= sourceX;
        width += sourceX;
        sourceX = 0;
    }
    if (sourceY < 0) {
        destinationY -= sourceY;
        height += sourceY;
        sourceY = 0;
    }
    // The right and bottom edges are cut to the sheet's size.
    if (sourceX + width >= sw) {
        width = sw - sourceX;
    }
    if (sourceY + height >= sh) {
        height = sh - sourceY;
    }
    // The same clipping against the destination's left and top edges moves the source start
    // instead.
    if (destinationX < 0) {
        sourceX -= destinationX;
        width += destinationX;
        destinationX = 0;
    }
    if (destinationY < 0) {
        sourceY -= destinationY;
        height += destinationY;
        destinationY = 0;
    }
    // After this, width or height can be zero or negative when the destination start lies past the
    // picture; the loops then run no times.
    if (destinationX + width >= dw) {
        width = dw - destinationX;
    }
    if (destinationY + height >= dh) {
        height = dh - destinationY;
    }
    for (int column = sourceX; column < sourceX + width; ++column) {
        for (int row = sourceY; row < sourceY + height; ++row) {
            // Each offset uses its own picture's width as the row length.
            const unsigned char* s = ScratchPixelBuffer + (static_cast<std::size_t>(row) * sw + column) * 4;
            unsigned char* d = SharedPixelBuffer +
                               (static_cast<std::size_t>(row - sourceY + destinationY) * dw +
                                   (column - sourceX + destinationX)) * 4;
            // Weights are a and 255 - a, so alpha 255 copies the source and alpha 0 keeps the
            // destination; for example, source 200, destination 100, alpha 128 gives (25600 +
            // 12700) / 255 = 150.
            const unsigned a = s[3];
            d[0] = static_cast<unsigned char>((s[0] * a + d[0] * (255 - a)) / 255);
            d[1] = static_cast<unsigned char>((s[1] * a + d[1] * (255 - a)) / 255);
            d[2] = static_cast<unsigned char>((s[2] * a + d[2] * (255 - a)) / 255);
            d[3] = static_cast<unsigned char>((a * a + d[3] * (255 - a)) / 255);
        }
    }
}

} // namespace Render
