#pragma once

#include <cstdint>

struct ImageBuffer;

namespace Render {

class RectangleTexture;

// Software pixel operations for text rendered into a rectangle texture: the
// canvas is the texture's picture in the shared pixel buffer, the glyphs come
// from a font sheet held in the scratch pixel buffer.
class MovieTextRenderer {
public:
    // Makes the texture's picture width x height, 4 components with alpha,
    // every pixel the colour 0xAARRGGBB (bytes B, G, R, A). A size that does
    // not fit the pixel buffer is refused after a report.
    static void ClearImage(RectangleTexture& texture, int width, int height, std::uint32_t color);

    // Alpha-blends the sheet's rectangle (sourceX, sourceY, width, height)
    // into the texture's picture at (destinationX, destinationY), clipped to
    // both pictures. sheet gives the sheet's size; its pixels are those of
    // the scratch pixel buffer.
    static void BlendGlyph(const ImageBuffer& sheet, RectangleTexture& destination, int sourceX, int sourceY,
        int width, int height, int destinationX, int destinationY);
};

} // namespace Render
