#pragma once

#include "platform/graphics/GraphicsDevice.h"

#include <string>

namespace Render {

// Writes a device texture (a render target reads back what was drawn into
// it) as a JPEG file, its first row at the top of the picture. Goes through
// SharedPixelBuffer, so nothing else may be decoded meanwhile. False when the
// texture cannot be read or the file cannot be written.
bool SaveTextureToJpeg(platform::gfx::Texture& texture, const std::string& fileName, int quality = 100);

} // namespace Render
