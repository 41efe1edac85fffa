// Picture controls from UI files: the shown part and size, placement by
// centre, the opaque-pixel mouse rule, dragging, and pictures switched by
// messages.

#include "WidgetsTestSupport.h"

#include "controls/MessageServer.h"
#include "render/ResourceManager.h"
#include "widgets/TextureControls.h"

using namespace widgets_test;

namespace {

// Left half red, right half blue, 40 x 20, with a clear 8 x 8 bottom-left
// corner.
Picture TwoColours()
{
    // Columns 20 to 39 are painted blue over the solid red, and the clear corner is applied last,
    // so it replaces red pixels only: the right half stays fully opaque.
    Picture picture = Solid(40, 20, RED);
    for (int y = 0; y < 20; ++y) {
        for (int x = 20; x < 40; ++x) {
            picture.At(x, y) = BLUE;
        }
    }
    return WithClearCorner(picture, 8);
}

// Before each test the fixture registers the pictures "two" and "green" under the ids that the UI
// files name in textureId.
class TextureControlsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddTexture("two", TwoColours());
        AddTexture("green", Solid(10, 10, GREEN));
    }

    // The picture control of the class over a recording control that
    // captures what nobody took.
    void LoadPicture(const std::string& kind, const std::string& settings)
    {
        // The picture sits at (100, 100), and the recording control "behind" follows it in the
        // list. A press or hover the picture does not take shows up in behind's journal.
        Load("<ControlContainer><FixedChildrenListControl><" + kind + "><position x=\"100\" y=\"100\"/>" + settings +
             "</" + kind + "><RecordingControl name=\"behind\" capture=\"true\"/>"
                           "</FixedChildrenListControl></ControlContainer>");
    }

    // The behind control's last move, as the journal wrote it.
    std::string LastMoveBehind() const
    {
        // An empty journal gives an empty string instead of calling back() on an empty vector, so
        // the comparison fails plainly.
        std::vector<std::string> moves = controls_test::JournalOf("move");
        return moves.empty() ? std::string() : moves.back();
    }
};

TEST_F(TextureControlsTest, TheWholePictureAtItsOwnSizeOrThePartAndSizeGiven)
{
    LoadPicture("StaticTextureControl", R"(<texture textureId="two"/>)");
    WeakPointer<StaticTextureControl> picture = Child<StaticTextureControl>(0);
    // With no size element the control takes the picture's own size, 40 x 20.
    EXPECT_EQ(picture->GetWidth(), 40);
    EXPECT_EQ(picture->GetHeight(), 20);
    Rect whole = picture->GetTextureRect();
    EXPECT_EQ(whole.width, 40);
    EXPECT_EQ(whole.height, 20);

    // The right half stretched over 80 x 20: all blue.
    LoadPicture("StaticTextureControl", R"(<texture textureId="two" tx="20" tw="20"/><size width="80" height="20"/>)");
    // tx 20 with tw 20 selects texel columns 20 to 39, the blue half, which holds none of the
    // clear corner. Stretched to 80 wide it covers screen x 100 to 179, so samples near both ends,
    // 102 and 178, must be blue.
    DrawFrame();
    EXPECT_EQ(Pixel(102, 110), 0x0000FFu);
    EXPECT_EQ(Pixel(178, 110), 0x0000FFu);
    EndFrame();
    // An empty log means no assertion was reported while loading or drawing.
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TextureControlsTest, ACentrePositionPlacesTheControlByItsMiddle)
{
    Load(R"(<ControlContainer><StaticTextureControl><texture textureId="two"/><size width="51" height="20"/>
            <centerPosition x="100" y="50"/></StaticTextureControl></ControlContainer>)");
    // The top-left corner is the centre minus half the size, with integer halves: x = 100 - 51 / 2
    // = 100 - 25 = 75, and y = 50 - 20 / 2 = 40.
    EXPECT_EQ(Root<StaticTextureControl>()->GetScreenPos(), Point(75, 40));
}

