#pragma once

#include "render/ImageBuffer.h"
#include "platform/graphics/GraphicsDevice.h"

#include <memory>

namespace Render {

// A device texture with the sampling flags the render device binds it with,
// and the image record it is uploaded from. The texture records of the game
// build on it.
class DeviceTexture {
public:
    DeviceTexture() = default;
    virtual ~DeviceTexture() = default;
    DeviceTexture(const DeviceTexture&) = default;
    DeviceTexture& operator=(const DeviceTexture&) = default;

    // Gives the device texture back; the render device calls it for the
    // textures registered as dynamic before the device is reset.
    virtual void Unload() { _tex.reset(); }

    std::shared_ptr<platform::gfx::Texture> _tex; // null while not uploaded
    int _filter = 1;         // 1 linear filtering, 0 point sampling
    int _address = 1;        // 1 clamp, otherwise wrap
    int _colorOp = 1;        // 1 modulate, otherwise add
    int _dynamicTexture = 0; // created in the default pool when set
    int _byteSize = 0;       // bytes counted for the device texture
    ImageBuffer image;       // width, height and whether there is alpha
};

} // namespace Render
