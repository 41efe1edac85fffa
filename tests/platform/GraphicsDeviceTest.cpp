#include "platform/GL.h"
#include "platform/Video.h"
#include "platform/graphics/GlDevice.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/MatrixMath.h"

#include "HiddenWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gfx = platform::gfx;

namespace {

constexpr gfx::ArgbColor BLACK = 0xFF000000;
constexpr gfx::ArgbColor WHITE = 0xFFFFFFFF;
constexpr gfx::ArgbColor RED = 0xFFFF0000;
constexpr gfx::ArgbColor GREEN = 0xFF00FF00;
constexpr gfx::ArgbColor BLUE = 0xFF0000FF;

gfx::Vertex V(float x, float y, gfx::ArgbColor color, float u = 0, float v = 0)
{
    return gfx::Vertex{x, y, 0.5f, color, u, v};
}

// The device on a hidden window, with a projection that maps surface
// coordinates (x right, y down, pixel centres on integers) to clip space.
class GraphicsDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        _window = testing_support::OpenHiddenWindow(&error);
        ASSERT_TRUE(_window) << error;
        _system = gfx::CreateGraphicsSystem();
        ASSERT_EQ(_system->CreateDevice(_window.get(), Parameters(W, H), &_device, &error), gfx::Result::Ok) << error;
        SetPixelProjection();
    }

    void TearDown() override
    {
        _device.reset();
        _window.reset();
        platform::ShutdownVideo();
    }

    static gfx::PresentParameters Parameters(int width, int height)
    {
        gfx::PresentParameters p;
        p.backBufferWidth = width;
        p.backBufferHeight = height;
        return p;
    }

    void SetPixelProjection()
    {
        gfx::Matrix projection = gfx::MatrixIdentity();
        projection._11 = 2.0f / W;
        projection._22 = -2.0f / H;
        projection._41 = -1.0f;
        projection._42 = 1.0f;
        _device->SetTransform(gfx::TransformType::Projection, projection);
        _device->SetRenderState(gfx::RenderState::CullMode, gfx::Cull::None);
        _device->SetRenderState(gfx::RenderState::ZEnable, 0);
    }

    // An axis-aligned rectangle in surface coordinates as a strip.
    void Quad(float x0, float y0, float x1, float y1, gfx::ArgbColor color, float u0 = 0, float u1 = 1)
    {
        gfx::Vertex v[4] = {V(x0, y0, color, u0, 0), V(x1, y0, color, u1, 0), V(x0, y1, color, u0, 1),
            V(x1, y1, color, u1, 1)};
        ASSERT_EQ(_device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, v, sizeof(gfx::Vertex)),
            gfx::Result::Ok);
    }

    std::vector<gfx::ArgbColor> Frame()
    {
        std::vector<gfx::ArgbColor> pixels;
        EXPECT_EQ(_device->ReadPixels(gfx::PixelRect{0, 0, W, H}, &pixels), gfx::Result::Ok);
        return pixels;
    }

    gfx::ArgbColor Pixel(int x, int y)
    {
        std::vector<gfx::ArgbColor> pixels;
        EXPECT_EQ(_device->ReadPixels(gfx::PixelRect{x, y, x + 1, y + 1}, &pixels), gfx::Result::Ok);
        return pixels.empty() ? 0 : pixels[0];
    }

    void Clear(gfx::ArgbColor color) { _device->Clear(gfx::ClearFlags::Target | gfx::ClearFlags::ZBuffer, color, 1, 0); }

    std::shared_ptr<gfx::Texture> MakeTexture(int width, int height, const std::vector<gfx::ArgbColor>& texels,
        gfx::Pool pool = gfx::Pool::Managed)
    {
        std::shared_ptr<gfx::Texture> texture;
        EXPECT_EQ(_device->CreateTexture(width, height, 1, 0, gfx::Format::A8R8G8B8, pool, &texture), gfx::Result::Ok);
        gfx::LockedRect locked;
        EXPECT_EQ(texture->LockRect(0, &locked, 0), gfx::Result::Ok);
        for (int row = 0; row < height; ++row) {
            std::memcpy(static_cast<char*>(locked.bits) + row * locked.pitch, &texels[row * width], width * 4);
        }
        EXPECT_EQ(texture->UnlockRect(0), gfx::Result::Ok);
        return texture;
    }

    static constexpr int W = 64;
    static constexpr int H = 48;
    std::unique_ptr<platform::GameWindow> _window;
    std::unique_ptr<gfx::GraphicsSystem> _system;
    std::unique_ptr<gfx::Device> _device;
};

TEST(GraphicsSystemTest, CreationWithoutWindowFailsWithReason)
{
    auto system = gfx::CreateGraphicsSystem();
    std::unique_ptr<gfx::Device> device;
    std::string error;
    gfx::PresentParameters parameters;
    parameters.backBufferWidth = 800;
    parameters.backBufferHeight = 600;
    EXPECT_EQ(system->CreateDevice(nullptr, parameters, &device, &error), gfx::Result::InvalidCall);
    EXPECT_FALSE(device);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(gfx::GetErrorString(gfx::Result::InvalidCall).empty());
}

TEST(MatrixMathTest, RowVectorConventions)
{
    float out[4];
    // Rotation by +90 degrees about z turns x into y.
    gfx::TransformPoint(gfx::MatrixRotationAxis(gfx::Vector3{0, 0, 2}, 3.14159265f / 2), 1, 0, 0, out);
    EXPECT_NEAR(out[0], 0, 1e-6);
    EXPECT_NEAR(out[1], 1, 1e-6);
    // a * b applies a first: scale then translate.
    gfx::Matrix m = gfx::MatrixMultiply(gfx::MatrixScaling(2, 2, 2), gfx::MatrixTranslation(10, 0, 0));
    gfx::TransformPoint(m, 1, 1, 0, out);
    EXPECT_FLOAT_EQ(out[0], 12);
    EXPECT_FLOAT_EQ(out[1], 2);
    // Reflection in the plane x = 1.
    gfx::TransformPoint(gfx::MatrixReflect(2, 0, 0, -2), 3, 5, 0, out);
    EXPECT_FLOAT_EQ(out[0], -1);
    EXPECT_FLOAT_EQ(out[1], 5);
    gfx::Matrix inverse;
    ASSERT_TRUE(gfx::MatrixInverse(m, &inverse));
    gfx::Matrix product = gfx::MatrixMultiply(m, inverse);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(product.Data()[i], gfx::MatrixIdentity().Data()[i], 1e-6);
    }
    EXPECT_FALSE(gfx::MatrixInverse(gfx::MatrixScaling(0, 1, 1), &inverse));
}

// Pixel centres are on integers: a rectangle from 9.5 to 19.5 covers exactly
// the pixels 10 to 19, and surface row 0 is the top row.
TEST_F(GraphicsDeviceTest, PixelCentresLieOnIntegers)
{
    Clear(BLACK);
    Quad(9.5f, 4.5f, 19.5f, 6.5f, RED);
    EXPECT_EQ(Pixel(10, 5), RED);
    EXPECT_EQ(Pixel(19, 6), RED);
    EXPECT_EQ(Pixel(9, 5), BLACK);
    EXPECT_EQ(Pixel(20, 5), BLACK);
    EXPECT_EQ(Pixel(10, 4), BLACK);
    EXPECT_EQ(Pixel(10, 7), BLACK);
}

