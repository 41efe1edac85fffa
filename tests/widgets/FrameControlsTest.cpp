// Frames and rectangles: a picture frame over clipped children that lets
// the mouse reach them through its transparent window only, the nine-part
// border stretched to a size, flat and invisible rectangles, and a picture
// file drawn without the padding of its texture.

#include "WidgetsTestSupport.h"

#include "render/OldTexture.h"
#include "widgets/FrameControls.h"
#include "widgets/RectangleControls.h"

using namespace widgets_test;

namespace {

// A 40 x 40 frame: red, with a transparent 20 x 20 window in the middle.
Picture Frame()
{
    Picture picture = Solid(40, 40, RED);
    for (int y = 10; y < 30; ++y) {
        for (int x = 10; x < 30; ++x) {
            picture.At(x, y) = CLEAR;
        }
    }
    return picture;
}

// 30 x 30 in nine 10 x 10 parts: red corners, green edges, a blue middle.
Picture NineParts()
{
    Picture picture = Solid(30, 30, GREEN);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            // Pixels in neither the middle column nor the middle row are corners and turn red;
            // pixels in both are the middle and turn blue; the rest stay green edges.
            const bool isMiddleColumn = x >= 10 && x < 20;
            const bool isMiddleRow = y >= 10 && y < 20;
            if (!isMiddleColumn && !isMiddleRow) {
                picture.At(x, y) = RED;
            } else if (isMiddleColumn && isMiddleRow) {
                picture.At(x, y) = BLUE;
            }
        }
    }
    return picture;
}

class FrameControlsTest : public WidgetsTest {
protected:
    // Returns the last "move" journal entry starting with the name and a space, or "" when there
    // is none; the space keeps "inner" from matching longer names that start with it.
    std::string LastMoveOf(const std::string& name) const
    {
        std::string last;
        for (const std::string& move : controls_test::JournalOf("move")) {
            if (move.compare(0, name.size() + 1, name + " ") == 0) {
                last = move;
            }
        }
        return last;
    }
};

