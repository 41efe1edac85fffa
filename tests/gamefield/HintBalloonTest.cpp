// The field's hints in the expanding balloon of the field screen: the text
// shows where the balloon stands, the balloon pauses the field while it is
// up, and with the player's hints switched off nothing shows.
#include "FieldTestSupport.h"
#include "TextTestSupport.h"

#include "Utilites/String.h"
#include "controls/ControlCoreClasses.h"
#include "controls/InputEvents.h"
#include "controls/MutableChildrenListControl.h"
#include "controls/TemplateLib.h"
#include "platform/VirtualKeys.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

using namespace field_test;
using texture_test::Rgb;

namespace {

// The balloon as the field screen's template holds it: every parameter the
// field defines is used.
const char* const BALLOON =
    "<ExpandingControl><messageReceiver name=\"GameFieldHint\"/><position x=\"[x]\" y=\"[y]\"/>"
    "<actionsTime showTime=\"0.3\" hideTime=\"0.3\" waitTime=\"0.5\"/>"
    "<resizeable height=\"[height]\" textureId=\"hint_back\"/>"
    "<directArrow x=\"[arrowX]\" y=\"[arrowY]\" angle=\"[angle]\" textureId=\"arrow_[arrow]\"/>"
    "<pause name=\"GameField\"/>"
    "<children><StaticTextControl><position x=\"[textX]\" y=\"[textY]\"/><div fontName=\"Hint\" align=\"left\"/>"
    "</StaticTextControl></children></ExpandingControl>";

// The colour of back.png, the balloon's background.
const Rgb NAVY{0, 0, 128};

class HintBalloonTest : public FieldTest {
protected:
    // The back is 300 x 60 navy; "clear" and "match" share one text, so either hint draws the same
    // ink.
    void SetUp() override
    {
        FieldTest::SetUp();
        RegisterWidgetClasses();
        resource_test::WriteStandardFont(_folder, "Hint");
        image_test_files::Picture back;
        back.width = 300;
        back.height = 60;
        back.pixels.assign(300 * 60, image_test_files::Rgba{0, 0, 128, 255});
        WritePng("back.png", back);
        ResourceTest::Load("<Resources><Fonts><font name=\"Hint\"/></Fonts>"
                           "<Textures upload=\"refcount\" storage=\"disk-preload\" filter=\"point\">"
                           "<texture id=\"hint_back\" path=\"back.png\"/><texture id=\"arrow_down\" path=\"tile.png\"/>"
                           "<texture id=\"arrow_right\" path=\"tile.png\"/>"
                           "</Textures></Resources>");
        ResourceManager::AddString("clear", "abaab");
        ResourceManager::AddString("match", "abaab");
        HardPointer<XmlDocumentRead> body = XmlDocumentRead::FromText("balloon", BALLOON);
        // The balloon template is registered under the name it is created from; it lands as a
        // child of the "GameFieldScreen" receiver, as the child counts below check.
        TemplateLib::RegisterTemplate("GameFieldHintTemplate", HardPointer<XmlElement>(new XmlElement(body->GetRoot())));
        HardPointer<XmlDocumentRead> screen = XmlDocumentRead::FromText(
            "screen", "<MutableChildrenListControl><messageReceiver name=\"GameFieldScreen\"/>"
                      "</MutableChildrenListControl>");
        _screen = HardPointer<MutableChildrenListControl>(
            new MutableChildrenListControl(WeakPointer<Control>(), screen->GetRoot()));
        _field = MakeBoard({"ab"}, {"01"});
        testing_support::ClearLog();
    }

    // The screen and the field go before their template and the base fixture.
    void TearDown() override
    {
        _screen = nullptr;
        _field = nullptr;
        TemplateLib::UnregisterTemplate("GameFieldHintTemplate");
        FieldTest::TearDown();
    }

    // A key once the balloon stands.
    void CloseBalloon()
    {
        // 0.4 s is past the 0.3 s show time, so the balloon stands when the key comes; the second
        // 0.4 s is past the 0.3 s hide time.
        _screen->Update(0.4f);
        HardPointer<KeyDownEvent> key(new KeyDownEvent(0, 0, false, platform::vk::Escape));
        _screen->OnMouseMove(key);
        _screen->Update(0.4f);
    }

    // The white ink of the text in the text block of the balloon at (x, y).
    std::vector<Point> DrawnText(int x = 10, int y = 300)
    {
        BeginFrame();
        Render::device.EnableAlphaBlend(true);
        Render::device.SetBlendMode(0);
        _screen->Draw();
        // For the default (10, 300) the text block is 120 x 50 from (150, 360); ink is any pixel
        // with full red and green.
        text_test::ScreenBlock block(x + 140, y + 60, 120, 50);
        const std::vector<Point> ink = block.Find([](const Rgb& c) { return c.r == 255 && c.g == 255; });
        // The background is sampled inside the balloon, before EndFrame ends the frame.
        _backPixel = PixelAt(x + 10, y + 10);
        EndFrame();
        return ink;
    }