TEST_F(GraphicsDeviceTest, UntexturedStageReadsWhiteAndStageOpsApply)
{
    Clear(BLACK);
    Quad(0, 0, 10, 10, 0xFF804020); // modulate with no texture: the diffuse colour
    EXPECT_EQ(Pixel(5, 5), 0xFF804020u);

    auto texture = MakeTexture(1, 1, {0xFF102030});
    _device->SetTexture(0, texture);
    _device->SetTextureStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::Add);
    Quad(10, 0, 20, 10, 0xFF010101);
    EXPECT_EQ(Pixel(15, 5), 0xFF112131u);
    _device->SetTextureStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::SelectArg2);
    Quad(20, 0, 30, 10, 0xFF00FF00);
    EXPECT_EQ(Pixel(25, 5), GREEN);
}

// Each program a draw needs is a compile in the driver, at start-up too: the
// texture transform makes none for draws without a texture, which never
// read their coordinates, and it still moves the coordinates of a texture.
TEST_F(GraphicsDeviceTest, TheTextureTransformMakesNoProgramForUntexturedDraws)
{
    Clear(BLACK);
    gfx::Matrix halve = gfx::MatrixIdentity();
    halve._11 = 0.5f;
    _device->SetTransform(gfx::TransformType::Texture0, halve);
    _device->ResetStats();
    _device->SetTextureStageState(0, gfx::StageState::TextureTransformFlags, gfx::TextureTransform::Count2);
    Quad(0, 0, 10, 10, 0xFF804020);
    _device->SetTextureStageState(0, gfx::StageState::TextureTransformFlags, gfx::TextureTransform::Disable);
    Quad(10, 0, 20, 10, 0xFF804020);
    EXPECT_EQ(Pixel(5, 5), 0xFF804020u);
    EXPECT_EQ(Pixel(15, 5), 0xFF804020u);
    EXPECT_EQ(_device->GetStats().programs, 1);

    // Texels red then green: the halved coordinates reach only the red one.
    _device->SetTexture(0, MakeTexture(2, 1, {RED, GREEN}));
    _device->SetTextureStageState(0, gfx::StageState::MagFilter, gfx::TextureFilter::Point);
    _device->SetTextureStageState(0, gfx::StageState::TextureTransformFlags, gfx::TextureTransform::Count2);
    Quad(20, 0, 40, 10, WHITE);
    EXPECT_EQ(Pixel(38, 5), RED);
    _device->SetTextureStageState(0, gfx::StageState::TextureTransformFlags, gfx::TextureTransform::Disable);
    Quad(20, 10, 40, 20, WHITE);
    EXPECT_EQ(Pixel(38, 15), GREEN);
}

TEST_F(GraphicsDeviceTest, AlphaTestComparesWithTheReferenceByte)
{
    struct Case {
        std::uint32_t func;
        bool keeps100, keeps128, keeps200;
    } cases[] = {
        {gfx::Compare::Greater, false, false, true},
        {gfx::Compare::GreaterEqual, false, true, true},
        {gfx::Compare::Less, true, false, false},
        {gfx::Compare::Equal, false, true, false},
        {gfx::Compare::Never, false, false, false},
        {gfx::Compare::Always, true, true, true},
    };
    _device->SetRenderState(gfx::RenderState::AlphaTestEnable, 1);
    _device->SetRenderState(gfx::RenderState::AlphaRef, 128);
    _device->SetTextureStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::Modulate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.func);
        Clear(BLACK);
        _device->SetRenderState(gfx::RenderState::AlphaFunc, c.func);
        Quad(0, 0, 10, 10, 0x64FF0000);  // alpha 100
        Quad(10, 0, 20, 10, 0x80FF0000); // alpha 128
        Quad(20, 0, 30, 10, 0xC8FF0000); // alpha 200
        EXPECT_EQ(Pixel(5, 5) != BLACK, c.keeps100);
        EXPECT_EQ(Pixel(15, 5) != BLACK, c.keeps128);
        EXPECT_EQ(Pixel(25, 5) != BLACK, c.keeps200);
    }
    // Switched off, nothing is tested.
    _device->SetRenderState(gfx::RenderState::AlphaTestEnable, 0);
    _device->SetRenderState(gfx::RenderState::AlphaFunc, gfx::Compare::Never);
    Quad(30, 0, 40, 10, 0x64FF0000);
    EXPECT_NE(Pixel(35, 5), BLACK);
}

// Addressing and filtering are the stage's: changing them changes how the
// bound texture is sampled, without touching the texture.
TEST_F(GraphicsDeviceTest, SamplerStateBelongsToTheStage)
{
    Clear(BLACK);
    auto texture = MakeTexture(2, 1, {BLACK, WHITE});
    _device->SetTexture(0, texture);
    Quad(0, 0, 40, 4, WHITE);
    EXPECT_EQ(Pixel(15, 1), BLACK); // point sampling: a hard edge in the middle
    EXPECT_EQ(Pixel(25, 1), WHITE);
    _device->SetTextureStageState(0, gfx::StageState::MagFilter, gfx::TextureFilter::Linear);
    Quad(0, 10, 40, 14, WHITE);
    gfx::ArgbColor between = Pixel(20, 11);
    EXPECT_GT(between & 0xFF, 0x40u);
    EXPECT_LT(between & 0xFF, 0xC0u);
    // Wrapping repeats the texture, clamping stretches its edge texel.
    _device->SetTextureStageState(0, gfx::StageState::MagFilter, gfx::TextureFilter::Point);
    Quad(0, 20, 40, 24, WHITE, 0, 2);
    EXPECT_EQ(Pixel(25, 21), BLACK);
    _device->SetTextureStageState(0, gfx::StageState::AddressU, gfx::TextureAddress::Clamp);
    Quad(0, 30, 40, 34, WHITE, 0, 2);
    EXPECT_EQ(Pixel(25, 31), WHITE);
}

TEST_F(GraphicsDeviceTest, ConsecutiveDrawsWithTheSameStateAreMerged)
{
    Clear(BLACK);
    _device->ResetStats();
    for (int i = 0; i < 10; ++i) {
        Quad(i * 4.0f, 0, i * 4.0f + 2, 2, RED);
    }
    _device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1); // a change sends what was gathered
    Quad(0, 10, 2, 12, GREEN);
    _device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1); // setting the same value is no change
    Quad(4, 10, 6, 12, GREEN);
    _device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 0); // nor is a change undone before the next draw
    _device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    Quad(8, 10, 10, 12, GREEN);
    EXPECT_EQ(Pixel(37, 1), RED);
    gfx::DeviceStats merged = _device->GetStats();
    EXPECT_EQ(merged.primitiveCalls, 13);
    EXPECT_EQ(merged.drawCalls, 2);

    _device->SetDrawMerging(false);
    _device->ResetStats();
    for (int i = 0; i < 10; ++i) {
        Quad(i * 4.0f, 20, i * 4.0f + 2, 22, RED);
    }
    EXPECT_EQ(_device->GetStats().drawCalls, 10);
    EXPECT_EQ(Pixel(37, 21), RED);
}

