#pragma once

#include "Utilites/Object.h"
#include "platform/graphics/GraphicsDevice.h"

#include <memory>
#include <string>

namespace Render {

class RenderDevice;

// A texture the render device can draw into, with its own depth buffer
// (RenderDevice::CreateRenderTarget, BeginRenderTarget, EndRenderTarget).
// Render targets are lost with the device: the device keeps every live one
// and releases them all before a reset or a mode switch, after which they
// are invalid and must be made again; an invalid one is not bound, begun or
// saved.
//
// As a texture, v = 0 is the top row of what was drawn into it.
class RenderTarget : public Interface {
public:
    // Releases the target when that has not happened yet.
    ~RenderTarget() override;

    bool IsValid() const { return _valid; }

    // Texture stage 0: the target's colours, or (silhouette) the vertex
    // colours with nothing of the target; Unbind leaves the stage empty.
    void Bind();
    void BindSilhouette();
    void Unbind();

    // The picture as a JPEG file.
    void SaveToFile(const std::string& fileName);

    // Gives the device objects back and leaves the device's list; later
    // calls do nothing. The device calls it before resets.
    void Release();

    const std::shared_ptr<platform::gfx::Texture>& GetTexture() const { return _texture; }

private:
    friend class RenderDevice;
    explicit RenderTarget(RenderDevice* device) : _device(device) {}
    void BindStage(bool silhouette);

    RenderDevice* _device;
    std::shared_ptr<platform::gfx::Texture> _texture;
    bool _valid = false;
};

} // namespace Render
