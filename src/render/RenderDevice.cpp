/*
 * Runs the global render device over the platform graphics layer. It creates the device, chooses
 * the back buffer, resets the device when it is lost, sets the initial states, brackets scenes and
 * 2D drawing, and switches single states. CreateDevice measures the display, fills the present
 * parameters and then sets states through InitStates. IsDeviceLost restores through
 * ResetWithCurrentSettings, which frees render targets and dynamic textures before the reset and
 * sets states again afterwards. On a wide screen the 800-unit area sits inside a wider logical
 * width, and End2D paints the side bars black.
 */
#include "render/RenderDevice.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"
#include "platform/Video.h"
#include "platform/graphics/MatrixMath.h"
#include "render/DeviceTexture.h"
#include "render/RenderTarget.h"

#include <cstring>
#include <utility>

namespace Render {

// As a namespace-scope object, its constructor runs during static initialisation, before main.
RenderDevice device;

namespace gfx = platform::gfx;

namespace {

// Display width / height above this counts as wide: the float nearest 1.4,
// compared in double, so that exactly 1.4 (1400 x 1000) is wide.
const double WIDE_SCREEN_RATIO = static_cast<double>(1.4f);

// The fog colour the states start with.
const gfx::ArgbColor INITIAL_FOG_COLOR = gfx::MakeArgb(0xFF, 1, 47, 141);

// The hook holders are function-local statics, so they exist on first use whatever order globals
// are constructed in; an empty holder means no hook.
std::function<bool()>& ForcePow2Reader()
{
    static std::function<bool()> reader;
    return reader;
}

std::function<void()>& DeviceCreatedHook()
{
    static std::function<void()> hook;
    return hook;
}

// Fog start and end are floats carried in a 32-bit state value, so their bits are copied
// unchanged; 1.0f becomes 0x3F800000.
std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof value, "a float is 32 bits");
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool SUCCEEDED(platform::gfx::Result hr) { return platform::gfx::Succeeded(hr); }

} // namespace

// A check reported with the text the log has always shown for it.
#define AssertText(condition, text) \
    ((condition) ? (void)0 : AssertionFailed("Assertion failed", (text), __FILE__, __LINE__))

// A device call checked by an assertion whose text is the call as the log
// has always shown it.
#define AssertDevice(call, text) \
    ((call) == gfx::Result::Ok ? (void)0 : AssertionFailed("Assertion failed", (text), __FILE__, __LINE__))

void RenderDevice::SetForcePow2Reader(std::function<bool()> reader) { ForcePow2Reader() = std::move(reader); }

void RenderDevice::SetDeviceCreatedHook(std::function<void()> hook) { DeviceCreatedHook() = std::move(hook); }

RenderDevice::RenderDevice()
    : _d3d(gfx::CreateGraphicsSystem()), _currentMatrixStack(&_worldMatrixStack)
{
    Assert(_d3d != NULL);
    // The world stack is current until the matrix mode changes; each stack has room for 8 matrices
    // before it grows.
    _worldMatrixStack.reserve(8);
    _textureMatrixStack.reserve(8);
    _projectMatrixStack.reserve(8);
    // Before the video subsystem starts there is no mode to read; device
    // creation reads it again.
    _d3d->GetAdapterDisplayMode(&_displayMode);
    // The alpha stack starts with one opaque entry, the base that BeginScene and EndScene require
    // to be the only one.
    _alphaStack.push_back(1.0f);
}

// Targets still listed leave the list while it exists.
RenderDevice::~RenderDevice() { ReleaseRenderTargets(); }

std::uint64_t RenderDevice::GetAvailableTextureMemory() const
{
    return _d3dDevice ? _d3dDevice->GetAvailableTextureMem() : 0;
}

void RenderDevice::MeasureDisplay()
{
    // A measurement with zero width or height keeps the previous display size.
    platform::Size size = _d3d->MeasureDisplay(_window);
    if (size.width > 0 && size.height > 0) {
        _displayWidth = size.width;
        _displayHeight = size.height;
    }
}

double RenderDevice::GetDisplayRatio() const
{
    // Without a measured display the ratio is 0, so such a screen never counts as wide.
    if (_displayWidth == 0 || _displayHeight == 0) {
        return 0.0;
    }
    return static_cast<double>(_displayWidth) / static_cast<double>(_displayHeight);
}

// Only full screen (_windowed 0) can be wide. At 1920 x 1080 the ratio 1.78 exceeds 1.4; at 1280 x
// 1024 the ratio 1.25 does not.
bool RenderDevice::IsWideScreen() const { return _windowed == 0 && GetDisplayRatio() > WIDE_SCREEN_RATIO; }