// Overlapping squares, each with its own world transform and fog colour
// (the fog halves every colour), the later ones on top.
void DrawFoggedSquares(gfx::Device& device, gfx::ArgbColor colour)
{
    const float fogEnd = 1.0f;
    std::uint32_t fogEndBits;
    std::memcpy(&fogEndBits, &fogEnd, sizeof fogEndBits);
    device.SetRenderState(gfx::RenderState::FogEnable, 1);
    device.SetRenderState(gfx::RenderState::FogTableMode, gfx::FogMode::Linear);
    device.SetRenderState(gfx::RenderState::FogEnd, fogEndBits);
    const gfx::ArgbColor fogColours[] = {RED, GREEN, 0xFF0000FF};
    for (int i = 0; i < 6; ++i) {
        device.SetTransform(gfx::TransformType::World, gfx::MatrixTranslation(8.0f * i, 2.0f * i, 0));
        device.SetRenderState(gfx::RenderState::FogColor, fogColours[i % 3]);
        gfx::Vertex v[4] = {V(0, 0, colour), V(10, 0, colour), V(0, 10, colour), V(10, 10, colour)};
        device.DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, v, sizeof(gfx::Vertex));
    }
    device.SetTransform(gfx::TransformType::World, gfx::MatrixIdentity());
    device.SetRenderState(gfx::RenderState::FogEnable, 0);
}

// The world transform and the fog colour are each draw's own: draws that
// differ only in them share one call, and look as when drawn one by one.
TEST_F(GraphicsDeviceTest, DrawsWithTheirOwnTransformAndFogColourShareACall)
{
    const float keepLeftOf44[4] = {-1, 0, 0, 44}; // in world space, whatever each draw's transform
    _device->SetClipPlane(0, keepLeftOf44);
    for (std::uint32_t planes : {0u, 1u}) {
        SCOPED_TRACE(planes);
        _device->SetRenderState(gfx::RenderState::ClipPlaneEnable, planes);
        Clear(BLACK);
        _device->SetDrawMerging(false);
        DrawFoggedSquares(*_device, WHITE);
        const std::vector<gfx::ArgbColor> oneByOne = Frame();

        Clear(BLACK);
        _device->SetDrawMerging(true);
        _device->ResetStats();
        DrawFoggedSquares(*_device, WHITE);
        const std::vector<gfx::ArgbColor> merged = Frame();
        EXPECT_EQ(_device->GetStats().drawCalls, 1);
        EXPECT_TRUE(merged == oneByOne);
        for (int i = 0; i < 4; ++i) {
            // Where square i + 1 covers square i it shows, in its own fog.
            EXPECT_EQ(Pixel(8 * i + 9, 2 * i + 5), Pixel(8 * i + 12, 2 * i + 5)) << i;
            EXPECT_NE(Pixel(8 * i + 9, 2 * i + 5), Pixel(8 * i + 4, 2 * i + 5)) << i;
        }
        EXPECT_NEAR(static_cast<int>(Pixel(4, 5) >> 16 & 0xFF), 255, 1); // white half fogged red
        EXPECT_NEAR(static_cast<int>(Pixel(4, 5) & 0xFF), 128, 1);
        EXPECT_EQ(Pixel(45, 15) == BLACK, planes == 1u);
    }
}

// More transforms than one call carries: the draws go in as few calls as
// the slots allow, each in its place.
TEST_F(GraphicsDeviceTest, ManyTransformsTakeAsFewCallsAsTheSlotsAllow)
{
    const int slots = dynamic_cast<gfx::GlDevice&>(*_device).GetSlotCount();
    const int count = 300;
    Clear(BLACK);
    _device->ResetStats();
    for (int i = 0; i < count; ++i) {
        _device->SetTransform(gfx::TransformType::World, gfx::MatrixTranslation(i % 60, i / 60, 0));
        const gfx::ArgbColor colour = 0xFF000000u | static_cast<gfx::ArgbColor>(i + 1);
        Quad(-0.5f, -0.5f, 0.5f, 0.5f, colour);
    }
    EXPECT_EQ(Pixel(0, 0), 0xFF000001u);
    EXPECT_EQ(_device->GetStats().drawCalls, (count + slots - 1) / slots);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(Pixel(i % 60, i / 60), 0xFF000000u | static_cast<gfx::ArgbColor>(i + 1)) << i;
    }
}

// A picture wholly beyond an edge of the target shows nothing: it costs no
// call and leaves the batch around it whole. One that reaches in is drawn.
TEST_F(GraphicsDeviceTest, DrawsWhollyOutsideTheTargetCostNoCall)
{
    auto red = MakeTexture(1, 1, {RED});
    auto green = MakeTexture(1, 1, {GREEN});
    Clear(BLACK);
    _device->ResetStats();
    _device->SetTexture(0, red);
    Quad(0, 0, 4, 4, WHITE);
    _device->SetTexture(0, green);
    for (float x : {W + 8.0f, -40.0f}) {
        Quad(x, 0, x + 30, 4, WHITE);
    }
    Quad(0, H + 8.0f, 4, H + 20.0f, WHITE);
    _device->SetTransform(gfx::TransformType::World, gfx::MatrixTranslation(0, -30, 0));
    Quad(0, 0, 4, 20, WHITE); // moved above the top
    _device->SetTransform(gfx::TransformType::World, gfx::MatrixIdentity());
    _device->SetTexture(0, red);
    Quad(8, 0, 12, 4, WHITE);
    EXPECT_EQ(Pixel(10, 2), RED);
    EXPECT_EQ(_device->GetStats().drawCalls, 1);
    EXPECT_EQ(_device->GetStats().primitiveCalls, 6);

    _device->SetTexture(0, green);
    Quad(W - 2.0f, 10, W + 30.0f, 14, WHITE);
    EXPECT_EQ(Pixel(W - 1, 12), GREEN);
}

