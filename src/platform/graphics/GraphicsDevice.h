#pragma once

#include "platform/Video.h"
#include "platform/graphics/GraphicsTypes.h"

#include <memory>
#include <string>
#include <vector>

// The graphics device interface of the platform layer. Everything above the
// platform draws through it and never through the graphics library itself,
// so that the conventions below are converted in one place:
// - matrices are row-vector matrices (p * World * View * Projection);
// - pixel centres lie on integer coordinates, and surface coordinates start
//   at the top-left pixel;
// - clip depth runs from 0 to 1, and fog is computed on that device depth;
// - sampler states (addressing, filtering) belong to the texture stage and
//   apply to whatever texture is bound when a draw is made;
// - a stage without a texture reads opaque white.
namespace platform::gfx {

// A texture of one level in A8R8G8B8 or X8R8G8B8. Rows are stored first row
// first: texture coordinate v = 0 addresses the first row.
class Texture {
public:
    virtual ~Texture() = default;
    virtual SurfaceDesc GetDesc() const = 0;
    virtual int GetLevelCount() const = 0;
    // Level 0 only. The locked memory holds the current texels (B, G, R, A
    // bytes per texel), but after a discarding lock, whose caller writes every
    // texel; unlocking uploads what was written unless the lock was
    // read-only. A render target reads back its rendered pixels.
    virtual Result LockRect(int level, LockedRect* locked, std::uint32_t flags) = 0;
    virtual Result UnlockRect(int level) = 0;
    // Replaces every texel of level 0 with rows of the caller's memory (B, G,
    // R, A bytes per texel, first row first, pitch bytes from one row to the
    // next), as a discarding lock that copied them would, but without taking
    // a buffer of its own: a picture just decoded goes to the driver as it
    // lies.
    virtual Result WriteTexels(const void* texels, int pitch) = 0;
};

class VertexBuffer {
public:
    virtual ~VertexBuffer() = default;
    virtual int GetLength() const = 0; // bytes
    virtual Result Lock(int offset, int size, void** data, std::uint32_t flags) = 0;
    virtual Result Unlock() = 0;
};

// A depth buffer or the colour buffer of a target; only described.
class Surface {
public:
    virtual ~Surface() = default;
    virtual SurfaceDesc GetDesc() const = 0;
};

class Device {
public:
    virtual ~Device() = default;

    // Loss and reset. Reset recreates the back buffer by the parameters,
    // drops the objects of the default pool and returns every state to its
    // default.
    virtual Result TestCooperativeLevel() = 0;
    virtual Result Reset(const PresentParameters& parameters) = 0;
    virtual const PresentParameters& GetPresentParameters() const = 0;

    virtual Result GetDeviceCaps(Caps* caps) const = 0;
    virtual Result GetDisplayMode(DisplayMode* mode) const = 0;
    virtual std::uint64_t GetAvailableTextureMem() const = 0;
    virtual Result GetDepthStencilSurface(std::shared_ptr<Surface>* surface) = 0;

    // The frame.
    virtual Result Clear(std::uint32_t flags, ArgbColor color, float z, std::uint32_t stencil) = 0;
    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    // Shows the back buffer in the window; its content stays readable through
    // ReadPresentedPixels until the next present.
    virtual Result Present() = 0;

    virtual Result SetViewport(const Viewport& viewport) = 0;
    virtual Result GetViewport(Viewport* viewport) const = 0;

    // Transforms; MultiplyTransform sets m * current.
    virtual Result SetTransform(TransformType type, const Matrix& m) = 0;
    virtual Result GetTransform(TransformType type, Matrix* m) const = 0;
    virtual Result MultiplyTransform(TransformType type, const Matrix& m) = 0;

    virtual Result SetRenderState(RenderState state, std::uint32_t value) = 0;
    virtual Result GetRenderState(RenderState state, std::uint32_t* value) const = 0;

    // User clip planes in world space: a point p is kept where
    // a x + b y + c z + d >= 0 for every enabled plane.
    virtual Result SetClipPlane(int index, const float plane[4]) = 0;
    virtual Result GetClipPlane(int index, float plane[4]) const = 0;

    // Stage 0 only.
    virtual Result SetTexture(int stage, const std::shared_ptr<Texture>& texture) = 0;
    virtual std::shared_ptr<Texture> GetTexture(int stage) const = 0;
    virtual Result SetTextureStageState(int stage, StageState state, std::uint32_t value) = 0;
    virtual Result GetTextureStageState(int stage, StageState state, std::uint32_t* value) const = 0;