TEST_F(TextureControlsTest, TexelsOutsideThePictureAreReported)
{
    Load(R"(<ControlContainer><StaticTextureControl><texture textureId="two" tx="50"/></StaticTextureControl>
            </ControlContainer>)");
    // tx 50 lies beyond the 40-texel width. The check is made on the offset as a fraction of the
    // width, 50 / 40 = 1.25, which is outside 0..1.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _tx >= 0.0 && _tx <= 1.0f"));
}

TEST_F(TextureControlsTest, AStaticPictureTakesPressesAndHoveringOnlyOnItsOpaquePixels)
{
    LoadPicture("StaticTextureControl", R"(<texture textureId="two"/>)");
    WeakPointer<StaticTextureControl> picture = Child<StaticTextureControl>(0);
    // (120, 110) is texel (20, 10), an opaque blue pixel. The picture takes the hover, and
    // behind's entry shows it as handled.
    Move(120, 110);
    EXPECT_EQ(LastMoveBehind(), "behind 120,110 handled");
    Press(120, 110);
    EXPECT_TRUE(picture->IsMouseCapturedByThis());
    Release(120, 110);
    EXPECT_FALSE(picture->IsMouseCapturedByThis());

    // Screen (103, 103) is local (3, 3), inside the 8 x 8 clear corner.
    Move(103, 103); // the clear corner
    EXPECT_EQ(LastMoveBehind(), "behind 103,103");
    Press(103, 103);
    EXPECT_FALSE(picture->IsMouseCapturedByThis());
    // The picture passes over a clear pixel, so the press reaches behind, which captures the
    // mouse.
    EXPECT_EQ(LastMoveBehind(), "behind 103,103 captured") << "the control behind took it";
    Release(103, 103);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TextureControlsTest, AMovablePictureFollowsTheMouseUntilAReleaseAfterAMove)
{
    LoadPicture("MovableTextureControl", R"(<texture textureId="two"/>)");
    WeakPointer<MovableTextureControl> picture = Child<MovableTextureControl>(0);
    Move(120, 110);
    Press(120, 110);
    // A press and release with no move between them starts dragging.
    Release(120, 110); // a click without movement picks it up
    EXPECT_TRUE(picture->IsInDragging());
    Move(150, 130);
    // The grab offset of (20, 10) is kept: (150, 130) - (20, 10) = (130, 120).
    EXPECT_EQ(picture->GetScreenPos(), Point(130, 120));
    Press(150, 130);
    Release(150, 130); // the first release after a move puts it down
    EXPECT_FALSE(picture->IsInDragging());
    Move(200, 200);
    // Once put down, the picture no longer follows the mouse.
    EXPECT_EQ(picture->GetScreenPos(), Point(130, 120));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TextureControlsTest, ASwitchingPictureShowsTheTextureItIsSentAndCatchesTheMouseOnlyThen)
{
    // The control starts with no texture, so it has no opaque pixel, and the press at (105, 105)
    // falls through to behind.
    LoadPicture("SwitchingTextureControl", R"(<messageReceiver name="Picture"/>)");
    WeakPointer<SwitchingTextureControl> picture = Child<SwitchingTextureControl>(0);
    Move(105, 105);
    Press(105, 105);
    EXPECT_FALSE(picture->IsMouseCapturedByThis());
    EXPECT_EQ(LastMoveBehind(), "behind 105,105 captured");
    Release(105, 105);

    MessageServer::SendMessage("Picture", "switch texture to");
    EXPECT_FALSE(static_cast<bool>(picture->GetTexture()));
    // "green" is 10 x 10 at (100, 100), so (105, 105) now lies on an opaque green pixel.
    MessageServer::SendMessage("Picture", "switch texture to green");
    DrawFrame();
    EXPECT_EQ(Pixel(105, 105), 0x00FF00u);
    EndFrame();
    Move(105, 106);
    // Once a texture is shown, the same point is opaque: the hover and the press now stop at the
    // picture.
    EXPECT_EQ(LastMoveBehind(), "behind 105,106 handled");
    Press(105, 106);
    EXPECT_TRUE(picture->IsMouseCapturedByThis());
    Release(105, 106);
    EXPECT_EQ(testing_support::ReadLog(), "") << "unknown texts are ignored without a report";
}

} // namespace