    HardPointer<MutableChildrenListControl> _screen;
    HardPointer<RifGameFieldControl> _field;
    Rgb _backPixel{0, 0, 0};
};

TEST_F(HintBalloonTest, AHintTheFieldSendsShowsItsTextInTheBalloonUntilAKey)
{
    PermanentStorage::SetLocalBool("Show game field hints", true);
    // The balloon is asked for at (10, 300), where DrawnText looks by default.
    ASSERT_TRUE(_field->ShowHint(10, 300, "clear", 40, 50, -90.0f));
    ASSERT_EQ(_screen->GetChildCount(), 1u);
    EXPECT_TRUE(_field->IsHintShowing()) << "the balloon paused the field";
    _screen->Update(0.4f);
    const std::vector<Point> ink = DrawnText();
    EXPECT_GT(ink.size(), 50u) << "the text stands at the balloon's text place";
    // Within 2 of navy's 128 blue, with no red.
    EXPECT_NEAR(_backPixel.b, NAVY.b, 2) << "over the balloon's background";
    EXPECT_EQ(_backPixel.r, 0);
    EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos) << testing_support::ReadLog();

    // Escape closes the balloon; 0.4 s later it has hidden.
    HardPointer<KeyDownEvent> key(new KeyDownEvent(0, 0, false, platform::vk::Escape));
    _screen->OnMouseMove(key);
    _screen->Update(0.4f);
    EXPECT_FALSE(_field->IsHintShowing()) << "the field goes on";
    EXPECT_TRUE(DrawnText().empty());
}

TEST_F(HintBalloonTest, WithTheHintsSwitchedOffNothingShows)
{
    PermanentStorage::SetLocalBool("Show game field hints", false);
    // With hints off ShowHint refuses, so no balloon is created and no child is added.
    EXPECT_FALSE(_field->ShowHint(10, 300, "clear", 40, 50, -90.0f));
    _screen->Update(0.4f);
    EXPECT_EQ(_screen->GetChildCount(), 0u);
    EXPECT_TRUE(DrawnText().empty());
    // Nothing navy where the balloon would stand.
    EXPECT_EQ(_backPixel.b, 0);
}

// A swap that made no run is undone; on the first level that explains how a
// match is made, unless a balloon was asked for within the hint pause.
TEST_F(HintBalloonTest, AnUndoneSwapOnTheFirstLevelExplainsTheMatchOutsideTheHintPause)
{
    // Each case: the level number, whether a hint pause is running, and whether the match hint
    // should show.
    struct Case {
        const char* what;
        int level;
        bool pauseRunning;
        bool shown;
    };
    const Case cases[] = {{"first level", 1, false, true}, {"second level", 2, false, false},
        {"first level, within the pause", 1, true, false}};
    PermanentStorage::SetLocalBool("Show game field hints", true);
    // The full pause as the field's tuning holds it.
    const float pause = _field->GetTuning().hintPause;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PermanentStorage::SetLocalInt("LevelNumber", c.level);
        PermanentStorage::SetLocalBool("match_hint", false);
        // The old field is released before the new one is built.
        _field = nullptr;
        _field = MakeBoard({"ab"}, {"01"});
        if (c.pauseRunning) {
            // A wrong move just before: its balloon closed by a key, its
            // pause runs on.
            _field->SwapBack(0, 0, 1, 0);
            ASSERT_TRUE(_field->IsHintShowing());
            CloseBalloon();
            ASSERT_FALSE(_field->IsHintShowing());
            // A frame of 0.05 s lets the pause count down from full.
            _field->Update(0.05f);
            ASSERT_GT(_field->GetHintPauseLeft(), 0.0f);
            // The flag is reset so that only the running pause can keep the balloon back.
            PermanentStorage::SetLocalBool("match_hint", false);
        }
        const float pauseBefore = _field->GetHintPauseLeft();
        const std::string board = Picture(*_field);
        // The screen's children are cleared, so the count below holds only this swap's balloon.
        _screen->AcceptMessage("clear children list");
        testing_support::ClearLog();

        _field->SwapBack(0, 0, 1, 0);
        // Undone or not, the picture differs from the one taken before the swap.
        EXPECT_NE(Picture(*_field), board) << "the swap is undone all the same";
        EXPECT_EQ(_field->IsHintShowing(), c.shown);
        EXPECT_EQ(_field->IsHintShown(), c.shown);
        EXPECT_EQ(PermanentStorage::GetLocalBoolOrDef("match_hint", false), c.shown);
        EXPECT_EQ(_screen->GetChildCount(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(_field->GetHintId(), "match");
            EXPECT_EQ(_field->GetHintArrowX(), 0);
            // A shown hint sets the pause to its full length again.
            EXPECT_FLOAT_EQ(_field->GetHintPauseLeft(), pause) << "the pause starts again";
            _screen->Update(0.4f);
            EXPECT_GT(DrawnText(300, 200).size(), 50u) << "the text stands in the balloon at (300, 200)";
        } else {
            // Without a hint the pause is left as it was.
            EXPECT_FLOAT_EQ(_field->GetHintPauseLeft(), pauseBefore);
        }
        EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos) << testing_support::ReadLog();
    }
}

} // namespace
