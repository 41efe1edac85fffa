// The animated screens in the running program, on a copy of the game's own
// data: the logo rising on the load screen and standing on the main menu,
// the credits and the intro opened from the menu's buttons, and the tank
// screen's photo with its thumbnail and panel. Read back from screenshots
// the program takes of itself, asked for by lines the test adds to its copy
// of the start script.
#include "ProgramFixture.h"
#include "ProgramShot.h"

#include "TestEnvironment.h"

#include "Utilites/Int.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace app_test {

namespace {

// As the data generator draws and places them (tools/datagen/anim_screens.py).
const Rgb LETTER_FILL{250, 130, 40};
const int LETTER_RING = 15;
const int LOGO_BUBBLES = 7;
const int LOGO_STEP = 70;
const int LOAD_LOGO_X = 190;
const int LOAD_LOGO_Y = 400;
const int MAIN_LOGO_X = 50;
const int MAIN_LOGO_STEP = 36;
const int MAIN_LOGO_Y = 400;
const int SMALL_LETTER_RING = 8;
const Rgb SLIDE_COLOURS[] = {{28, 70, 120}, {20, 96, 84}, {96, 52, 110}};
const Rgb END_SAND{150, 128, 86};
const Rgb PHOTO_PANEL{30, 90, 130};
const int PHOTO_PANEL_X = 20;
const int PHOTO_PANEL_Y = 150;

// Window coordinates (y down) of the buttons' middles: Credits and Intro at
// the top of the picture-button panel (Tank and the photo button are the
// fixture's).
const char* const CREDITS_BUTTON = "640 134";
const char* const INTRO_BUTTON = "710 134";

std::string Click(long frame, const std::string& at)
{
    return Int::ToString(static_cast<int>(frame)) + " move " + at + "\n" + Int::ToString(static_cast<int>(frame + 1)) +
           " left-down\n" + Int::ToString(static_cast<int>(frame + 2)) + " left-up\n";
}

class AnimatedScreensProgramTest : public ShotsProgramTest {
protected:
    // Adds lines to the copy of the start script: right after the given
    // line, or at the start of the script's own function of that name.
    void AddToScript(const std::string& line, const std::string& added) { AddAfter("start.lua", line, added); }

    // A shot of the screen from the script: "TakeShot" logs it; each main
    // screen that comes logs "Menu shown".
    void DefineShots()
    {
        AddToScript("function MainScreenFunc(message)",
                 "    if message == 'Main screen created' then WriteToLog('Menu shown') end");
        AddToScript("local screensaver = PermanentStorage.GetGlobalBoolOrDef(\"temp:ScreensaverMode\", false)",
                 TAKE_SHOT_FUNCTION);
    }


    void ExpectCleanLog() const
    {
        EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
        EXPECT_EQ(Count("Assertion failed"), 0) << Log();
    }

