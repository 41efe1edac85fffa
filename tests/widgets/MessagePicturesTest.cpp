// Pictures driven by messages: the pop-up's phases under "show" and
// presses, the clickable picture that sends and sounds, and the picture that
// follows the pointer through a drag another control holds.

#include "WidgetsTestSupport.h"

#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "widgets/MessagePictures.h"

#include <algorithm>

using namespace widgets_test;

namespace {

// Fixture giving every test here the same pictures and sound, with the log emptied afterwards so
// each test's log checks see only what the test caused.
class MessagePicturesTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddTexture("dot", Solid(10, 10, GREEN));
        // A 40 by 20 red plate with a clear corner of 8: placed at (100, 100), its opaque middle
        // is at (120, 110) and its clear corner covers (103, 103).
        AddTexture("plate", WithClearCorner(Solid(40, 20, RED), 8));
        // Loaded so that CountPlays can count the clickable picture's sound under this name.
        Sound::GetSoundSystem().LoadSample("beauty_take", "beauty_take.wav", 4);
        testing_support::ClearLog();
    }

    // The pop-up, its time moved on from hidden by "show" and the updates.
    WeakPointer<ExpandingTextureControl> ShownFor(float seconds)
    {
        Load(R"(<ControlContainer><ExpandingTextureControl><position x="100" y="100"/><texture textureId="plate"/>
                <messageReceiver name="Popup"/><children><RecordingControl name="inside"/></children>
                </ExpandingTextureControl></ControlContainer>)");
        MessageServer::SendMessage("Popup", "show");
        // Time is fed in steps of at most half a second: 4.5 s gives nine updates of 0.5, and 0.25
        // s gives a single update of 0.25.
        for (float left = seconds; left > 0.0f; left -= 0.5f) {
            Update(std::min(left, 0.5f));
        }
        return Root<ExpandingTextureControl>();
    }
};