// A blended draw whose pixels all take an alpha of 0 from its vertices
// changes no pixel: it costs no call. One whose alpha comes from the
// texture, whose vertices are not quite transparent, or that writes depth
// is drawn.
TEST_F(GraphicsDeviceTest, BlendedDrawsWithoutAlphaCostNoCall)
{
    struct Case {
        const char* what;
        std::uint32_t destBlend;
        std::uint32_t alphaOp;
        std::uint32_t zWrite;
        gfx::ArgbColor vertices;
        long long calls;
    };
    const gfx::ArgbColor clearGreen = 0x0000FF00, faintGreen = 0x0100FF00;
    const Case cases[] = {
        {"a glow faded out", gfx::Blend::One, gfx::TextureOp::Modulate, 0, clearGreen, 0},
        {"a picture faded out", gfx::Blend::InvSrcAlpha, gfx::TextureOp::Modulate, 0, clearGreen, 0},
        {"a picture with the vertices' alpha alone", gfx::Blend::InvSrcAlpha, gfx::TextureOp::SelectArg2, 0,
            clearGreen, 0},
        {"the texture's alpha alone", gfx::Blend::One, gfx::TextureOp::SelectArg1, 0, clearGreen, 1},
        {"a faint glow", gfx::Blend::One, gfx::TextureOp::Modulate, 0, faintGreen, 1},
        {"depth written", gfx::Blend::One, gfx::TextureOp::Modulate, 1, clearGreen, 1},
    };
    auto texture = MakeTexture(1, 1, {0x80FFFFFF});
    _device->SetTexture(0, texture);
    _device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    _device->SetRenderState(gfx::RenderState::SrcBlend, gfx::Blend::SrcAlpha);
    _device->SetRenderState(gfx::RenderState::ZEnable, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear(BLUE);
        _device->ResetStats();
        _device->SetRenderState(gfx::RenderState::DestBlend, c.destBlend);
        _device->SetTextureStageState(0, gfx::StageState::AlphaOp, c.alphaOp);
        _device->SetRenderState(gfx::RenderState::ZWriteEnable, c.zWrite);
        Quad(0, 0, 10, 10, c.vertices);
        const gfx::ArgbColor drawn = Pixel(5, 5); // sends what waits
        if (c.calls == 0) {
            EXPECT_EQ(drawn, BLUE);
        }
        EXPECT_EQ(_device->GetStats().drawCalls, c.calls);
        EXPECT_EQ(_device->GetStats().primitiveCalls, 1);
    }
}

// A linearly filtered picture laid texel on pixel (each texel centre on a
// pixel centre, one texel a pixel) reads one texel a pixel, as nearest
// filtering does: it is drawn so, in one call with a nearest draw of the
// same texture. Half a pixel off, stretched or turned, it is filtered as
// asked, in a call of its own.
TEST_F(GraphicsDeviceTest, PicturesLaidTexelOnPixelShareCallsWithNearestDraws)
{
    struct Case {
        const char* what;
        float left, top, width, height;
        bool mirrored;
        float shift; // texels the texture transform moves the picture by
        bool asNearest;
    };
    // In this projection a pixel's edges lie half way between integers.
    const Case cases[] = {
        {"texel on pixel", 9.5f, 3.5f, 4, 1, false, 0, true},
        {"mirrored", 9.5f, 3.5f, 4, 1, true, 0, true},
        {"moved a texel by the texture transform", 9.5f, 3.5f, 4, 1, false, 1, true},
        {"half a pixel across", 10.0f, 3.5f, 4, 1, false, 0, false},
        {"a quarter pixel down", 9.5f, 3.75f, 4, 1, false, 0, false},
        {"twice as large", 9.5f, 3.5f, 8, 2, false, 0, false},
        {"moved half a texel by the texture transform", 9.5f, 3.5f, 4, 1, false, 0.5f, false},
    };
    const std::vector<gfx::ArgbColor> texels{RED, GREEN, BLUE, WHITE};
    auto texture = MakeTexture(4, 1, texels);
    _device->SetTexture(0, texture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear(BLACK);
        _device->ResetStats();
        gfx::Matrix shift = gfx::MatrixIdentity();
        shift._31 = c.shift / 4;
        _device->SetTransform(gfx::TransformType::Texture0, shift);
        _device->SetTextureStageState(0, gfx::StageState::TextureTransformFlags, gfx::TextureTransform::Count2);
        _device->SetTextureStageState(0, gfx::StageState::MagFilter, gfx::TextureFilter::Point);
        _device->SetTextureStageState(0, gfx::StageState::MinFilter, gfx::TextureFilter::Point);
        Quad(9.5f, 20.5f, 13.5f, 21.5f, WHITE);
        _device->SetTextureStageState(0, gfx::StageState::MagFilter, gfx::TextureFilter::Linear);
        _device->SetTextureStageState(0, gfx::StageState::MinFilter, gfx::TextureFilter::Linear);
        Quad(c.left, c.top, c.left + c.width, c.top + c.height, WHITE, c.mirrored ? 1.0f : 0.0f,
            c.mirrored ? 0.0f : 1.0f);
        const std::vector<gfx::ArgbColor> frame = Frame();
        EXPECT_EQ(_device->GetStats().drawCalls, c.asNearest ? 1 : 2);
        if (c.asNearest) {
            for (int x = 0; x < 4; ++x) {
                const int texel = (c.mirrored ? 3 - x : x) + static_cast<int>(c.shift);
                EXPECT_EQ(frame[4 * W + 10 + x], texels[texel % 4]) << x;
            }
        }
    }
    // Linear filtering is still what it was where it mixes texels, also
    // after a picture laid texel on pixel joined a batch in nearest filtering
    // with no state set between; and laid so, a picture costs no call more
    // among linear draws of its texture.
    _device->SetTextureStageState(0, gfx::StageState::TextureTransformFlags, gfx::TextureTransform::Disable);
    auto linearMixes = [this](int y) {
        const gfx::ArgbColor mixed = Pixel(11, y);
        return (mixed >> 16 & 0xFF) > 0x40u && (mixed >> 8 & 0xFF) > 0x40u;
    };
    Clear(BLACK);
    _device->ResetStats();
    _device->SetTextureStageState(0, gfx::StageState::MagFilter, gfx::TextureFilter::Point);
    _device->SetTextureStageState(0, gfx::StageState::MinFilter, gfx::TextureFilter::Point);
    Quad(9.5f, 20.5f, 13.5f, 21.5f, WHITE);
    _device->SetTextureStageState(0, gfx::StageState::MagFilter, gfx::TextureFilter::Linear);
    _device->SetTextureStageState(0, gfx::StageState::MinFilter, gfx::TextureFilter::Linear);
    Quad(9.5f, 3.5f, 13.5f, 4.5f, WHITE);
    Quad(10.0f, 6.5f, 14.0f, 7.5f, WHITE);
    Quad(9.5f, 9.5f, 13.5f, 10.5f, WHITE);
    Quad(10.0f, 12.5f, 14.0f, 13.5f, WHITE);
    Frame();
    EXPECT_EQ(_device->GetStats().drawCalls, 2);
    EXPECT_TRUE(linearMixes(7));
    EXPECT_TRUE(linearMixes(13));
    EXPECT_EQ(Pixel(11, 10), texels[1]);
}

// Each texture a frame drew with counts once, however often it was drawn.
TEST_F(GraphicsDeviceTest, StatsCountTheDistinctTexturesOfEachFrame)
{
    auto red = MakeTexture(1, 1, {RED});
    auto green = MakeTexture(1, 1, {GREEN});
    _device->ResetStats();
    for (int frame = 0; frame < 2; ++frame) {
        Clear(BLACK);
        for (const auto& texture : {red, green, red}) {
            _device->SetTexture(0, texture);
            Quad(0, 0, 4, 4, WHITE);
        }
        _device->SetTexture(0, nullptr);
        Quad(0, 0, 4, 4, WHITE);
        ASSERT_EQ(_device->Present(), gfx::Result::Ok);
    }
    EXPECT_EQ(_device->GetStats().frames, 2);
    EXPECT_EQ(_device->GetStats().textures, 4);
}

