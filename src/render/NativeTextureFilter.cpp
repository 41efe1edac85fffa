/*
 * Sets stage 0's magnification and minification filters to one value for each filter kind and
 * turns mipmap filtering off. A render device that holds no device leaves the stage as it was.
 */
#include "render/NativeTextureFilter.h"

#include "render/RenderDevice.h"

namespace Render {

namespace gfx = platform::gfx;

namespace {

void SetFilter(RenderDevice& device, std::uint32_t filter)
{
    gfx::Device* d3d = device.GetDevice();
    if (!d3d) {
        return;
    }
    d3d->SetTextureStageState(0, gfx::StageState::MagFilter, filter);
    d3d->SetTextureStageState(0, gfx::StageState::MinFilter, filter);
    // Textures made by the loader have one level, so there is nothing to blend between.
    d3d->SetTextureStageState(0, gfx::StageState::MipFilter, gfx::TextureFilter::None);
}

} // namespace

void NativeTexturePointFilter::Apply() { SetFilter(_device, gfx::TextureFilter::Point); }

void NativeTextureLinearFilter::Apply() { SetFilter(_device, gfx::TextureFilter::Linear); }

} // namespace Render
