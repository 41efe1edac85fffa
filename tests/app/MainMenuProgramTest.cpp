// The main screen's picture buttons in the running program, on a copy of
// the game's own data: they wait for their delays, swing in, and the one
// under the mouse lifts off its shadow while its hint shows; the frame rate
// shows with "dev" only. Read back from screenshots the program takes of
// itself, the start script asking for them once the screen has come.
#include "ProgramFixture.h"
#include "ProgramShot.h"

#include "TestEnvironment.h"

#include "Utilites/Int.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace app_test {

namespace {

// As the data generator draws and places them (tools/datagen/menu_blocks.py).
const Rgb PANEL_FILL{20, 64, 100};
const Rgb HELP_OUTLINE{8, 58, 54};
const Rgb HINT_FRAME{255, 210, 74};
// The Help button's face at rest: its lower left corner, 96 x 48.
const int HELP_X = 627;
const int HELP_Y = 290;
const int FACE_WIDTH = 96;
const int FACE_HEIGHT = 48;
// A point on the hint's frame: the middle of its top edge, below the panel
// (the panel's picture buttons must not hide their own hint).
const int HINT_FRAME_X = 685;
const int HINT_FRAME_Y = 157;

class MainMenuProgramTest : public GameDataProgramTest {
protected:
    // Once the main screen has come, the start script asks for a shot of it
    // at each time (seconds after it came): "shot0.jpg", "shot1.jpg" ... in
    // the data folder.
    void PrepareShots(const std::vector<float>& times)
    {
        std::string wrapper = "local mainScreenFunc = MainScreenFunc\n"
                              "function MainScreenFunc(message)\n"
                              "    mainScreenFunc(message)\n"
                              "    if message == 'Main screen created' then\n";
        for (std::size_t i = 0; i < times.size(); ++i) {
            wrapper += "        SendMessage('Main screen later', 'lua:TakeShot, shot" +
                       Int::ToString(static_cast<int>(i)) + ".jpg, " + std::to_string(times[i]) + "')\n";
        }
        wrapper += "    end\n"
                   "end\n"
                   + TAKE_SHOT_FUNCTION;
        std::string script = testing_support::ReadFile(_workFolder + "start.lua");
        const std::string show = "\nShowScreen(\"ui/mainscreen.xml\")";
        ASSERT_NE(script.find(show), std::string::npos);
        script.insert(script.find(show) + 1, wrapper);
        Write("start.lua", script);
    }

