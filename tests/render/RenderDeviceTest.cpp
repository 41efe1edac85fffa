/*
 * Drives Render::RenderDevice on a hidden window and checks its output by reading pixels back from
 * the device: drawing, blending, the alpha, colour, matrix and clip stacks, textures, fog,
 * culling, wide-display layout, device loss and vertex buffers. Each test creates a device through
 * the fixture, usually brackets drawing between BeginFrame and EndFrame, and reads pixels before
 * EndFrame closes the scene. Assertion reports from the device are checked in the shared log
 * through checks::Logged, and AssertThrowGuard turns them into exceptions where a test needs that.
 * Teardown clears the static hooks and shuts video down, so the next test starts from a fresh
 * display state.
 */
#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"
#include "platform/Video.h"
#include "platform/graphics/MatrixMath.h"
#include "render/DeviceTexture.h"
#include "render/ImageBuffer.h"
#include "render/RenderDevice.h"
#include "render/VertexBuffer.h"

#include "HiddenWindow.h"
#include "ReportedChecks.h"
#include "TestEnvironment.h"
#include "TextureTestDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace gfx = platform::gfx;
using Render::ClipEdges;
using Render::RenderDevice;
using texture_test::Rgb;

namespace {

// A render device on a hidden window, created windowed or on an injected
// display; pixels are read back in logical coordinates (origin bottom left).
class RenderDeviceTest : public ::testing::Test {
protected:
    // A missing window fails the test before any device is made; the log is cleared after the
    // window opens so later checks see only device messages.
    void SetUp() override
    {
        std::string error;
        _window = testing_support::OpenHiddenWindow(&error);
        ASSERT_TRUE(_window) << error;
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        // The hooks are static, so a hook set by one test would otherwise reach the devices of
        // later tests.
        RenderDevice::SetForcePow2Reader(nullptr);
        RenderDevice::SetDeviceCreatedHook(nullptr);
        // The device is destroyed before the window it was created on.
        _device.reset();
        _window.reset();
        platform::ShutdownVideo();
    }

    // Creates the device; a display size of 0 x 0 measures the real display.
    void Create(bool fullScreen = false, int displayWidth = 0, int displayHeight = 0)
    {
        _device = std::make_unique<RenderDevice>();
        // The override has to precede CreateDevice, which sizes the back buffer from the display,
        // as the wide-screen tests show.
        if (displayWidth > 0) {
            _device->GetGraphicsSystem()->OverrideDisplaySize(displayWidth, displayHeight);
        }
        ASSERT_TRUE(_device->CreateDevice(_window.get(), fullScreen));
    }

    // The frame as the application runs it, up to the drawing.
    void BeginFrame(int blendMode = 0)
    {
        _device->BeginScene();
        _device->Begin2D();
        _device->EnableAlphaBlend(true);
        _device->SetBlendMode(blendMode);
    }

    void EndFrame()
    {
        _device->End2D();
        _device->EndScene();
    }

    gfx::ArgbColor Pixel(int x, int y)
    {
        // Logical y counts up from the bottom and buffer rows down from the top: with a 600-row
        // back buffer, y 55 is row 599 - 55 = 544.
        int height = _device->GetPresentParameters().backBufferHeight;
        std::vector<gfx::ArgbColor> pixels;
        gfx::PixelRect rect{x, height - 1 - y, x + 1, height - y};
        EXPECT_EQ(_device->GetDevice()->ReadPixels(rect, &pixels), gfx::Result::Ok);
        // A failed read has already failed the EXPECT above; 0 then fails the caller's comparison
        // too.
        return pixels.empty() ? 0 : pixels[0];
    }

