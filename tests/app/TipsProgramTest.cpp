// The main screen's tips in the running program: a player past the second
// level plays, leaves the field with Escape and, back on the main screen,
// gets the first numbered tip after the pause (read back from a screenshot
// the program takes of itself), unless the options' "Show shop tips" is off.

#include "FieldRoad.h"
#include "ProgramFixture.h"
#include "ProgramShot.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app_test {
namespace {

// As the data generator places it (tools/datagen/tips.py): the panel's lower
// left corner, its width and the least height (a one-line text), and the
// border of its balloon (tools/datagen/field_pictures.py), a colour the main
// screen has nowhere there.
const int PANEL_X = 240;
const int PANEL_Y = 66;
const int PANEL_WIDTH = 320;
const int PANEL_HEIGHT = 138;
const Rgb PANEL_BORDER{250, 226, 150};

// Play, the field for a second, then Escape back to the main screen; the
// shot 3 s after it came (its tip comes after 1.5 s and grows for 0.3 s).
const long ESCAPE_FRAME = 60;
const long CLOSE_FRAME = 300;

class TipsProgramTest : public GameDataProgramTest {
protected:
    void SetUp() override
    {
        GameDataProgramTest::SetUp();
        _mainScreen = MainScreenFrame();
    }

    // The player at the third level, the field's hint balloon off; the
    // tutorial over (the script allows the numbered tips); a shot after the
    // way back from the field.
    void Prepare(bool showTips)
    {
        std::string storage = testing_support::ReadFile(_workFolder + "StorageDefault.xml");
        const std::size_t end = storage.rfind("</Storage>");
        ASSERT_NE(end, std::string::npos);
        storage.insert(end, std::string("<Player name=\"Player\">"
                                        "<Variable name=\"LevelNumber\" type=\"int\" value=\"3\"/>"
                                        "<Variable name=\"Show game field hints\" type=\"bool\" value=\"false\"/>"
                                        "<Variable name=\"Show shop tips\" type=\"bool\" value=\"") +
                                (showTips ? "true" : "false") + "\"/></Player>\n");
        Write("StorageDefault.xml", storage);
        std::string script = testing_support::ReadFile(_workFolder + "start.lua");
        script += "function LuaTutorialMessage() return 0 end\n"
                  "local fieldScreenFunc = FieldScreenFunc\n"
                  "function FieldScreenFunc(message)\n"
                  "    fieldScreenFunc(message)\n"
                  "    SendMessage('Main screen later', 'lua:TakeShot, tip.jpg, 3')\n"
                  "end\n" +
                  TAKE_SHOT_FUNCTION;
        Write("start.lua", script);
    }

    std::string Play()
    {
        const field_road::Input input = {{0, field_road::PLAY_CLICK}, {ESCAPE_FRAME, "key-down Escape\nkey-up Escape"}};
        EXPECT_EQ(RunEvents(field_road::EventsClosedAt(input, CLOSE_FRAME), _mainScreen, CLOSE_FRAME + 50,
                      {"--seed", "3", "--fixed-step", "0.02"}),
            0);
        EXPECT_TRUE(Logged("Field screen: back")) << Log();
        return testing_support::ReadFile(_dataFolder + "Storage.xml");
    }

    // Pixels of the panel's least rectangle in the balloon's border colour.
    int BorderPixels() const
    {
        Shot shot;
        EXPECT_TRUE(shot.Load(_dataFolder + "tip.jpg")) << Log();
        return static_cast<int>(shot.Find(PANEL_X, PANEL_Y, PANEL_X + PANEL_WIDTH, PANEL_Y + PANEL_HEIGHT,
                                          [](const Rgb& pixel) { return Near(pixel, PANEL_BORDER, 30); })
                                    .size());
    }

    long _mainScreen = 0;
};

GAME_PROGRAM_STARTS_PER_CASE(TipsProgramTest, 2);

TEST_F(TipsProgramTest, TheWayBackFromTheFieldBringsTheFirstTip)
{
    Prepare(true);
    const std::string storage = Play();
    // The border's sides and bottom at least (its top may lie higher for a
    // longer text).
    EXPECT_GT(BorderPixels(), 3 * (PANEL_WIDTH + 2 * PANEL_HEIGHT) / 2);
    EXPECT_EQ(StoredInt(storage, "NCurrentTip"), 1) << storage;
    EXPECT_EQ(StoredValue(storage, false, "Show next tip"), "false") << storage;
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

TEST_F(TipsProgramTest, NoTipWhileTipsAreOff)
{
    Prepare(false);
    const std::string storage = Play();
    EXPECT_LT(BorderPixels(), 50);
    EXPECT_EQ(StoredInt(storage, "NCurrentTip"), 0) << storage;
    EXPECT_EQ(StoredValue(storage, false, "Show next tip"), "false") << storage;
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

} // namespace
} // namespace app_test