TEST_F(MessagePicturesTest, ThePopUpGrowsStaysAndShrinksAndShowAndPressesMoveItThroughItsPhases)
{
    Load(R"(<ControlContainer><ExpandingTextureControl><texture textureId="plate"/><messageReceiver name="Popup"/>
            </ExpandingTextureControl></ControlContainer>)");
    EXPECT_EQ(Root<ExpandingTextureControl>()->GetScale(), 0.0f) << "it starts hidden";

    struct Case {
        float shownFor;
        const char* action;
        float time;
    };
    const Case cases[] = {
        {4.5f, "show", 0.5f},  // shrinking: grows again from the same size
        {2.0f, "show", 1.0f},  // staying: the stay starts again
        {0.5f, "show", 0.5f},  // growing: nothing
        {6.0f, "show", 0.0f},  // hidden: from the start
        {2.0f, "press", 4.0f}, // staying: sent shrinking
        {0.5f, "press", 0.5f}, // growing: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " after " + std::to_string(c.shownFor) + " s");
        WeakPointer<ExpandingTextureControl> popup = ShownFor(c.shownFor);
        const float scaleBefore = popup->GetScale();
        if (std::string(c.action) == "show") {
            MessageServer::SendMessage("Popup", "show");
        } else {
            // The press lands far outside the picture, at (500, 500), and it still ends the stay.
            Move(500, 500);
            Press(500, 500);
            Release(500, 500);
        }
        EXPECT_FLOAT_EQ(popup->GetTime(), c.time);
        // Only the 4.5 s row has its jump back in time checked to leave the size as it was.
        if (c.shownFor == 4.5f) {
            EXPECT_FLOAT_EQ(popup->GetScale(), scaleBefore) << "the same point of the curve";
        }
    }
    EXPECT_TRUE(controls_test::JournalOf("move").empty()) << "its children never see the mouse";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(MessagePicturesTest, ThePopUpIsDrawnFromItsCentreAtItsScale)
{
    ShownFor(2.0f);
    DrawFrame(0.01f);
    // At full size the plate fills 100..139 by 100..119, so its last pixel, at (139, 119), is red.
    EXPECT_EQ(Pixel(139, 119), 0xFF0000u);
    EndFrame();
    ShownFor(0.25f); // a little over half its size
    DrawFrame(0.01f);
    EXPECT_NE(Pixel(120, 110), 0x000000u) << "the middle";
    // At a little over half size, the picture reaches a little over 10 to each side of (120, 110)
    // and 5 up and down, which falls short of (102, 118).
    EXPECT_EQ(Pixel(102, 118), 0x000000u) << "not yet the corner";
    EndFrame();
    ShownFor(5.5f);
    DrawFrame(0.01f);
    EXPECT_EQ(Pixel(120, 110), 0x000000u) << "gone";
    EndFrame();
}

TEST_F(MessagePicturesTest, TheClickablePictureSendsAndSoundsOnlyWhileShownAndOnItsPicture)
{
    controls_test::TestReceiver shop("Shop");
    // The picture sits in front of a recorder that captures the mouse, and its message goes to the
    // "Shop" receiver above.
    Load(R"(<ControlContainer><FixedChildrenListControl><children>
            <McStaticTextureControl><position x="100" y="100"/><texture textureId="plate"/>
              <messageReceiver name="Beauty"/><message value="take" receiver="Shop"/></McStaticTextureControl>
            <RecordingControl name="behind" capture="true"/>
            </children></FixedChildrenListControl></ControlContainer>)");
    Move(103, 103); // the clear corner
    Press(103, 103);
    Release(103, 103);
    // A press on a clear pixel is no click on the picture, so nothing is sent.
    EXPECT_TRUE(shop._received.empty());
    Move(120, 110);
    Press(120, 110);
    Release(120, 110);
    EXPECT_EQ(shop._received, std::vector<std::string>{"take"});
    EXPECT_EQ(CountPlays("beauty_take"), 1);

    // Once hidden, the picture takes no clicks, plays no sound and is not drawn.
    MessageServer::SendMessage("Beauty", "hide");
    Move(121, 110);
    Press(121, 110);
    Release(121, 110);
    EXPECT_EQ(shop._received.size(), 1u);
    EXPECT_EQ(CountPlays("beauty_take"), 1);
    DrawFrame();
    EXPECT_EQ(Pixel(120, 110), 0x000000u);
    EndFrame();
    EXPECT_EQ(testing_support::ReadLog(), "");

    // A second "hide" while already hidden trips the check that it is shown.
    MessageServer::SendMessage("Beauty", "hide");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _doShow"));
}

TEST_F(MessagePicturesTest, TheDragPictureFollowsThePointerAndReportsTheEndOfADragThatMoved)
{
    controls_test::TestReceiver shop("Shop");
    Load(R"(<ControlContainer><FixedChildrenListControl><children>
            <McMovableTextureControl><messageReceiver name="Drag"/></McMovableTextureControl>
            <RecordingControl name="holder" capture="true"/>
            </children></FixedChildrenListControl></ControlContainer>)");
    WeakPointer<McMovableTextureControl> drag = Child<McMovableTextureControl>(0);
    // The holder is pressed before the picture is shown, so the drag belongs to the holder and the
    // picture only follows it; the picture then gets the dot and the receiver of its report.
    auto start = [this] {
        Move(100, 100);
        Press(100, 100);
        MessageServer::SendMessage("Drag", "show dot");
        MessageServer::SendMessage("Drag", "reply to Shop");
    };

    start();
    Move(102, 101);
    DrawFrame();
    // The 10 by 10 dot centred on (102, 101) covers 97..106 by 96..105, so (97, 96) is green and
    // (107, 106) lies just outside.
    EXPECT_EQ(Pixel(97, 96), 0x00FF00u) << "centred on the pointer";
    EXPECT_EQ(Pixel(107, 106), 0x000000u);
    EndFrame();
    Release(102, 101);
    EXPECT_TRUE(drag->IsShown()) << "no movement beyond 3 units";
    EXPECT_TRUE(shop._received.empty());
    // A right button press then ends the drag: the picture sends "mouse up" and hides.
    _container->OnRightButtonDown();
    EXPECT_EQ(shop._received, std::vector<std::string>{"mouse up"});
    EXPECT_FALSE(drag->IsShown());

    start();
    // Four units from the press is past the limit, so the release sends its report and hides.
    Move(104, 100);
    EXPECT_TRUE(drag->IsMoved());
    Release(104, 100);
    EXPECT_EQ(shop._received.size(), 2u);
    EXPECT_FALSE(drag->IsShown());

    start();
    MessageServer::SendMessage("Drag", "hide");
    Release(100, 100);
    EXPECT_EQ(shop._received.size(), 2u) << "hidden without a word";
    EXPECT_EQ(testing_support::ReadLog(), "");

    // After the hide the picture has no texture, so asking for a reply trips the texture check.
    MessageServer::SendMessage("Drag", "reply to Shop");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _texture != NULL"));
}

} // namespace