    Rgb PixelRgb(int x, int y)
    {
        gfx::ArgbColor c = Pixel(x, y);
        // Splits ARGB into its red, green and blue bytes; alpha is dropped.
        return Rgb{static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
    }

    // The push and pop keep the colour stack balanced for the check in EndScene.
    void Fill(const Color& color, int x, int y, int w, int h)
    {
        _device->PushColor(color);
        _device->DrawRect(x, y, w, h);
        _device->PopColor();
    }

    std::unique_ptr<platform::GameWindow> _window;
    std::unique_ptr<RenderDevice> _device;
};

// Expected read-back values in ARGB; black is what undrawn pixels read.
constexpr gfx::ArgbColor BLACK_ARGB = 0xFF000000;
constexpr gfx::ArgbColor RED_ARGB = 0xFFFF0000;
constexpr gfx::ArgbColor GREEN_ARGB = 0xFF00FF00;
constexpr gfx::ArgbColor WHITE_ARGB = 0xFFFFFFFF;

TEST_F(RenderDeviceTest, RectangleCoversItsLogicalPixels)
{
    Create();
    // Creation logs its power-of-two texture settings; both are off unless a reader forces them,
    // as in StartupHooks.
    EXPECT_TRUE(checks::Logged("Textures pow2: false. Conditional non-pow2: false"));
    BeginFrame();
    _device->PushColor(Color(255, 0, 0));
    _device->DrawRect(100, 50, 10, 10);
    _device->PopColor();
    // A 10 x 10 rectangle at (100, 50) covers x 100 to 109 and y 50 to 59; each black probe sits
    // one pixel outside an edge.
    EXPECT_EQ(Pixel(105, 55), RED_ARGB);
    EXPECT_EQ(Pixel(100, 50), RED_ARGB);
    EXPECT_EQ(Pixel(109, 59), RED_ARGB);
    EXPECT_EQ(Pixel(99, 55), BLACK_ARGB);
    EXPECT_EQ(Pixel(110, 55), BLACK_ARGB);
    EXPECT_EQ(Pixel(105, 49), BLACK_ARGB);
    EXPECT_EQ(Pixel(105, 60), BLACK_ARGB);
    EndFrame();
    // The presented frame is the same picture.
    std::vector<gfx::ArgbColor> presented;
    // Presented pixels are addressed by buffer row as in Pixel, so y 55 is row 544.
    ASSERT_EQ(_device->GetDevice()->ReadPresentedPixels(gfx::PixelRect{105, 599 - 55, 106, 600 - 55}, &presented),
        gfx::Result::Ok);
    EXPECT_EQ(presented[0], RED_ARGB);
}

TEST_F(RenderDeviceTest, BlendModes)
{
    Create();
    // Worked expectations: mode 0 blends by source alpha, 128 + (255 - 128) x 128 / 255 ≈ 191;
    // mode 2 adds the weighted source, 128 + 255 x 128 / 255 = 256, clamped to 255; mode 1
    // multiplies, 200 x 128 / 255 ≈ 100 and 200 x 255 / 255 = 200.
    struct Case {
        int mode;
        Color under, over;
        Rgb expected;
    } cases[] = {
        {0, Color(128, 128, 128), Color(255, 255, 255, 128), {191, 191, 191}},
        {2, Color(128, 128, 128), Color(255, 255, 255, 128), {255, 255, 255}},
        {1, Color(200, 200, 200), Color(128, 255, 0), {100, 200, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        BeginFrame();
        Fill(c.under, 0, 0, 100, 100);
        _device->SetBlendMode(c.mode);
        Fill(c.over, 0, 0, 100, 100);
        Rgb pixel = PixelRgb(50, 50);
        EXPECT_NEAR(pixel.r, c.expected.r, 1);
        EXPECT_NEAR(pixel.g, c.expected.g, 1);
        EXPECT_NEAR(pixel.b, c.expected.b, 1);
        EndFrame();
    }
    // An unknown mode is only stored.
    BeginFrame(2);
    _device->SetBlendMode(5);
    EXPECT_EQ(_device->GetBlendMode(), 5);
    // The frame began in mode 2, which set the destination factor to One, and mode 5 leaves it
    // there.
    std::uint32_t destination = 0;
    _device->GetDevice()->GetRenderState(gfx::RenderState::DestBlend, &destination);
    EXPECT_EQ(destination, gfx::Blend::One);
    EndFrame();
}

TEST_F(RenderDeviceTest, AFreshDeviceBlendsNormally)
{
    Create();
    // No SetBlendMode call: the initial mode must already be normal alpha blending, giving white
    // at half alpha over black, 255 x 0.5 ≈ 127.
    _device->BeginScene();
    _device->Begin2D();
    _device->EnableAlphaBlend(true);
    _device->PushAlpha(0.5f);
    Fill(Color(255, 255, 255), 0, 0, 100, 100);
    _device->PopAlpha();
    EXPECT_NEAR(PixelRgb(50, 50).r, 127, 1);
    EndFrame();
}

TEST_F(RenderDeviceTest, AlphaAndColourStacks)
{
    Create();
    _device->PushAlpha(0.3f);
    // Alpha 0.3 becomes 0.3 x 255 = 76.5, truncated to 76 in the top byte.
    EXPECT_EQ(_device->GetCurrentColor() >> 24, 76u);
    _device->PushColor(Color(10, 20, 30, 128));
    // The colour's own alpha multiplies the pushed one: 0.3 x 128 / 255 x 255 = 38.4, truncated to
    // 38, over RGB 0A 14 1E.
    EXPECT_EQ(_device->GetCurrentColor(), (38u << 24) | 0x0A141Eu);
    EXPECT_NEAR(_device->GetCurrentAlpha(), 0.3f * 128 / 255, 1e-6);
    _device->PopColor();
    _device->PopAlpha();
    EXPECT_EQ(_device->GetCurrentColor(), WHITE_ARGB);

    // An opaque colour pushes no alpha; its pop pops none.
    _device->PushAlpha(0.5f);
    _device->PushColor(Color(1, 2, 3));
    _device->PopColor();
    // Still the 0.5 pushed above, which reads as 127.
    EXPECT_EQ(_device->GetCurrentColor() >> 24, 127u);
    _device->PopAlpha();

    // Pushed alphas are clamped to the range 0 to 1.
    _device->PushAlpha(1.7f);
    EXPECT_EQ(_device->GetCurrentAlpha(), 1.0f);
    _device->PopAlpha();
    _device->PushAlpha(-1.0f);
    EXPECT_EQ(_device->GetCurrentColor() >> 24, 0u);
    _device->PopAlpha();
    EXPECT_EQ(_device->GetCurrentColor(), WHITE_ARGB);
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

// Pops of empty stacks are reported and change nothing, so the frame stays
// balanced afterwards.
TEST_F(RenderDeviceTest, PopsOfEmptyStacksAreReportedAndChangeNothing)
{
    Create();
    BeginFrame();
    // The alpha stack keeps one base entry, so popping that entry is refused just as popping the
    // empty stacks is.
    _device->PopAlpha();
    _device->PopColor();
    _device->PopMatrix();
    _device->PopClipRect();
    EXPECT_TRUE(checks::Logged("_alphaStack.size() > 1"));
    EXPECT_TRUE(checks::Logged("!_colorStack.empty()"));
    EXPECT_TRUE(checks::Logged("!_currentMatrixStack->empty()"));
    EXPECT_TRUE(checks::Logged("_clipPlanesStack.size() > 0"));
    // After the refused pops the current colour is still opaque white.
    EXPECT_EQ(_device->GetCurrentColor(), WHITE_ARGB);
    testing_support::ClearLog();
    // A plain fill still shows its own colour, so the refused pops left the drawing state intact.
    Fill(Color(0, 0, 255), 0, 0, 10, 10);
    EXPECT_EQ(Pixel(5, 5), 0xFF0000FFu);
    EndFrame();
    EXPECT_FALSE(checks::Logged("Assertion failed"));

    // Under a guard the report is an exception, and still nothing changes.
    AssertThrowGuard guard;
    EXPECT_THROW(_device->PopAlpha(), AssertionFailedException);
    // The throwing pop also leaves the base alpha of 1.
    EXPECT_EQ(_device->GetCurrentAlpha(), 1.0f);
}

TEST_F(RenderDeviceTest, UnbalancedColourStackFailsAtEndOfScene)
{
    Create();
    BeginFrame();
    _device->PushColor(Color(1, 2, 3));
    _device->End2D();
    _device->EndScene();
    // EndScene checks that every pushed colour was popped.
    EXPECT_TRUE(checks::Logged("_colorStack.size() == 0"));
    // Rebalances the colour stack after the report.
    _device->PopColor();
}

TEST_F(RenderDeviceTest, SetColorSetsTheCurrentColourDirectly)
{
    Create();
    _device->SetColor(Color(0xF5, 0xA4, 0x07));
    // SetColor stores the colour at full alpha: 0xFF over F5 A4 07.
    EXPECT_EQ(_device->GetCurrentColor(), 0xFFF5A407u);
    EXPECT_FALSE(checks::Logged("Assertion failed"));
    _device->PushAlpha(0.5f);
    _device->SetColor(Color(0, 0, 0));
    // With an extra alpha pushed, SetColor is reported, since it expects only the base alpha
    // entry.
    EXPECT_TRUE(checks::Logged("_alphaStack.size() == 1"));
    _device->PopAlpha();
}

TEST_F(RenderDeviceTest, NestedClipRectanglesIntersect)
{
    Create();
    BeginFrame();
    _device->PushClipRect(Rect(100, 100, 200, 200), ClipEdges::All());
    // Four planes and two more: the inner rectangle clips on its left and top.
    _device->PushClipRect(Rect(200, 50, 200, 200), ClipEdges(true, true, false, false));
    Fill(Color(255, 0, 0), 0, 0, 800, 600);
    _device->PopClipRect();
    _device->PopClipRect();
    // The outer rectangle covers x and y 100 to 299; the inner clips only at x 200 and at its top,
    // 50 + 200 = 250, so red fills x 200 to 299 and y 100 to 249.
    EXPECT_EQ(Pixel(250, 150), RED_ARGB);
    EXPECT_EQ(Pixel(200, 100), RED_ARGB);
    EXPECT_EQ(Pixel(299, 249), RED_ARGB);
    EXPECT_EQ(Pixel(150, 150), BLACK_ARGB); // only in the outer
    EXPECT_EQ(Pixel(250, 75), BLACK_ARGB); // only in the inner
    EXPECT_EQ(Pixel(250, 250), BLACK_ARGB);
    // The outer's right edge at x 300 excludes x 350.
    EXPECT_EQ(Pixel(350, 150), BLACK_ARGB);
    // Popped: drawing is free again.
    Fill(Color(0, 255, 0), 0, 0, 10, 10);
    EXPECT_EQ(Pixel(5, 5), 0xFF00FF00u);
    EndFrame();
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

TEST_F(RenderDeviceTest, ClipFollowsTheRotatedWorld)
{
    Create();
    BeginFrame();
    _device->PushMatrix();
    _device->Translate(400, 300, 0);
    _device->Rotate(Vec3(0, 0, 1), 30);
    _device->PushClipRect(Rect(0, 0, 100, 100), ClipEdges::All());
    // The clip planes are fixed when pushed: popping the matrix before drawing leaves the turned
    // square at (400, 300).
    _device->PopMatrix();
    Fill(Color(255, 0, 0), 0, 0, 800, 600);
    _device->PopClipRect();
    // Inside the turned square, near its lower edge (which rises at 30 deg).
    EXPECT_EQ(Pixel(480, 350), RED_ARGB);
    // Below the rotated bottom edge, though inside the square as it was.
    EXPECT_EQ(Pixel(480, 330), BLACK_ARGB);
    // Left of the unrotated square, yet inside the turned one.
    EXPECT_EQ(Pixel(380, 360), RED_ARGB);
    // (395, 301) lies at (-5, 1) from the corner; turned back by 30 degrees its local x is -5 x
    // 0.87 + 1 x 0.5 ≈ -3.8, just left of the square.
    EXPECT_EQ(Pixel(395, 301), BLACK_ARGB);
    EndFrame();
}

// Two rectangles of four edges nest (a clipped screen around a control that
// clips its own part); a push past the planes is reported, clips nothing,
// and its own pop undoes it, so the enclosing pops still pair.
TEST_F(RenderDeviceTest, ClipPushPastTheLimitIsReportedAndChangesNothing)
{
    Create();
    BeginFrame();
    _device->PushClipRect(Rect(0, 0, 400, 400), ClipEdges::All());
    _device->PushClipRect(Rect(0, 0, 300, 300), ClipEdges::All());
    std::uint32_t mask = 0;
    _device->GetDevice()->GetRenderState(gfx::RenderState::ClipPlaneEnable, &mask);
    // Eight planes, one bit each, fill the enable mask: 255.
    EXPECT_EQ(mask, 255u);
    _device->PushClipRect(Rect(0, 0, 100, 100), ClipEdges(false, true, false, false));
    // The limit is eight planes; the refused push leaves the mask and the clipping as they were.
    EXPECT_TRUE(checks::Logged("_nClipPlanes < MAX_CLIP_PLANES"));
    _device->GetDevice()->GetRenderState(gfx::RenderState::ClipPlaneEnable, &mask);
    EXPECT_EQ(mask, 255u);
    Fill(Color(255, 0, 0), 0, 0, 800, 600);
    // (200, 350) is outside the 300-pixel inner rectangle, so the first two pushes still clip.
    EXPECT_EQ(Pixel(200, 200), RED_ARGB);
    EXPECT_EQ(Pixel(200, 350), BLACK_ARGB);
    testing_support::ClearLog();
    // This pop pairs with the refused push and must leave all eight planes enabled.
    _device->PopClipRect();
    _device->GetDevice()->GetRenderState(gfx::RenderState::ClipPlaneEnable, &mask);
    EXPECT_EQ(mask, 255u);
    _device->PopClipRect();
    _device->GetDevice()->GetRenderState(gfx::RenderState::ClipPlaneEnable, &mask);
    // Only the outer rectangle's four planes remain: 15.
    EXPECT_EQ(mask, 15u);
    Fill(Color(0, 255, 0), 0, 0, 800, 600);
    EXPECT_EQ(Pixel(350, 350), GREEN_ARGB);
    _device->PopClipRect();
    EndFrame();
    EXPECT_FALSE(checks::Logged("Assertion failed"));

    // A push that chooses no edge fails the relation of the clip stack.
    _device->PushClipRect(Rect(0, 0, 10, 10), ClipEdges(false, false, false, false));
    EXPECT_TRUE(checks::Logged("_clipPlanesStack.top() < _nClipPlanes"));
}

// A 4 x 4 picture (bottom row first in the pixel buffer) drawn point-sampled
// keeps its bottom-left texel at the bottom left.
TEST_F(RenderDeviceTest, TextureKeepsItsBottomRowAtTheBottom)
{
    Create();
    Render::DeviceTexture texture;
    texture.image.width = 4;
    texture.image.height = 4;
    texture.image.components = 4;
    texture.image.alphaChannel = true;
    // Filter 0 samples the nearest texel, so each probed pixel shows one texel's colour exactly.
    texture._filter = 0;
    // The bytes are stored blue, green, red, alpha, so {255, 0, 0, 255} reads back as ARGB
    // 0xFF0000FF.
    const std::uint8_t blue[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255}, grey[4] = {90, 90, 90, 255};
    for (int i = 0; i < 16; ++i) {
        std::memcpy(SharedPixelBuffer + i * 4, grey, 4);
    }
    std::memcpy(SharedPixelBuffer, blue, 4);            // picture pixel (0, 0)
    std::memcpy(SharedPixelBuffer + 15 * 4, green, 4); // picture pixel (3, 3)
    // UploadTexture takes the picture from SharedPixelBuffer, filled just above.
    _device->UploadTexture(texture);
    // A non-null _tex means the upload created a device texture; ReleaseTexture clears it again at
    // the end.
    ASSERT_TRUE(texture._tex);

    BeginFrame();
    _device->BindTexture(texture);
    _device->DrawRect(0, 0, 40, 40);
    // The 4 x 4 picture over 40 x 40 pixels gives each texel 10 x 10 pixels: (2, 2) is texel (0,
    // 0), (37, 37) texel (3, 3), and (37, 2) a grey texel.
    EXPECT_EQ(Pixel(2, 2), 0xFF0000FFu);
    EXPECT_EQ(Pixel(37, 37), 0xFF00FF00u);
    EXPECT_EQ(Pixel(37, 2), 0xFF5A5A5Au);
    // A colour-op flag of 0 adds the colour instead of modulating.
    texture._colorOp = 0;
    _device->BindTexture(texture);
    Fill(Color(10, 20, 30), 100, 0, 40, 40);
    // Blue texel plus (10, 20, 30): red 10, green 20, and blue 255 + 30 clamped to 255.
    EXPECT_EQ(Pixel(102, 2), 0xFF0A14FFu);
    // Flat fills switch the texture off and bind the current one again.
    texture._colorOp = 1;
    _device->BindTexture(texture);
    _device->UnbindTexture();
    Fill(Color(10, 20, 30), 200, 0, 40, 40);
    // The untextured fill shows the colour exactly.
    EXPECT_EQ(Pixel(202, 2), 0xFF0A141Eu);
    _device->RebindCurrentTexture();
    _device->DrawRect(300, 0, 40, 40);
    // RebindCurrentTexture restores the texture bound last, so the white current colour shows the
    // blue texel.
    EXPECT_EQ(Pixel(302, 2), 0xFF0000FFu);
    EndFrame();
    _device->ReleaseTexture(texture);
    EXPECT_FALSE(texture._tex);
}

TEST_F(RenderDeviceTest, TurnedRectanglesCoverTheirRectangles)
{
    Create();
    struct Case {
        int turn;
        Rect covered;
    } cases[] = {
        {0, Rect(10, 20, 100, 50)},
        {1, Rect(10, 20, 50, 100)},
        {2, Rect(10, 20, 100, 50)},
        {3, Rect(10, 20, 50, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        BeginFrame();
        _device->PushColor(Color(255, 0, 0));
        // Turns 1 and 3 swap width and height about the same bottom-left corner, 100 x 50 becoming
        // 50 x 100.
        _device->DrawRectVariant(Rect(10, 20, 100, 50), c.turn);
        _device->PopColor();
        const Rect& r = c.covered;
        EXPECT_EQ(Pixel(r.x, r.y), RED_ARGB);
        EXPECT_EQ(Pixel(r.x + r.width - 1, r.y + r.height - 1), RED_ARGB);
        EXPECT_EQ(Pixel(r.x + r.width, r.y), BLACK_ARGB);
        EXPECT_EQ(Pixel(r.x, r.y + r.height), BLACK_ARGB);
        EndFrame();
    }
    BeginFrame();
    // Turn 4 is outside 0 to 3, and nothing is drawn at a point every valid turn would cover.
    _device->DrawRectVariant(Rect(10, 20, 100, 50), 4);
    EXPECT_EQ(Pixel(20, 30), BLACK_ARGB);
    EndFrame();
}

// The turns show the picture turned: with a texture whose bottom-left texel
// is marked, the mark lands in the corner the turn takes it to.
TEST_F(RenderDeviceTest, TurnedTexturedRectanglesTurnThePicture)
{
    Create();
    Render::DeviceTexture texture;
    texture.image.width = 2;
    texture.image.height = 2;
    texture.image.alphaChannel = true;
    texture._filter = 0;
    const std::uint32_t texels[4] = {RED_ARGB, WHITE_ARGB, WHITE_ARGB, WHITE_ARGB};
    std::memcpy(SharedPixelBuffer, texels, sizeof texels);
    _device->UploadTexture(texture);
    struct Case {
        int turn;
        int markX, markY; // the corner cell of the marked texel in a 40 x 40 draw
    } cases[] = {{0, 5, 5}, {1, 5, 35}, {2, 35, 35}, {3, 35, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        BeginFrame();
        _device->BindTexture(texture);
        _device->DrawTexturedRectVariant(Rect(0, 0, 40, 40), 0, 1, 0, 1, c.turn);
        // Each turn moves the marked bottom-left texel a quarter clockwise: to the top left, top
        // right, then bottom right.
        EXPECT_EQ(Pixel(c.markX, c.markY), RED_ARGB);
        // The diagonally opposite corner always shows a white texel.
        EXPECT_EQ(Pixel(40 - c.markX, 40 - c.markY), WHITE_ARGB);
        EndFrame();
    }
}

TEST_F(RenderDeviceTest, FogFollowsDepth)
{
    Create();
    EXPECT_EQ(_device->GetFogColor(), Color(1, 47, 141));
    BeginFrame();
    _device->SetFogColor(Color(0, 0, 255));
    EXPECT_EQ(_device->GetFogColor(), Color(0, 0, 255));
    _device->EnableFog(true);
    EXPECT_TRUE(_device->IsFogEnabled());
    Fill(Color(255, 255, 255), 0, 0, 100, 100); // z 0 is depth 0.5
    _device->PushMatrix();
    _device->Translate(0, 0, -900); // depth 0.05: almost unfogged
    Fill(Color(255, 255, 255), 200, 0, 100, 100);
    _device->PopMatrix();
    _device->EnableFog(false);
    Fill(Color(255, 255, 255), 400, 0, 100, 100);
    // The expected values fit a fog amount equal to the depth: at 0.5, white and blue mix to (128,
    // 128, 255); at 0.05, red is 255 x 0.95 ≈ 242.
    Rgb mid = PixelRgb(50, 50);
    EXPECT_NEAR(mid.r, 128, 1);
    EXPECT_NEAR(mid.g, 128, 1);
    EXPECT_EQ(mid.b, 255);
    Rgb near = PixelRgb(250, 50);
    EXPECT_NEAR(near.r, 242, 2);
    // With fog off the third square stays pure white.
    EXPECT_EQ(Pixel(450, 50), WHITE_ARGB);
    EndFrame();
}

// With culling on, clockwise triangles on the screen are dropped: plain
// rectangles run counter-clockwise and stay, mirrored ones go.
TEST_F(RenderDeviceTest, CullingDropsMirroredShapes)
{
    Create();
    BeginFrame();
    _device->SetCulling(true);
    Fill(Color(255, 0, 0), 0, 0, 50, 50);
    _device->PushMatrix();
    _device->Translate(200, 0, 0);
    _device->Scale3(-1, 1, 1);
    Fill(Color(255, 0, 0), 0, 0, 50, 50); // covers 150 .. 200, mirrored
    _device->PopMatrix();
    _device->SetCulling(false);
    // Probes near opposite corners cover both triangles of each rectangle: both kept in the plain
    // one, both dropped in the mirrored one.
    EXPECT_EQ(Pixel(10, 40), RED_ARGB);
    EXPECT_EQ(Pixel(40, 10), RED_ARGB);
    EXPECT_EQ(Pixel(160, 40), BLACK_ARGB);
    EXPECT_EQ(Pixel(190, 10), BLACK_ARGB);
    EndFrame();
}

TEST_F(RenderDeviceTest, ColouredQuadScalesCornerAlphas)
{
    Create();
    BeginFrame();
    Fill(Color(0, 0, 0), 0, 0, 10, 10);
    _device->DrawColoredQuad(Vec3(0, 0, 0), Vec3(100, 0, 0), Vec3(0, 100, 0), Vec3(100, 100, 0), Color(255, 0, 0),
        Color(255, 0, 0), Color(255, 0, 0), Color(255, 0, 0), 0, 1, 0, 1);
    // 255 x 255 / 256 = 254: not quite opaque over black.
    EXPECT_EQ(PixelRgb(50, 50).r, 254);
    EndFrame();
}

TEST_F(RenderDeviceTest, TextureMatrixModeBuildsTheTwoDimensionalTransform)
{
    Create();
    _device->SetMatrixMode(Render::MATRIX_MODE_TEXTURE);
    _device->Translate(0.5f, 0);
    _device->Scale(2);
    gfx::Matrix m;
    // Expected layout: the 0.5 shift lands in element 8, the third row, and Scale(2) multiplies
    // every diagonal element, the last included.
    _device->GetDevice()->GetTransform(gfx::TransformType::Texture0, &m);
    const float expected[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0.5f, 0, 2, 0, 0, 0, 0, 2};
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(m.Data()[i], expected[i]) << i;
    }
    _device->SetMatrixMode(Render::MATRIX_MODE_WORLD);
    _device->PushMatrix();
    _device->Translate(10, 0);
    _device->Scale3(2, 3, 1);
    _device->GetDevice()->GetTransform(gfx::TransformType::World, &m);
    float out[4];
    gfx::TransformPoint(m, 1, 1, 0, out); // the later scale applies first
    // (1, 1) scales to (2, 3) and then shifts by 10 to (12, 3).
    EXPECT_FLOAT_EQ(out[0], 12);
    EXPECT_FLOAT_EQ(out[1], 3);
    _device->PopMatrix();
    _device->GetDevice()->GetTransform(gfx::TransformType::World, &m);
    EXPECT_EQ(m, gfx::MatrixIdentity());
    // Mode 7 is no known matrix mode and is reported.
    _device->SetMatrixMode(7);
    EXPECT_TRUE(checks::Logged("Assertion failed: false"));
}

TEST_F(RenderDeviceTest, WideDisplaysGetSideBars)
{
    Create(true, 1920, 1080);
    EXPECT_TRUE(_device->IsWideScreen());
    EXPECT_EQ(_device->GetPresentParameters().backBufferWidth, 1920);
    EXPECT_EQ(_device->GetPresentParameters().backBufferHeight, 1080);
    Rect screen = _device->GetScreenRect();
    // 1080 rows at 4:3 make a 1440-pixel screen, centred between bars of (1920 - 1440) / 2 = 240
    // pixels.
    EXPECT_EQ(screen.x, 240);
    EXPECT_EQ(screen.y, 0);
    EXPECT_EQ(screen.width, 1440);
    EXPECT_EQ(screen.height, 1080);

    BeginFrame();
    _device->PushColor(Color(255, 0, 0));
    // The full 800 x 600 logical screen maps onto x 240 to 1679.
    _device->DrawRect(0, 0, 800, 600);
    _device->PopColor();
    _device->End2D();
    // Pixels are read after End2D but before EndScene.
    EXPECT_EQ(Pixel(100, 500), BLACK_ARGB);
    EXPECT_EQ(Pixel(239, 500), BLACK_ARGB);
    EXPECT_EQ(Pixel(240, 500), RED_ARGB);
    EXPECT_EQ(Pixel(1679, 500), RED_ARGB);
    EXPECT_EQ(Pixel(1680, 500), BLACK_ARGB);
    _device->EndScene();
}

TEST_F(RenderDeviceTest, WideScreenThreshold)
{
    // 1400 x 1000 is wider than 4:3 (1.4 against 1.33) and keeps its width in full screen; 1280 x
    // 1024 (1.25) is not, so the back buffer is 800 wide; the windowed case is not wide even on a
    // 1920 x 1080 display.
    struct Case {
        int width, height;
        bool fullScreen, wide;
        int backWidth;
    } cases[] = {
        {1400, 1000, true, true, 1400},
        {1280, 1024, true, false, 800},
        {1920, 1080, false, false, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Create(c.fullScreen, c.width, c.height);
        EXPECT_EQ(_device->IsWideScreen(), c.wide);
        EXPECT_EQ(_device->GetPresentParameters().backBufferWidth, c.backWidth);
        if (!c.wide) {
            Rect screen = _device->GetScreenRect();
            EXPECT_EQ(screen.x, 0);
            EXPECT_EQ(screen.width, 800);
        }
        // Releases the device before the next case creates another.
        _device->Release();
    }
}

// The mode switch resets the device for the new back buffer.
TEST_F(RenderDeviceTest, SwitchingToWindowedDropsTheBars)
{
    Create(true, 1920, 1080);
    // Leaving full screen on the 1920 x 1080 display resets to an 800-wide back buffer without
    // bars, so the logical corners are the buffer's corners.
    ASSERT_TRUE(_device->SetWindowed(true));
    EXPECT_TRUE(_device->IsWindowed());
    EXPECT_FALSE(_device->IsWideScreen());
    EXPECT_EQ(_device->GetPresentParameters().backBufferWidth, 800);
    BeginFrame();
    Fill(Color(255, 0, 0), 0, 0, 800, 600);
    EXPECT_EQ(Pixel(0, 0), RED_ARGB);
    EXPECT_EQ(Pixel(799, 599), RED_ARGB);
    EndFrame();
}

TEST_F(RenderDeviceTest, FailedCreationIsReportedAndLeavesNoDevice)
{
    _device = std::make_unique<RenderDevice>();
    // Without a window, creation fails with InvalidCall, logged through its error string.
    EXPECT_FALSE(_device->CreateDevice(nullptr, true));
    EXPECT_FALSE(_device->IsDeviceCreated());
    EXPECT_EQ(_device->GetDevice(), nullptr);
    EXPECT_TRUE(checks::Logged("Error: " + gfx::GetErrorString(gfx::Result::InvalidCall)));
    // Under a guard the caller gets the failure as an exception and can fall
    // back to a windowed device.
    {
        AssertThrowGuard guard;
        EXPECT_THROW(_device->CreateDevice(nullptr, true), AssertionFailedException);
    }
    // The same object still creates a windowed device after both failures.
    EXPECT_TRUE(_device->CreateDevice(_window.get(), false));
}

TEST_F(RenderDeviceTest, StartupHooks)
{
    int reservations = 0;
    // The hook runs once for the single creation in this test.
    RenderDevice::SetDeviceCreatedHook([&reservations] { ++reservations; });
    // A reader returning true forces power-of-two textures, and the device logs that it did.
    RenderDevice::SetForcePow2Reader([] { return true; });
    Create();
    EXPECT_EQ(reservations, 1);
    EXPECT_TRUE(_device->IsPow2());
    EXPECT_TRUE(checks::Logged("Forcing pow2 by Storage"));
}

TEST_F(RenderDeviceTest, LostDeviceIsRestored)
{
    Create();
    Render::DeviceTexture dynamicTexture;
    dynamicTexture.image.width = 2;
    dynamicTexture.image.height = 2;
    dynamicTexture._dynamicTexture = 1;
    _device->UploadTexture(dynamicTexture);
    ASSERT_TRUE(dynamicTexture._tex);
    _device->RegisterDynamicTexture(&dynamicTexture);
    // Set straight on the graphics device, past RenderDevice, so the identity check after the
    // reset shows RenderDevice set its own transform again.
    _device->GetDevice()->SetTransform(gfx::TransformType::World, gfx::MatrixTranslation(5, 5, 0));
    EXPECT_FALSE(_device->IsDeviceLost());

    // Lost and not yet resettable: frames are skipped.
    _device->GetDevice()->SimulateDeviceLoss(false);
    EXPECT_TRUE(_device->IsDeviceLost());
    // Resettable: restored at once, states and transforms set again.
    _device->GetDevice()->SimulateDeviceRegained();
    EXPECT_FALSE(_device->IsDeviceLost());
    // The restore releases the registered dynamic texture.
    EXPECT_FALSE(dynamicTexture._tex);
    gfx::Matrix world;
    _device->GetDevice()->GetTransform(gfx::TransformType::World, &world);
    EXPECT_EQ(world, gfx::MatrixIdentity());
    std::uint32_t cull = 0;
    _device->GetDevice()->GetRenderState(gfx::RenderState::CullMode, &cull);
    EXPECT_EQ(cull, gfx::Cull::None);

    // A reset that fails is reported and answered as failure.
    const struct {
        gfx::Result result;
        const char* message;
    } failures[] = {{gfx::Result::OutOfVideoMemory, "Reset: Out of video memory!"},
        {gfx::Result::DriverInternalError, "Reset: Driver internal error!"},
        {gfx::Result::InvalidCall, "Reset failed!"}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.message);
        _device->GetDevice()->SimulateDeviceLoss(true);
        _device->GetDevice()->SimulateResetFailure(failure.result);
        // Each failed reset keeps the device lost and logs the message for its result; InvalidCall
        // logs the generic message.
        EXPECT_TRUE(_device->IsDeviceLost());
        EXPECT_TRUE(checks::Logged(failure.message));
    }
    // This check resets successfully, so each simulated failure covered a single attempt.
    EXPECT_FALSE(_device->IsDeviceLost());
    BeginFrame();
    Fill(Color(255, 0, 0), 0, 0, 10, 10);
    EXPECT_EQ(Pixel(5, 5), RED_ARGB);
    EndFrame();
    _device->UnregisterDynamicTexture(&dynamicTexture);
}

TEST_F(RenderDeviceTest, VertexBuffers)
{
    Create();
    Render::VertexBuffer buffer;
    buffer._vertexCount = 6;
    buffer._vertices.assign(6, Render::Vertex{0, 0, 0, RED_ARGB, 0, 0});
    _device->CreateVertexBuffer(buffer, 6);
    // A weak pointer watches the first device buffer without keeping it alive.
    std::weak_ptr<gfx::VertexBuffer> first = buffer._buffer;
    ASSERT_FALSE(first.expired());
    // Resizing releases the old device buffer.
    _device->CreateVertexBuffer(buffer, 6);
    EXPECT_TRUE(first.expired());

    // Two triangles, (0,0), (50,0), (0,50) and (50,0), (50,50), (0,50), cover the square from 0 to
    // 50.
    const float corners[6][2] = {{0, 0}, {50, 0}, {0, 50}, {50, 0}, {50, 50}, {0, 50}};
    for (int i = 0; i < 6; ++i) {
        buffer._vertices[i].x = corners[i][0];
        buffer._vertices[i].y = corners[i][1];
    }
    _device->FillVertexBuffer(buffer);
    BeginFrame();
    _device->DrawVertexBuffer(buffer);
    EXPECT_EQ(Pixel(10, 10), RED_ARGB);
    EXPECT_EQ(Pixel(45, 45), RED_ARGB);

    // The memory copy drawn as a strip; a primitive count beyond it is refused.
    buffer._vertices = {Render::Vertex{100, 0, 0, WHITE_ARGB, 0, 0}, Render::Vertex{150, 0, 0, WHITE_ARGB, 0, 0},
        Render::Vertex{100, 50, 0, WHITE_ARGB, 0, 0}, Render::Vertex{150, 50, 0, WHITE_ARGB, 0, 0}};
    // A strip of n triangles uses n + 2 vertices: 2 triangles need the 4 given, while 3 would need
    // 5 and are refused.
    buffer._primitiveCount = 2;
    _device->DrawVertexArray(buffer);
    EXPECT_EQ(Pixel(125, 25), WHITE_ARGB);
    buffer._primitiveCount = 3;
    _device->DrawVertexArray(buffer);
    EXPECT_TRUE(checks::Logged("_vertices.size()"));
    EndFrame();
}

} // namespace
