/*
 * Sets the device's stage-0 texture address mode to wrap or clamp, and for clamp checks texture
 * coordinates against the 0..1 range.
 */
#include "render/NativeTextureAddress.h"

#include "Utilites/Assert.h"
#include "render/RenderDevice.h"

namespace Render {

namespace gfx = platform::gfx;

namespace {

void SetAddress(RenderDevice& device, std::uint32_t address)
{
    // Without a device, nothing is set.
    gfx::Device* d3d = device.GetDevice();
    if (!d3d) {
        return;
    }
    d3d->SetTextureStageState(0, gfx::StageState::AddressU, address);
    d3d->SetTextureStageState(0, gfx::StageState::AddressV, address);
    // Each Apply also enables two-coordinate texture transforms for stage 0.
    d3d->SetTextureStageState(0, gfx::StageState::TextureTransformFlags, gfx::TextureTransform::Count2);
}

} // namespace

void NativeTextureWrapAddress::Apply() { SetAddress(_device, gfx::TextureAddress::Wrap); }

// Wrap repeats the texture, so every coordinate is accepted.
void NativeTextureWrapAddress::CheckCoordinates(float, float) {}

void NativeTextureClampAddress::Apply() { SetAddress(_device, gfx::TextureAddress::Clamp); }

void NativeTextureClampAddress::CheckCoordinates(float u, float v)
{
    // Allows 1/2048 beyond 1: 1.0004 passes, while 1.001 asserts.
    Assert(0.0f <= u && u <= 1.0f + 1.0f / 2048);
    Assert(0.0f <= v && v <= 1.0f + 1.0f / 2048);
}

} // namespace Render