// Draws of two pictures in turns share one call per picture where they lie
// apart (a gap of two pixels is enough), and keep their order where one
// covers the other: later over earlier.
TEST_F(GraphicsDeviceTest, DrawsInTurnsShareCallsOnlyWhereTheyLieApart)
{
    auto green = MakeTexture(1, 1, {GREEN});
    auto red = MakeTexture(1, 1, {RED});
    struct Case {
        const char* what;
        float greenX[2]; // the first and the second green quad
        float redX;
        long long calls;
        int coveredX; // where the later quad must show
        gfx::ArgbColor covered;
    };
    const Case cases[] = {
        {"all apart", {0, 40}, 20, 2, 45, GREEN},
        {"the second green over the red", {0, 22}, 20, 2, 27, GREEN},
        {"the red over the first green, the second green apart", {0, 40}, 5, 2, 12, RED},
        {"each over the one before", {0, 12}, 5, 3, 13, GREEN},
        // Two pixels apart, as the field's pieces lie: no pixel is shared.
        {"each two pixels from the next", {0, 24}, 12, 2, 25, GREEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear(BLACK);
        _device->ResetStats();
        _device->SetTexture(0, green);
        Quad(c.greenX[0], 0, c.greenX[0] + 10, 10, WHITE);
        _device->SetTexture(0, red);
        Quad(c.redX, 0, c.redX + 10, 10, WHITE);
        _device->SetTexture(0, green);
        Quad(c.greenX[1], 0, c.greenX[1] + 10, 10, WHITE);
        EXPECT_EQ(Pixel(c.coveredX, 5), c.covered);
        EXPECT_EQ(_device->GetStats().drawCalls, c.calls);
    }
}

// A texture let go while draws with it still wait to be sent stays until
// they are drawn.
TEST_F(GraphicsDeviceTest, ATextureLetGoWhileItsDrawsWaitStillShows)
{
    auto texture = MakeTexture(1, 1, {GREEN});
    auto other = MakeTexture(1, 1, {RED});
    Clear(BLACK);
    _device->SetTexture(0, texture);
    Quad(0, 0, 10, 10, WHITE);
    _device->SetTexture(0, other);
    texture.reset();
    Quad(10, 0, 20, 10, WHITE);
    EXPECT_EQ(Pixel(5, 5), GREEN);
    EXPECT_EQ(Pixel(15, 5), RED);
}

// Updating a texture that merged draws still wait on must not change what
// they draw.
TEST_F(GraphicsDeviceTest, TextureWritesDoNotReachDrawsMadeBefore)
{
    Clear(BLACK);
    auto texture = MakeTexture(1, 1, {RED});
    _device->SetTexture(0, texture);
    Quad(0, 0, 10, 10, WHITE);
    gfx::LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, 0), gfx::Result::Ok);
    *static_cast<gfx::ArgbColor*>(locked.bits) = GREEN;
    texture->UnlockRect(0);
    Quad(10, 0, 20, 10, WHITE);
    EXPECT_EQ(Pixel(5, 5), RED);
    EXPECT_EQ(Pixel(15, 5), GREEN);
}

// What a lock gives is what the texture holds: what was written before, or
// blank, and opaque in a texture without alpha.
TEST_F(GraphicsDeviceTest, LocksReadWhatTheTextureHolds)
{
    struct Case {
        gfx::Format format;
        bool filled;
        gfx::ArgbColor expected;
    };
    for (const Case& c : {Case{gfx::Format::A8R8G8B8, true, 0x80FF0000u}, Case{gfx::Format::A8R8G8B8, false, 0u},
             Case{gfx::Format::X8R8G8B8, true, 0xFFFF0000u}, Case{gfx::Format::X8R8G8B8, false, 0xFF000000u}}) {
        std::shared_ptr<gfx::Texture> texture;
        ASSERT_EQ(_device->CreateTexture(4, 2, 1, 0, c.format, gfx::Pool::Managed, &texture), gfx::Result::Ok);
        gfx::LockedRect locked;
        if (c.filled) {
            ASSERT_EQ(texture->LockRect(0, &locked, gfx::LockFlags::Discard), gfx::Result::Ok);
            for (int row = 0; row < 2; ++row) {
                std::fill_n(reinterpret_cast<gfx::ArgbColor*>(static_cast<char*>(locked.bits) + row * locked.pitch),
                    4, 0x80FF0000u);
            }
            ASSERT_EQ(texture->UnlockRect(0), gfx::Result::Ok);
        }
        // A read-only lock leaves the texture as it is for the next one.
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_EQ(texture->LockRect(0, &locked, gfx::LockFlags::ReadOnly), gfx::Result::Ok);
            const auto* row =
                reinterpret_cast<const gfx::ArgbColor*>(static_cast<const char*>(locked.bits) + locked.pitch);
            EXPECT_EQ(row[0], c.expected) << "format " << static_cast<int>(c.format) << ", pass " << pass;
            EXPECT_EQ(row[3], c.expected) << "format " << static_cast<int>(c.format) << ", pass " << pass;
            ASSERT_EQ(texture->UnlockRect(0), gfx::Result::Ok);
        }
    }
}

// Texels written from the caller's memory, rows further apart than the
// texture is wide, are what the texture holds, in each kind of texture, the
// first time and after an earlier write; the alpha of a texture without one
// reads opaque.
TEST_F(GraphicsDeviceTest, WrittenTexelsAreWhatTheTextureHolds)
{
    struct Case {
        gfx::Format format;
        std::uint32_t usage;
        bool writtenBefore;
    };
    const int width = 3, height = 2, pitchTexels = 5;
    std::vector<gfx::ArgbColor> source(static_cast<size_t>(pitchTexels) * height, 0xDEADBEEFu);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            source[static_cast<size_t>(row) * pitchTexels + x] = 0x40102030u + static_cast<gfx::ArgbColor>(row * 16 + x);
        }
    }
    for (const Case& c : {Case{gfx::Format::A8R8G8B8, 0, false}, Case{gfx::Format::A8R8G8B8, 0, true},
             Case{gfx::Format::X8R8G8B8, 0, false}, Case{gfx::Format::A8R8G8B8, gfx::Usage::RenderTarget, false}}) {
        SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(c.format) << ", usage " << c.usage
                                        << ", written before " << c.writtenBefore);
        std::shared_ptr<gfx::Texture> texture;
        ASSERT_EQ(_device->CreateTexture(width, height, 1, c.usage, c.format,
                      c.usage ? gfx::Pool::Default : gfx::Pool::Managed, &texture),
            gfx::Result::Ok);
        if (c.writtenBefore) {
            std::vector<gfx::ArgbColor> other(static_cast<size_t>(width) * height, GREEN);
            ASSERT_EQ(texture->WriteTexels(other.data(), width * 4), gfx::Result::Ok);
        }
        ASSERT_EQ(texture->WriteTexels(source.data(), pitchTexels * 4), gfx::Result::Ok);
        gfx::LockedRect locked;
        ASSERT_EQ(texture->LockRect(0, &locked, gfx::LockFlags::ReadOnly), gfx::Result::Ok);
        for (int row = 0; row < height; ++row) {
            const auto* read =
                reinterpret_cast<const gfx::ArgbColor*>(static_cast<const char*>(locked.bits) + row * locked.pitch);
            for (int x = 0; x < width; ++x) {
                gfx::ArgbColor expected = source[static_cast<size_t>(row) * pitchTexels + x];
                if (c.format == gfx::Format::X8R8G8B8) {
                    expected |= 0xFF000000u;
                }
                EXPECT_EQ(read[x], expected) << "texel " << x << ", " << row;
            }
        }
        ASSERT_EQ(texture->UnlockRect(0), gfx::Result::Ok);
    }
}