platform::Size RenderDevice::ChooseBackBufferSize() const
{
    // A wide screen renders at the display's own size; everything else renders at 800 x 600.
    if (IsWideScreen()) {
        return platform::Size{_displayWidth, _displayHeight};
    }
    return platform::Size{LOGICAL_SCREEN_WIDTH, LOGICAL_SCREEN_HEIGHT};
}

Rect RenderDevice::GetScreenRect() const
{
    if (!IsWideScreen()) {
        return Rect(0, 0, LOGICAL_SCREEN_WIDTH, LOGICAL_SCREEN_HEIGHT);
    }
    // This is the 4:3 area centred in the display: at 1920 x 1080 the width is 1440 and x is (1920
    // - 1440) / 2 = 240.
    float width = static_cast<float>(_displayHeight) * 800.0f / 600.0f;
    int x = static_cast<int>(static_cast<float>(_displayWidth) - width) / 2;
    return Rect(x, 0, static_cast<int>(width), _displayHeight);
}

float RenderDevice::GetLogicalWidth() const
{
    if (IsWideScreen()) {
        // The logical height stays 600 units: 1920 x 1080 gives 1920 * 600 / 1080 ≈ 1066.7 units
        // of width.
        return static_cast<float>(_displayWidth) * 600.0f / static_cast<float>(_displayHeight);
    }
    return static_cast<float>(LOGICAL_SCREEN_WIDTH);
}

void RenderDevice::FillPresentParameters(int windowed, int width, int height)
{
    // The answers are not used: the back buffer is never multisampled.
    for (std::uint32_t samples = 2; samples <= 4; ++samples) {
        _d3d->CheckDeviceMultiSampleType(_displayMode.format, windowed != 0, samples);
    }
    // A windowed value other than 0 or 1 leaves the previous present parameters in place.
    if (windowed != 0 && windowed != 1) {
        return;
    }
    gfx::PresentParameters p;
    p.backBufferWidth = width;
    p.backBufferHeight = height;
    p.backBufferFormat = _displayMode.format;
    p.backBufferCount = 0;
    p.multiSampleType = gfx::MultiSample::None;
    p.swapEffect = gfx::SwapEffect::Discard;
    p.windowed = windowed == 1;
    p.enableAutoDepthStencil = true;
    p.autoDepthStencilFormat = gfx::Format::D16;
    p.flags = 0;
    p.fullScreenRefreshRate = 0;
    // Windowed presentation uses the default interval, while full screen presents immediately.
    p.presentationInterval = windowed == 1 ? gfx::PresentInterval::Default : gfx::PresentInterval::Immediate;
    _presentParameters = p;
}

bool RenderDevice::CreateDevice(platform::GameWindow* window, bool fullScreen)
{
    _window = window;
    _d3d->GetAdapterDisplayMode(&_displayMode);
    // The display is measured on the window before the back buffer size is chosen, because a wide
    // full screen takes the display's size.
    MeasureDisplay();
    int windowed = fullScreen ? 0 : 1;
    _windowed = windowed;
    platform::Size size = ChooseBackBufferSize();
    FillPresentParameters(windowed, size.width, size.height);

    std::string detail;
    gfx::Result result = _d3d->CreateDevice(window, _presentParameters, &_d3dDevice, &detail);
    // On failure the pointer is cleared, so IsDeviceLost treats the device as absent. The error
    // text and any detail from the layer are joined with a space and reported.
    if (result != gfx::Result::Ok || !_d3dDevice) {
        _d3dDevice.reset();
        std::string description = gfx::GetErrorString(result);
        if (!detail.empty()) {
            description += " " + detail;
        }
        ReportError(description);
        return false;
    }
    // States are set before the creation hook runs. _deviceCreated becomes true only after both,
    // and RestoreDevice refuses to reset until then.
    InitStates();
    if (DeviceCreatedHook()) {
        DeviceCreatedHook()();
    }
    _deviceCreated = true;
    // Keeps the automatic depth-stencil surface; it is dropped before each reset and fetched again
    // after it.
    AssertDevice(_d3dDevice->GetDepthStencilSurface(&_depthStencilSurface), "result == D3D_OK");
    return true;
}

