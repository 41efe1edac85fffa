// Check boxes in a control tree fed as the window feeds it: a click inside
// the opaque bounds toggles the stored setting and plays the change sound,
// presses that leave the box change nothing, and the shown picture follows
// the setting.

#include "WidgetsTestSupport.h"

#include "controls/SoundSystem.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/CheckBoxControl.h"

using namespace widgets_test;

namespace {

// The picture with a clear frame of the width around it.
Picture WithClearFrame(Picture picture, int margin)
{
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            bool isInside = x >= margin && x < picture.width - margin && y >= margin && y < picture.height - margin;
            if (!isInside) {
                picture.At(x, y) = CLEAR;
            }
        }
    }
    return picture;
}

class CheckBoxControlTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        Sound::GetSoundSystem().LoadSample("checkbox_change", "checkbox_change.wav", 4);
        // 20 x 20 pictures opaque within 4..15; the unchecked normal one is
        // clear in its 8 x 8 bottom-left corner too.
        AddTexture("off", WithClearCorner(WithClearFrame(Solid(20, 20, RED), 4), 8));
        AddTexture("off_active", WithClearFrame(Solid(20, 20, GREEN), 4));
        AddTexture("on", WithClearFrame(Solid(20, 20, BLUE), 4));
        AddTexture("on_active", WithClearFrame(Solid(20, 20, WHITE), 4));
    }

    void LoadBox(const std::string& mode, const std::string& start = "unchecked")
    {
        Load("<ControlContainer><CheckBoxControl start=\"" + start +
             "\"><position x=\"100\" y=\"100\"/>"
             "<textures uncheckedNormalId=\"off\" uncheckedActiveId=\"off_active\" checkedNormalId=\"on\" "
             "checkedActiveId=\"on_active\"/>"
             "<variable name=\"Relaxed game mode\" mode=\"" + mode + "\" defaultValue=\"false\"/>"
             "</CheckBoxControl></ControlContainer>");
        _box = Root<CheckBoxControl>();
        ASSERT_TRUE(_box != NULL);
    }

    void Click(int x, int y)
    {
        Move(x, y);
        Press(x, y);
        Release(x, y);
        Move(x, y);
    }

    bool Local() { return PermanentStorage::GetOrDef<::Local, bool>("Relaxed game mode", false); }
    bool Global() { return PermanentStorage::GetOrDef<::Global, bool>("Relaxed game mode", false); }

    WeakPointer<CheckBoxControl> _box;
};

} // namespace

TEST_F(CheckBoxControlTest, HitBoxIsTheOpaqueBoundsOfAllFourPictures)
{
    LoadBox("local");
    EXPECT_EQ(_box->GetHitBox().x, 4);
    EXPECT_EQ(_box->GetHitBox().y, 4);
    EXPECT_EQ(_box->GetHitBox().width, 12);
    EXPECT_EQ(_box->GetHitBox().height, 12);

    Click(101, 101); // the clear frame, outside the bounds
    EXPECT_FALSE(Local());
    EXPECT_EQ(CountPlays("checkbox_change"), 0);
    Click(105, 105); // clear in one picture, inside the bounds
    EXPECT_TRUE(Local());
    EXPECT_EQ(CountPlays("checkbox_change"), 1);
    Click(110, 110);
    EXPECT_FALSE(Local());
    EXPECT_EQ(CountPlays("checkbox_change"), 2);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(CheckBoxControlTest, PressThatEndsOutsideChangesNothing)
{
    LoadBox("global");
    Move(110, 110);
    Press(110, 110);
    Move(150, 150);
    Release(150, 150);
    EXPECT_FALSE(Global());
    EXPECT_EQ(CountPlays("checkbox_change"), 0);

    // Out and back in before the release: one toggle.
    Move(110, 110);
    Press(110, 110);
    Move(150, 150);
    Move(111, 111);
    Release(111, 111);
    EXPECT_TRUE(Global());
    EXPECT_EQ(CountPlays("checkbox_change"), 1);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(CheckBoxControlTest, GlobalLocalSettingChangesBoth)
{
    LoadBox("global-local");
    Click(110, 110);
    EXPECT_TRUE(Local());
    EXPECT_TRUE(Global());
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(CheckBoxControlTest, PictureFollowsTheSettingFromTheFirstMove)
{
    LoadBox("local", "checked");
    EXPECT_EQ(_box->GetChanger().GetCurrentTexture(), ResourceManager::GetTexture("on"));
    Move(300, 300);
    Update(0.2f);
    EXPECT_EQ(_box->GetChanger().GetCurrentTexture(), ResourceManager::GetTexture("off"));
    // Changed elsewhere: shown at the next move.
    PermanentStorage::Set<::Local, bool>("Relaxed game mode", true);
    Move(300, 300);
    Update(0.2f);
    EXPECT_EQ(_box->GetChanger().GetCurrentTexture(), ResourceManager::GetTexture("on"));
    // Hovered: the active look of the state.
    Move(110, 110);
    Update(0.2f);
    EXPECT_EQ(_box->GetChanger().GetCurrentTexture(), ResourceManager::GetTexture("on_active"));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(CheckBoxControlTest, UnknownStartIsReportedAndShownUnchecked)
{
    LoadBox("local", "maybe");
    EXPECT_TRUE(checks::Logged("Assertion failed"));
    EXPECT_EQ(_box->GetChanger().GetCurrentTexture(), ResourceManager::GetTexture("off"));
}