// A write that would read short rows, or one into a texture being locked,
// is refused and leaves the texture as it was.
TEST_F(GraphicsDeviceTest, WritesOfBadRowsOrIntoALockedTextureAreRefused)
{
    std::vector<gfx::ArgbColor> texels(16, GREEN);
    auto texture = MakeTexture(4, 4, texels);
    std::vector<gfx::ArgbColor> red(16, RED);
    EXPECT_EQ(texture->WriteTexels(red.data(), 12), gfx::Result::InvalidCall);
    EXPECT_EQ(texture->WriteTexels(red.data(), 18), gfx::Result::InvalidCall);
    EXPECT_EQ(texture->WriteTexels(nullptr, 16), gfx::Result::InvalidCall);
    gfx::LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, gfx::LockFlags::ReadOnly), gfx::Result::Ok);
    EXPECT_EQ(texture->WriteTexels(red.data(), 16), gfx::Result::InvalidCall);
    ASSERT_EQ(texture->UnlockRect(0), gfx::Result::Ok);
    _device->SetTexture(0, texture);
    Quad(0, 0, 10, 10, WHITE);
    EXPECT_EQ(Pixel(5, 5), GREEN);
}

// A released texture's storage may serve the next texture of its size: that
// texture still shows only its own texels, blank until written.
TEST_F(GraphicsDeviceTest, NewTextureNeverShowsAReleasedOnesTexels)
{
    Clear(BLACK);
    auto first = MakeTexture(2, 2, {RED, RED, RED, RED});
    _device->SetTexture(0, first);
    Quad(0, 0, 10, 10, WHITE);
    EXPECT_EQ(Pixel(5, 5), RED);
    _device->SetTexture(0, nullptr);
    first.reset();

    std::shared_ptr<gfx::Texture> blank;
    ASSERT_EQ(_device->CreateTexture(2, 2, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &blank), gfx::Result::Ok);
    _device->SetTexture(0, blank);
    Quad(10, 0, 20, 10, WHITE);
    EXPECT_EQ(Pixel(15, 5) & 0x00FFFFFFu, 0u);
    _device->SetTexture(0, nullptr);
    blank.reset();

    auto green = MakeTexture(2, 2, {GREEN, GREEN, GREEN, GREEN});
    _device->SetTexture(0, green);
    Quad(20, 0, 30, 10, WHITE);
    EXPECT_EQ(Pixel(25, 5), GREEN);
    EXPECT_EQ(Pixel(5, 5), RED);
}

// A screen lets go of all its textures before the next one makes its own:
// a large one let go first still serves the next texture of its size after
// many small ones were let go behind it.
TEST_F(GraphicsDeviceTest, ALargeTextureOutlastsTheManySmallOnesLetGoAfterIt)
{
    auto name = [](const std::shared_ptr<gfx::Texture>& texture) {
        return std::static_pointer_cast<gfx::GlTexture>(texture)->GetName();
    };
    auto large = MakeTexture(W, H, std::vector<gfx::ArgbColor>(W * H, RED));
    const GLuint largeName = name(large);
    std::vector<std::shared_ptr<gfx::Texture>> small;
    for (int i = 0; i < 20; ++i) {
        small.push_back(MakeTexture(2, 2, {WHITE, WHITE, WHITE, WHITE}));
    }
    large.reset();
    small.clear();
    auto again = MakeTexture(W, H, std::vector<gfx::ArgbColor>(W * H, GREEN));
    EXPECT_EQ(name(again), largeName);
    _device->SetTexture(0, again);
    Quad(0, 0, 10, 10, WHITE);
    EXPECT_EQ(Pixel(5, 5), GREEN);
}

#if defined(__GLIBC__)
// The texel blocks of a loaded texture (the device's copy, the driver's
// storage) are served from the heap, which keeps them for the next texture:
// a block mapped for each texture is zero-filled and faulted in by the
// system at every load, several times the cost of decoding the picture.
TEST_F(GraphicsDeviceTest, TextureBlocksComeFromTheHeapNotFromNewMappings)
{
    const int size = 512;
    std::vector<gfx::ArgbColor> texels(static_cast<size_t>(size) * size, GREEN);
    const size_t mappedBefore = mallinfo2().hblks;
    for (int round = 0; round < 3; ++round) {
        auto texture = MakeTexture(size, size, texels);
        _device->SetTexture(0, texture);
        Quad(0, 0, 10, 10, WHITE);
        EXPECT_EQ(Pixel(5, 5), GREEN);
        EXPECT_EQ(mallinfo2().hblks, mappedBefore) << "round " << round;
        _device->SetTexture(0, nullptr);
    }
}
// Texels live in ordinary memory only while a texture is locked: a texture
// at rest is the driver's storage alone (in the heap with a software driver,
// in video memory otherwise), not that and a copy of its own.
TEST_F(GraphicsDeviceTest, TexturesAtRestHoldNoCopyOfTheirTexels)
{
    const int size = 256, count = 8;
    const size_t textureBytes = static_cast<size_t>(size) * size * 4;
    std::vector<gfx::ArgbColor> texels(static_cast<size_t>(size) * size, GREEN);
    std::vector<std::shared_ptr<gfx::Texture>> textures;
    MakeTexture(size, size, texels); // the heap's first blocks of this size
    const size_t heldBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
    for (int i = 0; i < count; ++i) {
        textures.push_back(MakeTexture(size, size, texels));
    }
    _device->Finish();
    const size_t held = mallinfo2().uordblks + mallinfo2().hblkhd - heldBefore;
    EXPECT_LT(held, count * textureBytes * 3 / 2) << held / count << " bytes a texture";
}
#endif

TEST_F(GraphicsDeviceTest, UserClipPlanesWorkInWorldSpace)
{
    Clear(BLACK);
    const float keepLeftOf20[4] = {-1, 0, 0, 20};
    _device->SetClipPlane(0, keepLeftOf20);
    _device->SetRenderState(gfx::RenderState::ClipPlaneEnable, 1);
    _device->SetTransform(gfx::TransformType::World, gfx::MatrixTranslation(5, 0, 0));
    Quad(0, 0, 30, 10, RED); // drawn from 5 to 35, kept left of 20
    EXPECT_EQ(Pixel(19, 5), RED);
    EXPECT_EQ(Pixel(21, 5), BLACK);
    _device->SetRenderState(gfx::RenderState::ClipPlaneEnable, 0);
    Quad(0, 20, 30, 30, RED);
    EXPECT_EQ(Pixel(30, 25), RED);
}