void RenderDevice::InitStates()
{
    if (!Verify(_d3dDevice != NULL)) {
        return;
    }
    gfx::Caps d3dCaps;
    AssertDevice(_d3dDevice->GetDeviceCaps(&d3dCaps), "_d3dDevice->GetDeviceCaps(&d3dCaps) == D3D_OK");
    AssertText(d3dCaps.maxUserClipPlanes >= MAX_CLIP_PLANES, "d3dCaps.MaxUserClipPlanes >= MAX_CLIP_PLANES");

    // Power-of-two sizes are required only when the device demands them without the conditional
    // exception. With both Pow2 and NonPow2Conditional set, _pow2 is false.
    bool pow2 = (d3dCaps.textureCaps & gfx::TextureCaps::Pow2) != 0;
    bool conditional = (d3dCaps.textureCaps & gfx::TextureCaps::NonPow2Conditional) != 0;
    WriteToLog(std::string("Textures pow2: ") + (pow2 ? "true" : "false") + ". Conditional non-pow2: " +
               (conditional ? "true" : "false"));
    _pow2 = pow2 && !conditional;
    // The stored setting can only turn the requirement on, never off.
    bool forced = ForcePow2Reader() ? ForcePow2Reader()() : false;
    if (forced && !_pow2) {
        WriteToLog("Forcing pow2 by Storage");
        _pow2 = true;
    }
    int maxTextureWidth = d3dCaps.maxTextureWidth;
    int maxTextureHeight = d3dCaps.maxTextureHeight;
    Assert(maxTextureWidth >= 1024 && maxTextureHeight >= 1024);

    using gfx::RenderState;
    // These are the starting states: no culling or lighting, depth tested but not written, alpha
    // test on, and linear table fog from 0 to 1 but switched off.
    AssertDevice(_d3dDevice->SetRenderState(RenderState::CullMode, gfx::Cull::None),
        "_d3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE) == D3D_OK");
    AssertDevice(_d3dDevice->SetRenderState(RenderState::Lighting, 0),
        "_d3dDevice->SetRenderState(D3DRS_LIGHTING, FALSE) == D3D_OK");
    AssertDevice(_d3dDevice->SetRenderState(RenderState::ZEnable, 1),
        "_d3dDevice->SetRenderState(D3DRS_ZENABLE, TRUE) == D3D_OK");
    AssertDevice(_d3dDevice->SetRenderState(RenderState::ZWriteEnable, 0),
        "_d3dDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE) == D3D_OK");
    AssertDevice(_d3dDevice->SetRenderState(RenderState::AlphaTestEnable, 1),
        "_d3dDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE) == D3D_OK");
    AssertDevice(_d3dDevice->SetRenderState(RenderState::Wrap0, 0),
        "_d3dDevice->SetRenderState(D3DRS_WRAP0, 0) == D3D_OK");
    AssertDevice(_d3dDevice->SetRenderState(RenderState::FogEnable, 0),
        "_d3dDevice->SetRenderState(D3DRS_FOGENABLE, FALSE) == D3D_OK");
    AssertDevice(_d3dDevice->SetRenderState(RenderState::FogStart, FloatBits(0.0f)),
        "_d3dDevice->SetRenderState(D3DRS_FOGSTART, *((DWORD*) (&fogStart))) == D3D_OK");
    AssertDevice(_d3dDevice->SetRenderState(RenderState::FogEnd, FloatBits(1.0f)),
        "_d3dDevice->SetRenderState(D3DRS_FOGEND, *((DWORD*) (&fogEnd))) == D3D_OK");
    AssertDevice(_d3dDevice->SetRenderState(RenderState::FogTableMode, gfx::FogMode::Linear),
        "_d3dDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR) == D3D_OK");
    AssertDevice(_d3dDevice->SetRenderState(RenderState::FogColor, INITIAL_FOG_COLOR),
        "_d3dDevice->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_XRGB(1, 47, 141)) == D3D_OK");
    // Stage 0 modulates alpha from the start, as every texture binding leaves
    // it: untextured fills drawn before the first binding honour the alpha.
    _d3dDevice->SetTextureStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::Modulate);
    // The blend factors of the mode the device keeps (normal blending at
    // first): the device's own defaults (one, zero) would ignore every alpha
    // until the first SetBlendMode.
    SetBlendMode(_blendMode);
}

void RenderDevice::ResetAfterReset()
{
    // After a reset the device has lost its states and transforms. The states, the depth-stencil
    // surface and identity world, projection and texture transforms are set again.
    InitStates();
    AssertDevice(_d3dDevice->GetDepthStencilSurface(&_depthStencilSurface), "result == D3D_OK");
    _d3dDevice->SetTransform(gfx::TransformType::World, gfx::MatrixIdentity());
    _d3dDevice->SetTransform(gfx::TransformType::Projection, gfx::MatrixIdentity());
    _d3dDevice->SetTransform(gfx::TransformType::Texture0, gfx::MatrixIdentity());
}

