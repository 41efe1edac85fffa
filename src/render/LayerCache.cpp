/*
 * Draws a screen's bottom layers into a target of the back buffer's size and copies that picture
 * to each frame. A signature pass decides when the picture is drawn anew, and any failure falls
 * back to drawing the layers directly.
 */
#include "render/LayerCache.h"

#include "render/RenderDevice.h"
#include "render/RenderTarget.h"

namespace Render {

namespace gfx = platform::gfx;

namespace {

// What the frame is cleared to before its first layer (RenderDevice::BeginScene).
const gfx::ArgbColor FRAME_CLEAR = 0xFF000000;

} // namespace

LayerCache::LayerCache(float refreshSeconds) : _refreshSeconds(refreshSeconds) {}

LayerCache::~LayerCache() = default;

bool LayerCache::HasPicture() const
{
    // A target whose size no longer matches the back buffer, as after a resize, counts as no
    // picture.
    if (_target == NULL || !_target->IsValid()) {
        return false;
    }
    const gfx::SurfaceDesc desc = _target->GetTexture()->GetDesc();
    const gfx::PresentParameters& present = device.GetPresentParameters();
    return desc.width == present.backBufferWidth && desc.height == present.backBufferHeight;
}

void LayerCache::Draw(const std::function<void()>& drawLayers)
{
    gfx::Device* d3d = device.GetDevice();
    // A render target that is already set means the layers go into another picture, so they are
    // drawn as they are.
    if (!d3d || d3d->GetRenderTarget() || _refused) {
        drawLayers();
        return;
    }
    d3d->BeginSignature();
    drawLayers();
    const std::uint64_t signature = d3d->EndSignature();
    // A changed signature leads to a new drawing only once the refresh time has passed; with the
    // default 0 this happens on the first frame that differs.
    const bool changed = signature != _signature && _sinceDrawn >= _refreshSeconds;
    if (!HasPicture() || changed) {
        if (!DrawPicture(drawLayers)) {
            drawLayers();
            return;
        }
        _signature = signature;
        _sinceDrawn = 0.0f;
    }
    if (d3d->CopyTarget(_target->GetTexture()) != gfx::Result::Ok) {
        drawLayers();
    }
}

// The states stay as the frame has them: only the target changes, and the
// target's viewport is the frame's.
bool LayerCache::DrawPicture(const std::function<void()>& drawLayers)
{
    if (!HasPicture()) {
        // The old target is let go before a new one is requested.
        _target = HardPointer<RenderTarget>();
        const gfx::PresentParameters& present = device.GetPresentParameters();
        _target = device.CreateRenderTarget(present.backBufferWidth, present.backBufferHeight);
        if (!_target->IsValid()) {
            _refused = true;
            return false;
        }
    }
    gfx::Device* d3d = device.GetDevice();
    gfx::Viewport viewport;
    // The frame's viewport is read first and set again after each change of target, so the picture
    // and the frame share it.
    d3d->GetViewport(&viewport);
    if (d3d->SetRenderTarget(_target->GetTexture()) != gfx::Result::Ok) {
        return false;
    }
    d3d->SetViewport(viewport);
    d3d->Clear(gfx::ClearFlags::Target | gfx::ClearFlags::ZBuffer, FRAME_CLEAR, 1.0f, 0);
    drawLayers();
    d3d->SetRenderTarget(nullptr);
    d3d->SetViewport(viewport);
    ++_drawings;
    return true;
}

} // namespace Render