TEST_F(GraphicsDeviceTest, PresentedFrameStaysReadable)
{
    std::vector<gfx::ArgbColor> pixels;
    gfx::ArgbColor kept[4] = {WHITE, WHITE, WHITE, WHITE};
    EXPECT_EQ(_device->ReadPresentedPixels(gfx::PixelRect{0, 0, 1, 1}, &pixels), gfx::Result::NotAvailable);
    EXPECT_EQ(_device->ReadPresentedPixelsInto(gfx::PixelRect{0, 0, 1, 1}, kept, false), gfx::Result::NotAvailable);
    Clear(BLACK);
    Quad(0, 0, 10, 10, RED);
    EXPECT_EQ(_device->Present(), gfx::Result::Ok);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    Clear(GREEN);
    ASSERT_EQ(_device->ReadPresentedPixels(gfx::PixelRect{4, 4, 12, 5}, &pixels), gfx::Result::Ok);
    ASSERT_EQ(pixels.size(), 8u);
    EXPECT_EQ(pixels[0], RED);
    EXPECT_EQ(pixels[7], BLACK);
    EXPECT_EQ(Pixel(0, 0), GREEN);
    EXPECT_EQ(_device->ReadPixels(gfx::PixelRect{0, 0, W + 1, 1}, &pixels), gfx::Result::InvalidCall);
    // Into the caller's memory: the block's pixels row by row, nothing past them.
    ASSERT_EQ(_device->ReadPresentedPixelsInto(gfx::PixelRect{9, 9, 11, 10}, kept, false), gfx::Result::Ok);
    EXPECT_EQ(kept[0], RED);
    EXPECT_EQ(kept[1], BLACK);
    EXPECT_EQ(kept[2], WHITE);
    // From the bottom row or from the top row (the red one): a read from the
    // top after one from the bottom is not turned over.
    const gfx::PixelRect rows{8, 9, 10, 11};
    const bool bottomRowFirst[] = {true, false};
    for (bool bottomFirst : bottomRowFirst) {
        ASSERT_EQ(_device->ReadPresentedPixelsInto(rows, kept, bottomFirst), gfx::Result::Ok);
        const gfx::ArgbColor top = bottomFirst ? BLACK : RED, bottom = bottomFirst ? RED : BLACK;
        EXPECT_EQ(kept[0], top) << bottomFirst;
        EXPECT_EQ(kept[1], top) << bottomFirst;
        EXPECT_EQ(kept[2], bottom) << bottomFirst;
        EXPECT_EQ(kept[3], bottom) << bottomFirst;
    }
    EXPECT_EQ(_device->ReadPresentedPixelsInto(gfx::PixelRect{0, 0, W + 1, 1}, kept, false), gfx::Result::InvalidCall);
    EXPECT_EQ(_device->ReadPresentedPixelsInto(gfx::PixelRect{0, 0, 1, 1}, nullptr, true), gfx::Result::InvalidCall);
}

// A frame costs the driver one copy of the back buffer (into the window):
// the picture shown stays readable by changing places with a second buffer
// at the next frame's clear, not by a copy at every present. Only a frame
// that draws over the shown picture without clearing it first has it copied
// aside.
TEST_F(GraphicsDeviceTest, PresentCopiesTheFrameOnce)
{
    const gfx::PixelRect placed = gfx::FitPresentedPicture(_window->GetDrawableSize(), W, H);
    const long long shown = static_cast<long long>(placed.right - placed.left) * (placed.bottom - placed.top);
    ASSERT_GT(shown, 0);
    std::vector<gfx::ArgbColor> pixels;
    for (gfx::ArgbColor colour : {RED, GREEN, RED}) {
        const long long before = _device->GetStats().copiedPixels;
        Clear(colour);
        Quad(0, 0, 4, 4, WHITE);
        ASSERT_EQ(_device->Present(), gfx::Result::Ok);
        EXPECT_EQ(_device->GetStats().copiedPixels - before, shown);
        EXPECT_EQ(Pixel(8, 8), colour) << "the back buffer keeps the frame after the present";
        ASSERT_EQ(_device->ReadPresentedPixels(gfx::PixelRect{8, 8, 9, 9}, &pixels), gfx::Result::Ok);
        EXPECT_EQ(pixels[0], colour);
    }
    const long long before = _device->GetStats().copiedPixels;
    Quad(0, 0, 4, 4, GREEN);
    _device->Finish();
    EXPECT_EQ(_device->GetStats().copiedPixels - before, static_cast<long long>(W) * H);
    ASSERT_EQ(_device->ReadPresentedPixels(gfx::PixelRect{0, 0, 1, 1}, &pixels), gfx::Result::Ok);
    EXPECT_EQ(pixels[0], WHITE) << "the shown picture, not the change over it";
    EXPECT_EQ(Pixel(0, 0), GREEN);
    EXPECT_EQ(Pixel(8, 8), RED) << "drawn over the last frame";
}

// A frame that starts with a copy of a picture as large as itself (the
// still layers drawn once) has its whole clear left out: the software
// driver would fill every pixel once more for nothing. A frame that draws,
// reads or presents after its clear still has it.
TEST_F(GraphicsDeviceTest, AWholeClearCoveredByACopyIsLeftOut)
{
    std::shared_ptr<gfx::Texture> picture;
    ASSERT_EQ(_device->CreateTexture(W, H, 1, gfx::Usage::RenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default,
                  &picture),
        gfx::Result::Ok);
    ASSERT_EQ(_device->SetRenderTarget(picture), gfx::Result::Ok);
    Clear(GREEN);
    ASSERT_EQ(_device->SetRenderTarget(nullptr), gfx::Result::Ok);
    SetPixelProjection();
    long long before = _device->GetStats().clearedPixels;
    Clear(BLACK);
    ASSERT_EQ(_device->CopyTarget(picture), gfx::Result::Ok);
    Quad(0, 0, 4, 4, RED);
    ASSERT_EQ(_device->Present(), gfx::Result::Ok);
    EXPECT_EQ(_device->GetStats().clearedPixels - before, 0);
    EXPECT_EQ(Pixel(1, 1), RED);
    EXPECT_EQ(Pixel(8, 8), GREEN);

    struct Case {
        const char* name;
        std::function<void()> after;
        gfx::ArgbColor corner;
    };
    const std::vector<Case> cases = {
        {"a draw", [this] { Quad(0, 0, 4, 4, RED); }, RED},
        {"a read", [] {}, BLUE},
        {"a clear of a part", [this] {
             gfx::Viewport part{0, 0, 4, 4, 0.0f, 1.0f};
             _device->SetViewport(part);
             Clear(RED);
             _device->SetViewport(gfx::Viewport{0, 0, W, H, 0.0f, 1.0f});
         }, RED},
    };
    for (const Case& c : cases) {
        before = _device->GetStats().clearedPixels;
        Clear(BLUE);
        c.after();
        EXPECT_EQ(Pixel(1, 1), c.corner) << c.name;
        EXPECT_EQ(Pixel(8, 8), BLUE) << c.name;
        EXPECT_GE(_device->GetStats().clearedPixels - before, static_cast<long long>(W) * H) << c.name;
    }
    Clear(RED);
    ASSERT_EQ(_device->Present(), gfx::Result::Ok);
    std::vector<gfx::ArgbColor> pixels;
    ASSERT_EQ(_device->ReadPresentedPixels(gfx::PixelRect{8, 8, 9, 9}, &pixels), gfx::Result::Ok);
    EXPECT_EQ(pixels[0], RED) << "a clear presented";
}

