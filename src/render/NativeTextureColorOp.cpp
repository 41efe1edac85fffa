/*
 * Sets the colour and alpha operations of texture stage 0 for each colour-op kind through one
 * shared helper. A render device that holds no device at the time leaves the stage untouched.
 */
#include "render/NativeTextureColorOp.h"

#include "render/RenderDevice.h"

namespace Render {

namespace gfx = platform::gfx;

namespace {

void SetOps(RenderDevice& device, std::uint32_t colorOp, std::uint32_t alphaOp)
{
    gfx::Device* d3d = device.GetDevice();
    if (!d3d) {
        return;
    }
    d3d->SetTextureStageState(0, gfx::StageState::ColorOp, colorOp);
    d3d->SetTextureStageState(0, gfx::StageState::AlphaOp, alphaOp);
}

} // namespace

void NativeTextureModulateColorOp::Apply() { SetOps(_device, gfx::TextureOp::Modulate, gfx::TextureOp::Modulate); }

void NativeTextureAddColorOp::Apply() { SetOps(_device, gfx::TextureOp::Add, gfx::TextureOp::Modulate); }

// Alpha takes the stage's second alpha argument as it stands and ignores the texels' alpha.
void NativeTextureNoAlphaColorOp::Apply() { SetOps(_device, gfx::TextureOp::Modulate, gfx::TextureOp::SelectArg2); }

} // namespace Render