TEST_F(FrameControlsTest, APictureFramePassesTheMouseThroughItsWindowOnlyAndDrawsOverItsClippedChildren)
{
    AddTexture("frame", Frame());
    AddTexture("sea", Solid(100, 100, BLUE));
    // The frame covers 100..139 on both axes with its window at 110..129. Its sea child, at (-30,
    // -30), spans 70..169, but only the frame's own rectangle shows it.
    Load(R"(<ControlContainer><FixedChildrenListControl><children>
            <TextureFrameControl><position x="100" y="100"/><texture textureId="frame"/><children>
              <RecordingControl name="inner" capture="true"/>
              <StaticTextureControl><position x="-30" y="-30"/><texture textureId="sea"/></StaticTextureControl>
            </children></TextureFrameControl>
            <RecordingControl name="behind"/>
            </children></FixedChildrenListControl></ControlContainer>)");
    WeakPointer<TextureFrameControl> frame = Child<TextureFrameControl>(0);

    struct Case {
        Point mouse;
        const char* inner;
        const char* behind;
    };
    const Case cases[] = {
        {Point(120, 120), "inner 120,120", "behind 120,120 handled"}, // the window: the sea takes it
        {Point(105, 120), "inner 105,120 handled", "behind 105,120 handled"}, // the frame takes it
        {Point(150, 120), "inner 150,120 handled", "behind 150,120"}, // outside: hidden, not taken
    };
    for (const Case& c : cases) {
        Move(c.mouse.x, c.mouse.y);
        EXPECT_EQ(LastMoveOf("inner"), c.inner);
        EXPECT_EQ(LastMoveOf("behind"), c.behind);
    }
    // A press on the frame's red border is taken by the frame itself and let go on release. A
    // press in the window goes on to the capturing child.
    Move(105, 120);
    Press(105, 120);
    EXPECT_TRUE(frame->IsMouseCapturedByThis()) << "the frame took the press on itself";
    Release(105, 120);
    EXPECT_FALSE(frame->IsMouseCapturedByThis());
    Move(120, 120);
    Press(120, 120);
    EXPECT_EQ(LastMoveOf("inner"), "inner 120,120 captured") << "the child took the press in the window";
    Release(120, 120);

    DrawFrame();
    EXPECT_EQ(Pixel(120, 120), 0x0000FFu) << "the child through the window";
    EXPECT_EQ(Pixel(105, 105), 0xFF0000u) << "the frame over it";
    // At (95, 95) the sea lies outside the frame's rectangle and is cut off.
    EXPECT_EQ(Pixel(95, 95), 0x000000u) << "the child clipped to the frame";
    EXPECT_EQ(Pixel(145, 120), 0x000000u);
    EndFrame();
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(FrameControlsTest, ABorderKeepsItsCornersAndStretchesItsMiddle)
{
    AddTexture("border", NineParts());
    // The 30 x 30 picture is stretched to 100 x 50 at (100, 100). The 10-pixel corners keep their
    // size, the edges stretch to 110..189 across or 110..139 down, and the middle fills the rest.
    Load(R"(<ControlContainer><BorderControl width="100" height="50"><position x="100" y="100"/>
            <texture textureId="border"/></BorderControl></ControlContainer>)");
    DrawFrame();
    struct Expected {
        int x;
        int y;
        std::uint32_t colour;
    };
    // Rows and columns 200 and 150 lie just past the border, so they stay black.
    const Expected pixels[] = {
        {100, 100, 0xFF0000u}, {109, 109, 0xFF0000u}, {110, 105, 0x00FF00u}, {189, 105, 0x00FF00u},
        {190, 105, 0xFF0000u}, {199, 109, 0xFF0000u}, {105, 110, 0x00FF00u}, {105, 139, 0x00FF00u},
        {105, 140, 0xFF0000u}, {199, 149, 0xFF0000u}, {150, 125, 0x0000FFu}, {110, 110, 0x0000FFu},
        {189, 139, 0x0000FFu}, {200, 125, 0x000000u}, {150, 150, 0x000000u},
    };
    for (const Expected& p : pixels) {
        const std::uint32_t pixel = Pixel(p.x, p.y);
        // Each of the three colour bytes may differ by 2, which allows for blending in the
        // stretched parts.
        for (int shift : {0, 8, 16}) {
            EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), static_cast<int>((p.colour >> shift) & 0xFF), 2)
                << p.x << ", " << p.y;
        }
    }
    EndFrame();
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(FrameControlsTest, FlatAndInvisibleRectanglesTakeTheMouseInsideThem)
{
    // The invisible control's rectangles sit at 10..29 and 110..119 across, since they are placed
    // relative to (10, 10). The flat rectangle spans 300..339 x 300..319.
    Load(R"(<ControlContainer><FixedChildrenListControl><children>
            <InvisibleControl drawRect="false"><position x="10" y="10"/>
              <rect x="0" y="0" width="20" height="20"/><rect x="100" width="10" height="10"/></InvisibleControl>
            <ColorRectangleControl><position x="300" y="300"/><rectangle width="40" height="20"/>
              <color value="#00FF00"/></ColorRectangleControl>
            <RecordingControl name="behind" capture="true"/>
            </children></FixedChildrenListControl></ControlContainer>)");
    // Points inside either rectangle reach "behind" already taken; (30, 15) and (340, 310) lie
    // just outside.
    const std::pair<Point, const char*> moves[] = {
        {Point(15, 15), "behind 15,15 handled"},   {Point(115, 15), "behind 115,15 handled"},
        {Point(30, 15), "behind 30,15"},           {Point(310, 310), "behind 310,310 handled"},
        {Point(340, 310), "behind 340,310"},
    };
    for (const auto& [mouse, seen] : moves) {
        Move(mouse.x, mouse.y);
        EXPECT_EQ(LastMoveOf("behind"), seen);
    }
    Move(310, 310);
    Press(310, 310);
    EXPECT_TRUE(Child<ColorRectangleControl>(1)->IsMouseCapturedByThis());
    Release(310, 310);
    DrawFrame();
    EXPECT_EQ(Pixel(339, 319), 0x00FF00u);
    EXPECT_EQ(Pixel(340, 319), 0x000000u);
    EXPECT_EQ(Pixel(15, 15), 0x000000u) << "not drawn";
    EndFrame();

    // A rectangle of zero width is reported as a failed assertion when loaded.
    Load(R"(<ControlContainer><ColorRectangleControl><rectangle width="0" height="20"/><color value="#00FF00"/>
            </ColorRectangleControl></ControlContainer>)");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _rect.width > 0"));
}

TEST_F(FrameControlsTest, APictureFileShowsNoneOfItsTexturesPadding)
{
    RecreateDevice(true);
    // The 20 x 12 picture lies in a 32 x 16 texture here, so the full-picture ends are 20/32 and
    // 12/16.
    image_test_files::Write(_folder + "plate.png",
                            image_test_files::EncodePng(Solid(20, 12, RED), image_test_files::PngForm::Rgba));
    Load(R"(<ControlContainer><FixedChildrenListControl><children>
            <RectangleTextureControl><position x="100" y="100"/><texture path="plate.png"/></RectangleTextureControl>
            <RectangleTextureControl><position x="200" y="100"/>
              <texture path="plate.png" width="40" height="12" wStart="0.3125" wEnd="0.625"/></RectangleTextureControl>
            </children></FixedChildrenListControl></ControlContainer>)");
    EXPECT_EQ(Child<RectangleTextureControl>(0)->GetWEnd(), 20.0f / 32.0f);
    EXPECT_EQ(Child<RectangleTextureControl>(0)->GetHEnd(), 12.0f / 16.0f);
    DrawFrame();
    EXPECT_EQ(Pixel(100, 100), 0xFF0000u);
    EXPECT_EQ(Pixel(119, 111), 0xFF0000u) << "the picture's corner, not the padding";
    EXPECT_EQ(Pixel(120, 111), 0x000000u);
    EXPECT_EQ(Pixel(100, 112), 0x000000u);
    // The picture's right half stretched over 40 x 12 (its last column
    // blends with the padding beside it).
    EXPECT_EQ(Pixel(235, 111), 0xFF0000u);
    EXPECT_EQ(Pixel(240, 111), 0x000000u);
    EndFrame();
    // Releasing the screen must give back every uploaded byte, which the texture count then shows
    // as 0.
    _container = nullptr;
    EXPECT_EQ(Render::OldTexture::GetUploadedBytes(), 0) << "the pictures were given back";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