    // Levels 0 asks for a full chain; one level is made and used.
    virtual Result CreateTexture(int width, int height, int levels, std::uint32_t usage, Format format, Pool pool,
        std::shared_ptr<Texture>* texture) = 0;
    virtual Result CreateVertexBuffer(int length, std::uint32_t usage, std::uint32_t vertexFormat, Pool pool,
        std::shared_ptr<VertexBuffer>* buffer) = 0;

    // Render targets: a texture made with Usage::RenderTarget, or null for
    // the back buffer. Setting a target sets the viewport to all of it.
    virtual Result SetRenderTarget(const std::shared_ptr<Texture>& target) = 0;
    virtual std::shared_ptr<Texture> GetRenderTarget() const = 0;

    // Drawing in the one vertex format.
    virtual Result SetVertexShader(std::uint32_t vertexFormat) = 0;
    virtual Result SetStreamSource(int stream, const std::shared_ptr<VertexBuffer>& buffer, int stride) = 0;
    virtual Result DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) = 0;
    virtual Result DrawPrimitiveUP(PrimitiveType type, int primitiveCount, const void* vertices, int stride) = 0;

    // The pixels of a render target of the current target's size onto the
    // current target, one for one (its depth too when it was written).
    virtual Result CopyTarget(const std::shared_ptr<Texture>& source) = 0;

    // Draws and clears made between these two calls do not reach the
    // driver: what they would draw (vertices, states, textures and what each
    // texture holds) is summed into a signature, which two runs of the same
    // draws give alike. A render target drawn once can so be told whether
    // it still holds what its draws make.
    virtual void BeginSignature() = 0;
    virtual std::uint64_t EndSignature() = 0;

    // Pixels as ARGB values, row by row from the top, of the current target
    // or of the frame shown by the last present.
    virtual Result ReadPixels(const PixelRect& rect, std::vector<ArgbColor>* pixels) = 0;
    virtual Result ReadPresentedPixels(const PixelRect& rect, std::vector<ArgbColor>* pixels) = 0;
    // The same into memory the caller keeps for (right - left) x (bottom -
    // top) pixels, from the top row or, with bottomRowFirst, from the bottom
    // row: a large read needs no fresh memory and no pass of its own to turn
    // it over.
    virtual Result ReadPresentedPixelsInto(const PixelRect& rect, ArgbColor* pixels, bool bottomRowFirst) = 0;

    // Support for tests and measurements.
    // Loses the device as a driver would: resettable or not yet.
    virtual void SimulateDeviceLoss(bool canReset) = 0;
    // Ends a simulated loss that could not be reset yet (it becomes resettable).
    virtual void SimulateDeviceRegained() = 0;
    // The next Reset fails with this result.
    virtual void SimulateResetFailure(Result result) = 0;
    // Consecutive immediate draws that share all state are merged into one
    // call to the driver; switched off, every draw is one call.
    virtual void SetDrawMerging(bool enabled) = 0;
    virtual DeviceStats GetStats() const = 0;
    virtual void ResetStats() = 0;
    // Waits until everything sent has been drawn.
    virtual void Finish() = 0;
};

// The entry point of the layer: the display and device creation.
class GraphicsSystem {
public:
    virtual ~GraphicsSystem() = default;

    // The desktop mode of the default display.
    virtual Result GetAdapterDisplayMode(DisplayMode* mode) const = 0;
    virtual Result CheckDeviceMultiSampleType(Format format, bool windowed, std::uint32_t samples) const = 0;
    // The size of the display the window is on (0 x 0 when unknown).
    virtual Size MeasureDisplay(const GameWindow* window) const = 0;
    // Creates the device on the window, whose GL context must be current.
    // On failure *device stays null and *error says why.
    virtual Result CreateDevice(GameWindow* window, const PresentParameters& parameters,
        std::unique_ptr<Device>* device, std::string* error) = 0;

    // Makes every later display measurement answer this size (tests of wide
    // displays); 0 x 0 measures the real display again.
    virtual void OverrideDisplaySize(int width, int height) = 0;
    // Makes every later full-screen device creation fail as on a display
    // that cannot show one (tests of the windowed fallback).
    virtual void RefuseFullScreen(bool refuse) = 0;
};

// The OpenGL 2.1 implementation.
std::unique_ptr<GraphicsSystem> CreateGraphicsSystem();

// Where a present puts a back buffer of width x height in a drawable of the
// given size: scaled to fit with its aspect kept and centred between black
// bars; drawable pixels, y down.
PixelRect FitPresentedPicture(Size drawable, int width, int height);

} // namespace platform::gfx
