/*
 * Reads a device texture back through a read-only lock and copies it upside down into
 * SharedPixelBuffer, after checking that it fits. It then hands that buffer to the JPEG writer.
 */
#include "render/TextureJpeg.h"

#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"

#include <cstring>

namespace Render {

bool SaveTextureToJpeg(platform::gfx::Texture& texture, const std::string& fileName, int quality)
{
    namespace gfx = platform::gfx;
    gfx::SurfaceDesc desc = texture.GetDesc();
    if (!FitsPixelBuffer(desc.width, desc.height)) {
        return false;
    }
    // Rows are copied one by one because the locked pitch can be wider than width × 4 bytes; the
    // lock is given back before the file is written.
    gfx::LockedRect locked;
    if (texture.LockRect(0, &locked, gfx::LockFlags::ReadOnly) != gfx::Result::Ok) {
        return false;
    }
    // The texture's first row is the picture's top; the buffer holds the
    // bottom row first.
    const std::size_t rowBytes = static_cast<std::size_t>(desc.width) * 4;
    for (int row = 0; row < desc.height; ++row) {
        std::memcpy(SharedPixelBuffer + static_cast<std::size_t>(desc.height - 1 - row) * rowBytes,
            static_cast<const unsigned char*>(locked.bits) + static_cast<std::size_t>(row) * locked.pitch, rowBytes);
    }
    texture.UnlockRect(0);
    return ImageLoader::WriteJpeg(fileName, desc.width, desc.height, quality);
}

} // namespace Render