    static bool ShowsLetter(const Shot& shot, int x, int y, int ring = LETTER_RING)
    {
        return Near(shot.At(x, y + ring), LETTER_FILL, 40);
    }
};

GAME_PROGRAM_STARTS_PER_CASE(AnimatedScreensProgramTest, 2);

TEST_F(AnimatedScreensProgramTest, TheLogoRisesOnTheLoadScreenStandsOnTheMenuAndTheCreditsGoBack)
{
    // The load screen's logo plays a short intro here, so that it is over
    // within the test's load however fast it runs.
    std::string loadScreen = testing_support::ReadFile(_workFolder + "ui/loadscreen.xml");
    const std::string showTime = "showTime=\"3\"";
    ASSERT_NE(loadScreen.find(showTime), std::string::npos);
    loadScreen.replace(loadScreen.find(showTime), showTime.size(), "showTime=\"0.2\"");
    Write("ui/loadscreen.xml", loadScreen);
    const long mainScreen = MainScreenFrame();

    DefineShots();
    AddToScript("    SendMessage(\"Load screen bubbles\", \"run\")", "    TakeShot('load0.jpg')");
    AddToScript("Application.StartGame()", "SendMessage('Main screen later', 'lua:TakeShot, main.jpg, 1.5')");
    // The load screen's last frame: the shot before the menu replaces it.
    AddToScript("-- The main screen shows the player's money: a new player's pays for a fish.", "TakeShot('load1.jpg')");
    // Credits once the buttons have swung in; a click there goes back.
    const std::string events = Click(100, CREDITS_BUTTON) + Click(180, "400 300") + "260 quit\n";
    EXPECT_EQ(RunEvents(events, mainScreen), 0);
    ExpectCleanLog();

    Shot first, last, menu;
    ASSERT_TRUE(LoadShot("load0.jpg", first));
    ASSERT_TRUE(LoadShot("load1.jpg", last));
    ASSERT_TRUE(LoadShot("main.jpg", menu));
    EXPECT_FALSE(ShowsLetter(first, LOAD_LOGO_X + 6 * LOGO_STEP, LOAD_LOGO_Y)) << "bubble 6 comes last";
    for (int i = 0; i < LOGO_BUBBLES; ++i) {
        EXPECT_TRUE(ShowsLetter(last, LOAD_LOGO_X + i * LOGO_STEP, LOAD_LOGO_Y)) << "load screen bubble " << i;
        EXPECT_TRUE(ShowsLetter(menu, MAIN_LOGO_X + i * MAIN_LOGO_STEP, MAIN_LOGO_Y, SMALL_LETTER_RING)) << "main menu bubble " << i;
    }
    EXPECT_TRUE(Logged("Credits: back")) << Log();
    EXPECT_EQ(Count("Menu shown"), 2) << "the menu again after the credits\n" << Log();

    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_EQ(storage.find("ShowLogoEffect"), std::string::npos) << "a temporary variable\n" << storage;
}

TEST_F(AnimatedScreensProgramTest, AClickSkipsASlideAndTheEndPictureShrinksBeforeTheScriptHearsOfIt)
{
    const long mainScreen = MainScreenFrame();
    DefineShots();
    // Seconds after the intro came: the second slide (the first skipped by
    // a click at about 0.6 s), the end picture whole, then halfway through
    // its shrinking.
    AddToScript("    ShowScreen(\"ui/intro.xml\")", "    SendMessage('Intro later', 'lua:TakeShot, slide.jpg, 1.4')\n"
                                     "    SendMessage('Intro later', 'lua:TakeShot, whole.jpg, 8.2')\n"
                                     "    SendMessage('Intro later', 'lua:TakeShot, shrunk.jpg, 9.3')");
    const std::string events = Click(100, INTRO_BUTTON) + Click(133, "400 300") + "650 quit\n";
    EXPECT_EQ(RunEvents(events, mainScreen, 660), 0);
    ExpectCleanLog();

    Shot slide, whole, shrunk;
    ASSERT_TRUE(LoadShot("slide.jpg", slide));
    ASSERT_TRUE(LoadShot("whole.jpg", whole));
    ASSERT_TRUE(LoadShot("shrunk.jpg", shrunk));
    EXPECT_TRUE(Near(slide.At(100, 500), SLIDE_COLOURS[1], 12)) << "the second slide after the click";
    EXPECT_TRUE(Near(whole.At(300, 20), END_SAND, 12)) << "the end picture covers the screen";
    EXPECT_FALSE(Near(shrunk.At(300, 20), END_SAND, 40)) << "the end picture has left the corner";
    EXPECT_TRUE(Logged("Intro: done")) << Log();
    EXPECT_EQ(Count("Menu shown"), 2) << "the menu again after the intro\n" << Log();
}

TEST_F(AnimatedScreensProgramTest, ThePhotoOfTheTankGetsItsThumbnailAndSlidesThePanelIn)
{
    const long mainScreen = MainScreenFrame();
    DefineShots();
    // The shot as Escape leaves the tank screen, well after the photo's
    // 1.5 s and the panel's half-second slide.
    AddToScript("function TankScreenFunc(message)", "    if message == 'back' then TakeShot('panel.jpg') end");
    const std::string events =
        Click(0, TANK_BUTTON) + Click(40, PHOTO_BUTTON) + "170 key-down Escape\n171 key-up Escape\n200 quit\n";
    EXPECT_EQ(RunEvents(events, mainScreen), 0);
    ExpectCleanLog();

    const std::vector<std::string> photos = FilesIn(_dataFolder + "screenshots/");
    ASSERT_EQ(photos.size(), 2u) << "the picture and its thumbnail";
    const std::string& picture = photos[0];
    const std::string& thumbnail = photos[1];
    EXPECT_EQ(thumbnail, picture.substr(0, picture.size() - 4) + "_small.jpg");

    Shot photo, small;
    ASSERT_TRUE(LoadShot("screenshots/" + picture, photo));
    ASSERT_TRUE(small.Load(_dataFolder + "screenshots/" + thumbnail));
    ASSERT_EQ(small.Width(), 133);
    ASSERT_EQ(small.Height(), 100);
    // The weighted mean of each 6 x 6 block, computed here from the picture.
    // Both files are JPEGs: a block of fine scenery may differ by more than
    // their compression noise, the thumbnail as a whole may not.
    const int weights[6] = {1, 2, 3, 3, 2, 1};
    long long difference = 0;
    for (int y = 0; y < small.Height(); ++y) {
        for (int x = 0; x < small.Width(); ++x) {
            int sums[3] = {0, 0, 0};
            for (int b = 0; b < 6; ++b) {
                for (int a = 0; a < 6; ++a) {
                    const Rgb& pixel = photo.At(x * 6 + a, y * 6 + b);
                    const int weight = weights[a] + weights[b];
                    sums[0] += pixel.r * weight;
                    sums[1] += pixel.g * weight;
                    sums[2] += pixel.b * weight;
                }
            }
            const Rgb& thumb = small.At(x, y);
            difference += std::abs(thumb.r - sums[0] / 144) + std::abs(thumb.g - sums[1] / 144) +
                          std::abs(thumb.b - sums[2] / 144);
        }
    }
    const double meanDifference = static_cast<double>(difference) / (3.0 * small.Width() * small.Height());
    EXPECT_LT(meanDifference, 4.0) << "per channel, over the thumbnail";
    Shot panel;
    ASSERT_TRUE(LoadShot("panel.jpg", panel));
    EXPECT_TRUE(Near(panel.At(PHOTO_PANEL_X + 10, PHOTO_PANEL_Y + 10), PHOTO_PANEL, 12)) << "the panel slid in";
    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_EQ(StoredValue(storage, false, "Photo panel"), "in") << storage;
}

} // namespace

} // namespace app_test