bool RenderDevice::RestoreDevice()
{
    // A device never created, or already released, is not reset.
    if (!_deviceCreated || !_d3dDevice) {
        return false;
    }
    return ResetWithCurrentSettings();
}

bool RenderDevice::SetWindowed(bool windowed)
{
    // Stored first, so IsWindowed and IsWideScreen follow the choice even when there is no device
    // to reset.
    _windowed = windowed ? 1 : 0;
    if (!_d3dDevice) {
        return false;
    }
    return ResetWithCurrentSettings();
}

bool RenderDevice::ResetWithCurrentSettings()
{
    ReleaseRenderTargets();
    // Default-pool textures must be let go before a reset. The loop iterates over a copy, which
    // stays valid if Unload changes _dynamicTextures.
    for (DeviceTexture* texture : std::set<DeviceTexture*>(_dynamicTextures)) {
        texture->Unload();
    }
    _depthStencilSurface.reset();
    // The display is measured again, so a changed resolution gets a fitting back buffer.
    MeasureDisplay();
    platform::Size size = ChooseBackBufferSize();
    FillPresentParameters(_windowed, size.width, size.height);
    switch (_d3dDevice->Reset(_presentParameters)) {
    case gfx::Result::Ok:
        ResetAfterReset();
        return true;
    case gfx::Result::DeviceLost:
        // Lost again before the reset took: the next check tries once more.
        return false;
    case gfx::Result::OutOfVideoMemory:
        ReportError("Reset: Out of video memory!");
        return false;
    case gfx::Result::DriverInternalError:
        ReportError("Reset: Driver internal error!");
        return false;
    default:
        ReportError("Reset failed!");
        return false;
    }
}

bool RenderDevice::IsDeviceLost()
{
    if (!_d3dDevice) {
        return true;
    }
    // DeviceNotReset means the device can be reset now, and the frame is skipped only if restoring
    // fails. Any other result skips the frame.
    switch (_d3dDevice->TestCooperativeLevel()) {
    case gfx::Result::Ok:
        return false;
    case gfx::Result::DeviceNotReset:
        return !RestoreDevice();
    default:
        return true;
    }
}

void RenderDevice::Release()
{
    // Render targets and fonts are released before the device they were made on.
    ReleaseRenderTargets();
    ReleaseFonts();
    _depthStencilSurface.reset();
    _currentTexture.reset();
    _d3dDevice.reset();
    _deviceCreated = false;
}

void RenderDevice::BeginScene()
{
    // The stacks must be back at their base from the previous frame: one alpha entry and nothing
    // pushed.
    Assert(_alphaStack.size() == 1);
    Assert(_colorStack.size() == 0);
    Assert(_alphaUseStack.size() == 0);
    if (!Verify(_d3dDevice != NULL)) {
        return;
    }
    // Clears to opaque black, with the depth buffer cleared to 1.0.
    gfx::Result hr = _d3dDevice->Clear(gfx::ClearFlags::Target | gfx::ClearFlags::ZBuffer, 0xff000000, 1.0f, 0);
    Assert(SUCCEEDED(hr));
    hr = _d3dDevice->BeginScene();
    Assert(SUCCEEDED(hr));
}

bool RenderDevice::EndScene()
{
    Assert(_alphaStack.size() == 1);
    Assert(_colorStack.size() == 0);
    Assert(_alphaUseStack.size() == 0);
    Assert(_projectMatrixStack.size() == 0);
    if (!Verify(_d3dDevice != NULL)) {
        return false;
    }
    gfx::Result hr = _d3dDevice->EndScene();
    Assert(SUCCEEDED(hr));
    // Only Present's result decides whether the frame counts as shown; a failed EndScene just
    // trips the assertion.
    return _d3dDevice->Present() == gfx::Result::Ok;
}

void RenderDevice::Begin2D()
{
    Assert(!_isIn2DMode);
    if (!Verify(_d3dDevice != NULL)) {
        return;
    }
    // With w = 800, x = 0.5 maps to -1 and x = 800.5 maps to +1, while y = -0.5 maps to -1 and y =
    // 599.5 maps to +1. Depth becomes z / 2000 + 0.5.
    float w = GetLogicalWidth();
    Matrix projection{};
    projection._11 = 2.0f / w;
    projection._22 = 2.0f / 600.0f;
    projection._33 = 1.0f / 2000.0f;
    projection._41 = -801.0f / w;
    projection._42 = -599.0f / 600.0f;
    projection._43 = 0.5f;
    projection._44 = 1.0f;
    _d3dDevice->SetTransform(gfx::TransformType::Projection, projection);
    _d3dDevice->SetTransform(gfx::TransformType::World, gfx::MatrixIdentity());
    _d3dDevice->SetTransform(gfx::TransformType::View, gfx::MatrixIdentity());
    _isIn2DMode = true;
}

