// Render targets of the render device and the second window it has not got.

#include "render/RenderDevice.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "render/RenderTarget.h"
#include "render/TextureJpeg.h"

#include <algorithm>

namespace Render {

namespace gfx = platform::gfx;

#define AssertDevice(call, text) \
    ((call) == gfx::Result::Ok ? (void)0 : AssertionFailed("Assertion failed", (text), __FILE__, __LINE__))

namespace {

const gfx::ArgbColor TARGET_CLEAR_COLOR = 0xFFFFFFFF;

} // namespace

// ------------------------------------------------------------------ RenderTarget

RenderTarget::~RenderTarget()
{
    try {
        Release();
    } catch (const AssertionFailedException&) {
        // Already in the log; a destructor must not pass it on.
    }
}

void RenderTarget::BindStage(bool silhouette)
{
    if (!Verify(_valid) || !_device->_d3dDevice) {
        return;
    }
    _device->_currentTexture = _texture;
    _device->_d3dDevice->SetTexture(0, _texture);
    _device->_d3dDevice->SetTextureStageState(0, gfx::StageState::ColorArg1,
        silhouette ? gfx::TextureArg::Diffuse : gfx::TextureArg::Texture);
}

void RenderTarget::Bind() { BindStage(false); }

void RenderTarget::BindSilhouette() { BindStage(true); }

void RenderTarget::Unbind()
{
    if (_device->_d3dDevice) {
        _device->_d3dDevice->SetTexture(0, nullptr);
    }
}

void RenderTarget::SaveToFile(const std::string& fileName)
{
    if (!Verify(IsValid())) {
        return;
    }
    if (!SaveTextureToJpeg(*_texture, fileName)) {
        AssertionFailed("Assertion failed", "res == D3D_OK", __FILE__, __LINE__);
    }
}

// The device's list may hold the last owner: everything is given back and
// the target marked released before it leaves the list, so that the
// destructor this may start finds nothing left to do.
void RenderTarget::Release()
{
    if (!_valid) {
        return;
    }
    _valid = false;
    if (_device->_currentTexture == _texture) {
        _device->_currentTexture.reset();
    }
    _texture.reset();
    --_device->_renderTargetCount;
    _device->UnregisterRenderTarget(this);
}

// ------------------------------------------------------------------ RenderDevice

HardPointer<RenderTarget> RenderDevice::CreateRenderTarget(int width, int height)
{
    HardPointer<RenderTarget> target(new RenderTarget(this));
    if (!Verify(_d3dDevice != NULL)) {
        return target;
    }
    // Each target gets its own depth buffer with its texture.
    gfx::Result res = _d3dDevice->CreateTexture(width, height, 1, gfx::Usage::RenderTarget, gfx::Format::X8R8G8B8,
        gfx::Pool::Default, &target->_texture);
    if (res != gfx::Result::Ok) {
        target->_texture.reset();
        AssertDevice(res, "res == D3D_OK");
        return target;
    }
    ++_renderTargetCount;
    target->_valid = true;
    _renderTargets.push_back(target);
    return target;
}

void RenderDevice::BeginRenderTarget(RenderTarget& target)
{
    if (!Verify(target.IsValid()) || !Verify(_d3dDevice != NULL)) {
        return;
    }
    gfx::Result res = _d3dDevice->SetRenderTarget(target._texture);
    if (res != gfx::Result::Ok) {
        AssertDevice(res, "res == D3D_OK");
        return;
    }
    AssertDevice(_d3dDevice->Clear(gfx::ClearFlags::Target | gfx::ClearFlags::ZBuffer, TARGET_CLEAR_COLOR, 1.0f, 0),
        "res == D3D_OK");
    InitStates();
}

void RenderDevice::SetBackBufferTarget()
{
    if (!_d3dDevice) {
        return;
    }
    gfx::Result res = _d3dDevice->SetRenderTarget(nullptr);
    if (res == gfx::Result::InvalidCall) {
        ReportError("SetRenderTarget returned D3DERR_INVALIDCALL");
    } else if (res != gfx::Result::Ok) {
        ReportError("SetRenderTarget return code " + Int::ToString(static_cast<int>(res)));
    }
}

void RenderDevice::EndRenderTarget()
{
    SetBackBufferTarget();
    if (_d3dDevice) {
        InitStates();
    }
}

void RenderDevice::UnregisterRenderTarget(RenderTarget* target)
{
    auto found = std::find_if(_renderTargets.begin(), _renderTargets.end(),
        [target](const HardPointer<RenderTarget>& entry) { return entry.Get() == target; });
    if (found == _renderTargets.end()) {
        Assert(false);
        return;
    }
    // The entry may be the target's last owner: it leaves the list first.
    HardPointer<RenderTarget> last = std::move(*found);
    _renderTargets.erase(found);
}

void RenderDevice::ReleaseRenderTargets()
{
    if (_renderTargetCount == 0 && _renderTargets.empty()) {
        return;
    }
    std::vector<HardPointer<RenderTarget>> targets = _renderTargets;
    for (HardPointer<RenderTarget>& target : targets) {
        target->Release();
    }
}

void RenderDevice::CreateSwapChainForWindow(platform::GameWindow*)
{
    ReportError("CreateAdditionalSwapChain returned D3DERR_NOTAVAILABLE");
    SetBackBufferTarget();
}

} // namespace Render