    ::testing::AssertionResult LoadShot(int index, Shot& shot) const
    {
        const std::string name = "shot" + Int::ToString(index) + ".jpg";
        if (!shot.Load(_dataFolder + name)) {
            return ::testing::AssertionFailure() << name << " was not taken\n" << Log();
        }
        if (shot.Width() != 800 || shot.Height() != 600) {
            return ::testing::AssertionFailure() << name << " is " << shot.Width() << " x " << shot.Height();
        }
        return ::testing::AssertionSuccess();
    }
};

GAME_PROGRAM_STARTS_PER_CASE(MainMenuProgramTest, 3);

TEST_F(MainMenuProgramTest, APictureButtonSwingsInAndLiftsOffItsShadowWhileItsHintShows)
{
    // Shots: within the buttons' delays; hovering the Help button; after the
    // mouse left. The mouse comes over the button's middle about 1.8 s
    // after the screen came and leaves about 1.4 s later; Escape ends.
    PrepareShots({0.55f, 2.6f, 4.2f});
    const int middleX = HELP_X + FACE_WIDTH / 2;
    const int middleY = 600 - (HELP_Y + FACE_HEIGHT / 2);
    EXPECT_EQ(RunEvents("80 move " + Int::ToString(middleX) + " " + Int::ToString(middleY) +
                            "\n150 move 400 560\n230 key-down Escape\n231 key-up Escape\n",
                        MainScreenFrame()),
              0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    EXPECT_EQ(Count("Assertion failed"), 0) << Log();
    EXPECT_TRUE(Logged("Main screen: back")) << Log();

    Shot waiting, hovered, left;
    ASSERT_TRUE(LoadShot(0, waiting));
    ASSERT_TRUE(LoadShot(1, hovered));
    ASSERT_TRUE(LoadShot(2, left));
    const int x = HELP_X + FACE_WIDTH / 2;
    const int bottom = HELP_Y + 1;             // the face's lowest rows at rest
    const int aboveTop = HELP_Y + FACE_HEIGHT + 1; // just above it at rest

    EXPECT_TRUE(Near(waiting.At(x, HELP_Y + FACE_HEIGHT / 2), PANEL_FILL, 14)) << "not there during its delay";

    const Rgb shadow{PANEL_FILL.r / 2, PANEL_FILL.g / 2, PANEL_FILL.b / 2};
    EXPECT_TRUE(Near(hovered.At(x, bottom), shadow, 12)) << "the half-black shadow where the face rested";
    EXPECT_TRUE(Near(hovered.At(x, aboveTop), HELP_OUTLINE, 24)) << "the face 3 units up";
    EXPECT_TRUE(Near(hovered.At(HELP_X + FACE_WIDTH + 1, HELP_Y + FACE_HEIGHT / 2), HELP_OUTLINE, 24))
        << "and 3 units right";
    EXPECT_TRUE(Near(hovered.At(HINT_FRAME_X, HINT_FRAME_Y), HINT_FRAME, 30)) << "the hint while hovered";

    EXPECT_TRUE(Near(left.At(x, bottom), HELP_OUTLINE, 24)) << "back on its shadow";
    EXPECT_TRUE(Near(left.At(x, aboveTop), PANEL_FILL, 14));
    EXPECT_FALSE(Near(left.At(HINT_FRAME_X, HINT_FRAME_Y), HINT_FRAME, 60)) << "no hint once the mouse left";
    EXPECT_FALSE(Near(waiting.At(HINT_FRAME_X, HINT_FRAME_Y), HINT_FRAME, 60));

    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_NE(storage.find("<Variable name=\"Menu hint\" type=\"string\" value=\"\"/>"), std::string::npos)
        << storage;
}

TEST_F(MainMenuProgramTest, TheFrameRateShowsAtItsPlaceInDeveloperModeOnly)
{
    // The same seeded run twice, the second with "dev" in the settings; a
    // shot two seconds after the screen came in each.
    PrepareShots({2.0f});
    const long mainScreenFrame = MainScreenFrame();
    const std::vector<std::string> seed = {"--seed", "5"};
    ASSERT_EQ(RunEvents("", mainScreenFrame, 130, seed), 0);
    Shot plain;
    ASSERT_TRUE(LoadShot(0, plain));
    // A new user again, as in the first run.
    for (const char* left : {"Storage.xml", "Storage.xml.bak", "shot0.jpg"}) {
        std::remove((_dataFolder + left).c_str());
    }
    std::string settings = testing_support::ReadFile(_workFolder + "settings.xml");
    const std::string off = "dev=\"false\"";
    ASSERT_NE(settings.find(off), std::string::npos) << settings;
    settings.replace(settings.find(off), off.size(), "dev=\"true\"");
    Write("settings.xml", settings);
    ASSERT_EQ(RunEvents("", mainScreenFrame, 130, seed), 0);
    Shot dev;
    ASSERT_TRUE(LoadShot(0, dev));
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();

    // Pixels that differ between the two: the count left of its right end
    // at (60, 580), nothing a little to the right of it.
    auto changed = [&plain, &dev](int left, int right) {
        int count = 0;
        for (int y = 578; y < 598; ++y) {
            for (int x = left; x < right; ++x) {
                count += Near(plain.At(x, y), dev.At(x, y), 40) ? 0 : 1;
            }
        }
        return count;
    };
    EXPECT_GT(changed(30, 60), 15) << "the frame rate's digits";
    EXPECT_LE(changed(64, 120), 2) << "the same picture beside it";
}

// The hint of the Players button, whose dialog covers the panel: the
// player opens the dialog and closes the window with it still open. The
// hint is not kept for the next start, and a hint a session stored anyway
// does not show at the next start while the mouse rests elsewhere.
TEST_F(MainMenuProgramTest, AHintShowsOnlyWhileTheMouseIsOverItsButton)
{
    PrepareShots({2.6f});
    const long mainScreenFrame = MainScreenFrame();
    // Window point of the Players button's face (96 x 48 from (627, 210)).
    ASSERT_EQ(RunEvents("80 move 675 366\n81 left-down\n82 left-up\n150 close\n", mainScreenFrame, 200), 0);
    EXPECT_TRUE(Logged("Main screen: Players")) << Log();
    const std::string storageFile = _dataFolder + "Storage.xml";
    std::string storage = testing_support::ReadFile(storageFile);
    const std::string noHint = "<Variable name=\"Menu hint\" type=\"string\" value=\"\"/>";
    ASSERT_NE(storage.find(noHint), std::string::npos) << storage;

    storage.replace(storage.find(noHint), noHint.size(),
        "<Variable name=\"Menu hint\" type=\"string\" value=\"players\"/>");
    testing_support::WriteFile(storageFile, storage);
    std::remove((storageFile + ".bak").c_str());
    std::remove((_dataFolder + "shot0.jpg").c_str());
    ASSERT_EQ(RunEvents("80 move 400 560\n150 quit\n", mainScreenFrame, 200), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    Shot rest;
    ASSERT_TRUE(LoadShot(0, rest));
    EXPECT_FALSE(Near(rest.At(HINT_FRAME_X, HINT_FRAME_Y), HINT_FRAME, 60)) << "no hint with the mouse elsewhere";
    EXPECT_NE(testing_support::ReadFile(storageFile).find(noHint), std::string::npos);
}

} // namespace

} // namespace app_test