void RenderDevice::End2D()
{
    Assert(_isIn2DMode);
    _isIn2DMode = false;
    // Bars are drawn only on a wide screen with a device; the 2D flag is cleared either way.
    if (!IsWideScreen() || !_d3dDevice) {
        return;
    }
    // c is the width beyond the 800-unit area on each side: 1920 x 1080 gives (1066 - 800) / 2 =
    // 133.
    int c = static_cast<int>(GetLogicalWidth() - 800.0f) / 2;
    UnbindTexture();
    PushColor(Color(0, 0, 0, 255));
    // The black rectangles cover x from -c - 1 to 0 and from 800 to 801 + c, each c + 1 units
    // wide. They are drawn untextured, and the current texture is bound again afterwards.
    DrawRect(-c - 1, 0, c + 1, 600);
    DrawRect(800, 0, c + 1, 600);
    PopColor();
    RebindCurrentTexture();
}

void RenderDevice::EnableAlphaBlend(bool on)
{
    // The flag is stored even without a device, when no device state is set.
    _alphaBlending = on;
    if (_d3dDevice) {
        _d3dDevice->SetRenderState(gfx::RenderState::AlphaBlendEnable, on ? 1 : 0);
    }
}

void RenderDevice::EnableFog(bool on)
{
    _fog = on;
    if (_d3dDevice) {
        _d3dDevice->SetRenderState(gfx::RenderState::FogEnable, on ? 1 : 0);
    }
}

void RenderDevice::SetFogColor(const Color& color)
{
    if (!Verify(_d3dDevice != NULL)) {
        return;
    }
    AssertDevice(_d3dDevice->SetRenderState(gfx::RenderState::FogColor, gfx::MakeArgb(color.a, color.r, color.g, color.b)),
        "_d3dDevice->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_ARGB(color.alpha, color.red, color.green, color.blue)) == "
        "D3D_OK");
}

Color RenderDevice::GetFogColor() const
{
    std::uint32_t dw = 0;
    if (!Verify(_d3dDevice != NULL)) {
        return Color();
    }
    AssertDevice(_d3dDevice->GetRenderState(gfx::RenderState::FogColor, &dw),
        "_d3dDevice->GetRenderState(D3DRS_FOGCOLOR, &dw) == D3D_OK");
    // The state holds ARGB with alpha in the top byte, split here into red, green, blue and alpha.
    // The initial fog colour gives (1, 47, 141, 255).
    return Color(static_cast<std::uint8_t>(dw >> 16), static_cast<std::uint8_t>(dw >> 8),
        static_cast<std::uint8_t>(dw), static_cast<std::uint8_t>(dw >> 24));
}

void RenderDevice::EnableDepth(bool on)
{
    if (_d3dDevice) {
        _d3dDevice->SetRenderState(gfx::RenderState::ZEnable, on ? 1 : 0);
        _d3dDevice->SetRenderState(gfx::RenderState::ZWriteEnable, on ? 1 : 0);
    }
}

void RenderDevice::SetCulling(bool on)
{
    if (_d3dDevice) {
        // Turning culling on removes clockwise-wound triangles; off removes none.
        _d3dDevice->SetRenderState(gfx::RenderState::CullMode, on ? gfx::Cull::Clockwise : gfx::Cull::None);
    }
}

void RenderDevice::SetBlendMode(int mode)
{
    // Stored before the device check, so InitStates applies it to a new device. Mode 0 gives src *
    // alpha + dst * (1 - alpha), mode 1 multiplies the destination by the source colour, and mode
    // 2 adds src * alpha to the destination.
    _blendMode = mode;
    if (!_d3dDevice) {
        return;
    }
    std::uint32_t source = 0, destination = 0;
    switch (mode) {
    case 0:
        source = gfx::Blend::SrcAlpha;
        destination = gfx::Blend::InvSrcAlpha;
        break;
    case 1:
        source = gfx::Blend::DestColor;
        destination = gfx::Blend::Zero;
        break;
    case 2:
        source = gfx::Blend::SrcAlpha;
        destination = gfx::Blend::One;
        break;
    default:
        return;
    }
    _d3dDevice->SetRenderState(gfx::RenderState::SrcBlend, source);
    _d3dDevice->SetRenderState(gfx::RenderState::DestBlend, destination);
}

} // namespace Render