TEST_F(GraphicsDeviceTest, RenderTargetTextureIsDrawnTopRowFirst)
{
    std::shared_ptr<gfx::Texture> target;
    ASSERT_EQ(_device->CreateTexture(16, 16, 1, gfx::Usage::RenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default,
                  &target),
        gfx::Result::Ok);
    ASSERT_EQ(_device->SetRenderTarget(target), gfx::Result::Ok);
    gfx::Viewport viewport;
    _device->GetViewport(&viewport);
    EXPECT_EQ(viewport.width, 16);
    Clear(BLACK);
    gfx::Matrix projection = gfx::MatrixIdentity();
    projection._11 = 2.0f / 16;
    projection._22 = -2.0f / 16;
    projection._41 = -1.0f;
    projection._42 = 1.0f;
    _device->SetTransform(gfx::TransformType::Projection, projection);
    Quad(-0.5f, -0.5f, 15.5f, 1.5f, RED); // the two top rows
    EXPECT_EQ(Pixel(3, 0), RED);
    gfx::LockedRect locked;
    ASSERT_EQ(target->LockRect(0, &locked, gfx::LockFlags::ReadOnly), gfx::Result::Ok);
    const auto* texels = static_cast<const gfx::ArgbColor*>(locked.bits);
    EXPECT_EQ(texels[0], RED);
    EXPECT_EQ(texels[16 * 15], BLACK);
    target->UnlockRect(0);
    ASSERT_EQ(_device->SetRenderTarget(nullptr), gfx::Result::Ok);
    _device->GetViewport(&viewport);
    EXPECT_EQ(viewport.width, W);
}

TEST_F(GraphicsDeviceTest, VertexBufferDrawsItsTriangles)
{
    std::shared_ptr<gfx::VertexBuffer> buffer;
    ASSERT_EQ(_device->CreateVertexBuffer(6 * sizeof(gfx::Vertex), 0, gfx::VERTEX_FORMAT, gfx::Pool::Managed, &buffer),
        gfx::Result::Ok);
    gfx::Vertex v[6] = {V(0, 0, RED), V(10, 0, RED), V(0, 10, RED), V(10, 0, GREEN), V(10, 10, GREEN), V(0, 10, GREEN)};
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, sizeof v, &data, 0), gfx::Result::Ok);
    std::memcpy(data, v, sizeof v);
    buffer->Unlock();
    Clear(BLACK);
    _device->SetStreamSource(0, buffer, sizeof(gfx::Vertex));
    EXPECT_EQ(_device->DrawPrimitive(gfx::PrimitiveType::TriangleList, 0, 2), gfx::Result::Ok);
    EXPECT_EQ(Pixel(2, 2), RED);
    EXPECT_EQ(Pixel(8, 8), GREEN);
    EXPECT_EQ(_device->DrawPrimitive(gfx::PrimitiveType::TriangleList, 0, 3), gfx::Result::InvalidCall);

    // Between merged draws it keeps its place, in its own transform.
    Clear(BLACK);
    Quad(20, 0, 40, 10, WHITE);
    _device->SetTransform(gfx::TransformType::World, gfx::MatrixTranslation(25, 0, 0));
    EXPECT_EQ(_device->DrawPrimitive(gfx::PrimitiveType::TriangleList, 0, 2), gfx::Result::Ok);
    _device->SetTransform(gfx::TransformType::World, gfx::MatrixIdentity());
    Quad(33, 0, 40, 10, 0xFF0000FF);
    EXPECT_EQ(Pixel(22, 5), WHITE);
    EXPECT_EQ(Pixel(27, 2), RED);
    EXPECT_EQ(Pixel(31, 8), GREEN);
    EXPECT_EQ(Pixel(34, 8), 0xFF0000FFu);
}

TEST_F(GraphicsDeviceTest, ResetDropsTheDefaultPoolAndRestoresDefaults)
{
    auto managed = MakeTexture(1, 1, {RED});
    auto dynamic = MakeTexture(1, 1, {RED}, gfx::Pool::Default);
    _device->SetRenderState(gfx::RenderState::FogEnable, 1);

    _device->SimulateDeviceLoss(false);
    EXPECT_EQ(_device->TestCooperativeLevel(), gfx::Result::DeviceLost);
    EXPECT_EQ(_device->Present(), gfx::Result::DeviceLost);
    EXPECT_EQ(_device->Reset(Parameters(W, H)), gfx::Result::DeviceLost);
    _device->SimulateDeviceRegained();
    EXPECT_EQ(_device->TestCooperativeLevel(), gfx::Result::DeviceNotReset);

    _device->SimulateResetFailure(gfx::Result::OutOfVideoMemory);
    EXPECT_EQ(_device->Reset(Parameters(W, H)), gfx::Result::OutOfVideoMemory);
    EXPECT_EQ(_device->TestCooperativeLevel(), gfx::Result::DeviceNotReset);

    ASSERT_EQ(_device->Reset(Parameters(32, 32)), gfx::Result::Ok);
    EXPECT_EQ(_device->TestCooperativeLevel(), gfx::Result::Ok);
    std::uint32_t fog = 1;
    _device->GetRenderState(gfx::RenderState::FogEnable, &fog);
    EXPECT_EQ(fog, 0u);
    gfx::LockedRect locked;
    EXPECT_EQ(dynamic->LockRect(0, &locked, 0), gfx::Result::InvalidCall);
    ASSERT_EQ(managed->LockRect(0, &locked, gfx::LockFlags::ReadOnly), gfx::Result::Ok);
    EXPECT_EQ(*static_cast<gfx::ArgbColor*>(locked.bits), RED);
    managed->UnlockRect(0);
    std::vector<gfx::ArgbColor> pixels;
    EXPECT_EQ(_device->ReadPixels(gfx::PixelRect{0, 0, 32, 32}, &pixels), gfx::Result::Ok);
    EXPECT_EQ(_device->ReadPixels(gfx::PixelRect{0, 0, 33, 1}, &pixels), gfx::Result::InvalidCall);
}

// Objects may outlive their device (a texture record released late); they
// must then release nothing.
TEST_F(GraphicsDeviceTest, ObjectsOutlivingTheDeviceAreHarmless)
{
    auto texture = MakeTexture(1, 1, {RED});
    _device.reset();
    gfx::LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, &locked, 0), gfx::Result::InvalidCall);
    texture.reset();
}

} // namespace
