#pragma once

#include <cstdint>

// Values of the graphics device interface. They keep the meaning (and the
// numeric codes) of the fixed-function device the game was designed for:
// row-vector matrices, pixel centres on integer coordinates, clip depth from 0
// to 1, ARGB colours, and render and texture-stage states set one by one.
namespace platform::gfx {

enum class Result {
    Ok = 0,
    DeviceLost,          // the device is lost and cannot be reset yet
    DeviceNotReset,      // the device is lost and can be reset now
    InvalidCall,
    OutOfVideoMemory,
    DriverInternalError,
    NotAvailable,        // the driver lacks something the device needs
};

inline bool Succeeded(Result result) { return result == Result::Ok; }

// Colours are 32-bit ARGB values (alpha in the top byte).
using ArgbColor = std::uint32_t;

constexpr ArgbColor MakeArgb(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}

enum class Format { Unknown, X8R8G8B8, A8R8G8B8, D16 };

enum class Pool {
    Default, // lost with the device: dropped on reset
    Managed, // kept across a reset
};

struct Usage {
    enum : std::uint32_t { None = 0, RenderTarget = 0x1, Dynamic = 0x200 };
};

struct LockFlags {
    enum : std::uint32_t { None = 0, ReadOnly = 0x10, Discard = 0x2000 };
};

struct ClearFlags {
    enum : std::uint32_t { Target = 0x1, ZBuffer = 0x2, Stencil = 0x4 };
};

enum class PrimitiveType { PointList = 1, LineList, LineStrip, TriangleList, TriangleStrip, TriangleFan };

enum class TransformType { World, View, Projection, Texture0 };

enum class RenderState {
    ZEnable,
    ZWriteEnable,
    ZFunc,
    AlphaTestEnable,
    AlphaRef,
    AlphaFunc,
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    CullMode,
    Lighting,
    Wrap0,
    FogEnable,
    FogColor,
    FogTableMode,
    FogStart, // float passed as its bits
    FogEnd,   // float passed as its bits
    ClipPlaneEnable,
    Count
};

struct Blend {
    enum : std::uint32_t {
        Zero = 1, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor, InvDestColor
    };
};

struct Cull {
    enum : std::uint32_t { None = 1, Clockwise = 2, CounterClockwise = 3 };
};

struct Compare {
    enum : std::uint32_t { Never = 1, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
};

struct FogMode {
    enum : std::uint32_t { None = 0, Exp, Exp2, Linear };
};

enum class StageState {
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    AddressU,
    AddressV,
    MagFilter,
    MinFilter,
    MipFilter,
    TextureTransformFlags,
    Count
};

struct TextureOp {
    enum : std::uint32_t { Disable = 1, SelectArg1, SelectArg2, Modulate, Modulate2x, Modulate4x, Add };
};

struct TextureArg {
    enum : std::uint32_t { Diffuse = 0, Current = 1, Texture = 2 };
};

struct TextureAddress {
    enum : std::uint32_t { Wrap = 1, Mirror = 2, Clamp = 3 };
};

struct TextureFilter {
    enum : std::uint32_t { None = 0, Point = 1, Linear = 2 };
};

struct TextureTransform {
    enum : std::uint32_t { Disable = 0, Count1, Count2, Count3, Count4 };
};

// The one vertex format: position, diffuse colour, one pair of texture
// coordinates (24 bytes).
constexpr std::uint32_t FVF_XYZ = 0x002;
constexpr std::uint32_t FVF_DIFFUSE = 0x040;
constexpr std::uint32_t FVF_TEX1 = 0x100;
constexpr std::uint32_t VERTEX_FORMAT = FVF_XYZ | FVF_DIFFUSE | FVF_TEX1;

struct Vertex {
    float x, y, z;
    ArgbColor color;
    float u, v;
};
static_assert(sizeof(Vertex) == 24, "the vertex format is 24 bytes");

struct Vector3 {
    float x, y, z;
};

// Row-vector convention: a point p is transformed as p * M, the translation
// sits in _41, _42, _43.
struct Matrix {
    float _11, _12, _13, _14;
    float _21, _22, _23, _24;
    float _31, _32, _33, _34;
    float _41, _42, _43, _44;

    float* Data() { return &_11; }
    const float* Data() const { return &_11; }
    float& At(int row, int column) { return Data()[row * 4 + column]; }
    float At(int row, int column) const { return Data()[row * 4 + column]; }
};
static_assert(sizeof(Matrix) == 16 * sizeof(float), "a matrix is 16 packed floats");

bool operator==(const Matrix& a, const Matrix& b);
inline bool operator!=(const Matrix& a, const Matrix& b) { return !(a == b); }

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    Format format = Format::X8R8G8B8;
};

struct MultiSample {
    enum : std::uint32_t { None = 0 };
};

struct SwapEffect {
    enum : std::uint32_t { Discard = 1, Flip = 2, Copy = 3 };
};

struct PresentInterval {
    enum : std::uint32_t { Default = 0, One = 1, Immediate = 0x80000000u };
};

struct PresentParameters {
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    Format backBufferFormat = Format::X8R8G8B8;
    int backBufferCount = 0;
    std::uint32_t multiSampleType = MultiSample::None;
    std::uint32_t swapEffect = SwapEffect::Discard;
    bool windowed = true;
    bool enableAutoDepthStencil = true;
    Format autoDepthStencilFormat = Format::D16;
    std::uint32_t flags = 0;
    int fullScreenRefreshRate = 0;
    std::uint32_t presentationInterval = PresentInterval::Default;
};

struct TextureCaps {
    enum : std::uint32_t { Pow2 = 0x2, NonPow2Conditional = 0x100 };
};

struct Caps2 {
    enum : std::uint32_t { DynamicTextures = 0x20000000 };
};

struct Caps {
    std::uint32_t textureCaps = 0;
    std::uint32_t caps2 = 0;
    int maxTextureWidth = 0;
    int maxTextureHeight = 0;
    int maxUserClipPlanes = 0;
};

struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

struct SurfaceDesc {
    Format format = Format::Unknown;
    std::uint32_t usage = Usage::None;
    Pool pool = Pool::Managed;
    int width = 0;
    int height = 0;
};

struct LockedRect {
    int pitch = 0;
    void* bits = nullptr;
};

// A rectangle in surface coordinates: (0, 0) is the top-left pixel; right and
// bottom are excluded.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// What the device did since the counters were last reset; the batching of
// immediate draws is judged by it.
struct DeviceStats {
    long long drawCalls = 0;     // draw calls handed to the driver
    long long primitiveCalls = 0; // draw operations asked of the device
    long long frames = 0;        // presents
    // Distinct textures the draw calls of each presented frame drew with,
    // summed over the frames.
    long long textures = 0;
    // Pixels copied whole from buffer to buffer: the present's copy to the
    // window, and a shown picture kept aside before a partial change.
    long long copiedPixels = 0;
    // Pixels of colour that clears filled.
    long long clearedPixels = 0;
    // Shader programs built: each is a compile in the driver, and a software
    // driver compiles more code for every set of states it is drawn with.
    long long programs = 0;
};

} // namespace platform::gfx
