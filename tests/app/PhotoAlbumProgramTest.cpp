// The photo album in the running program, on a copy of the game's own data:
// two photos of the tank, the album opened from the main screen with their
// thumbnails, a zoom and back, and the trash with its question deleting one
// photo's pair; the album opened and closed with a photo when its file lacks
// its page picture; and the main screen's cups lighting beside its money
// panel.
// Read back from screenshots the program takes of itself.
#include "ProgramFixture.h"
#include "ProgramShot.h"

#include "TestEnvironment.h"

#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

namespace app_test {

namespace {

// Window coordinates (y down), as tools/datagen places them (the menu's
// Tank button and the tank screen's photo button are the fixture's): the
// main screen's Album button, the album's first cell (its picture and its
// trash), the middle of the preview and the question's Yes button.
const char* const ALBUM_BUTTON = "130 422";
const char* const FIRST_PICTURE = "150 140";
const char* const FIRST_TRASH = "250 204";
const char* const PREVIEW = "400 300";
const char* const YES_BUTTON = "305 402";
// The album's page behind an empty cell.
const Rgb PAGE{18, 52, 86};
// The main screen's cups (40 x 48 from (30 + 50 n, 422), their bodies'
// middles 14 above their bottoms) lit and dark, and the money panel's fill
// (240 x 60 from (40, 220), widened to the left for a wider caption; its
// texts lie on one line 19 to 40 above its bottom).
const Rgb CUP_LIT{255, 210, 60};
const Rgb CUP_DARK{110, 100, 80};
const Rgb PANEL{24, 70, 110};

class PhotoAlbumProgramTest : public ShotsProgramTest {};

GAME_PROGRAM_STARTS_PER_CASE(PhotoAlbumProgramTest, 2);

// The album's file without its page picture: the album named, and a player
// with a photo opens it, clicks in it and closes it with Escape at once, and
// the game ends when asked (a grid whose columns stepped away from the edge
// would hold every frame for seconds, and the run's bound would end it).
TEST_F(PhotoAlbumProgramTest, AnAlbumWithoutItsPagePictureOpensAndClosesWithAPhoto)
{
    const long mainScreen = MainScreenFrame();
    std::string album = testing_support::ReadFile(_workFolder + "ui/album.xml");
    const std::string page = "<texture textureId=\"album_page\"/>";
    const std::size_t at = album.find(page);
    ASSERT_NE(at, std::string::npos);
    Write("ui/album.xml", album.erase(at, page.size()));
    const std::string events = ReplayClick(0, TANK_BUTTON) + ReplayClick(40, PHOTO_BUTTON) +
                               ReplayKey(180, "Escape") + ReplayClick(300, ALBUM_BUTTON) +
                               ReplayClick(340, FIRST_PICTURE) + ReplayKey(400, "Escape") + "460 quit\n";
    EXPECT_EQ(RunEvents(events, mainScreen, 520), 0);
    // The missing element and the grid it leaves out, each named once.
    const std::string named = "'ui/album.xml', line 38: PhotoAlbumControl";
    EXPECT_EQ(Count(HtmlLog::Escape(named + " has no element \"texture\"")), 1) << Log();
    EXPECT_EQ(Count(HtmlLog::Escape(named + ": a page of 0 x 0 with the margins top 20, bottom 40, left 20, right 20 "
                                            "cannot lay out 3 x 2 frames of 200 x 170; the grid is left out")),
        1)
        << Log();
    EXPECT_EQ(ErrorEntries(Log()).size(), 2u) << Log();
    EXPECT_EQ(FilesIn(_dataFolder + "screenshots/").size(), 2u) << "the photo's pair";
    EXPECT_EQ(Count("Main screen: Album"), 1) << Log();
    EXPECT_EQ(Count("Album: back"), 1) << Log();
}

TEST_F(PhotoAlbumProgramTest, TwoPhotosShowInTheAlbumZoomAndOneIsThrownAway)
{
    const long mainScreen = MainScreenFrame();
    AddAfter("start.lua", "local screensaver = PermanentStorage.GetGlobalBoolOrDef(\"temp:ScreensaverMode\", false)",
        TAKE_SHOT_FUNCTION);
    // F3 and F2 on the album take shots of the grid and of the preview.
    AddAfter("ui/album.xml", "<keys>",
        "<key value=\"VK_F2\" receiver=\"lua:TakeShot\" message=\"zoomed.jpg\"/>"
        "<key value=\"VK_F3\" receiver=\"lua:TakeShot\" message=\"album.jpg\"/>");
    const std::string events = ReplayClick(0, TANK_BUTTON) + ReplayClick(40, PHOTO_BUTTON) +
                               ReplayClick(140, PHOTO_BUTTON) + ReplayKey(280, "Escape") +
                               ReplayClick(400, ALBUM_BUTTON) + ReplayKey(440, "F3") + ReplayClick(460, FIRST_PICTURE) +
                               ReplayKey(560, "F2") + ReplayClick(580, PREVIEW) + ReplayClick(660, FIRST_TRASH) +
                               ReplayClick(720, YES_BUTTON) + "800 quit\n";
    EXPECT_EQ(RunEvents(events, mainScreen, 900), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    EXPECT_EQ(Count("Assertion failed"), 0) << Log();

    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    const std::string id = StoredValue(storage, false, "_Id");
    ASSERT_FALSE(id.empty()) << storage;
    const std::vector<std::string> left = FilesIn(_dataFolder + "screenshots/");
    ASSERT_EQ(left.size(), 2u) << "one pair of the two is left\n" << Log();
    EXPECT_EQ(left[0].compare(0, id.size() + 1, id + "_"), 0) << left[0];
    EXPECT_EQ(left[1], left[0].substr(0, left[0].size() - 4) + "_small.jpg");
    EXPECT_EQ(storage.find("Photo album preview"), std::string::npos) << storage;

    // The pair left is the second photo: its thumbnail fills the first
    // column's lower cell (180 x 120 from (80, 190), shots and pictures
    // read with y upwards), the third cell shows the page through its empty
    // frame.
    Shot album, thumbnail, picture, zoomed;
    ASSERT_TRUE(LoadShot("album.jpg", album));
    ASSERT_TRUE(thumbnail.Load(_dataFolder + "screenshots/" + left[1]));
    ASSERT_TRUE(picture.Load(_dataFolder + "screenshots/" + left[0]));
    for (const auto& at : {std::pair<int, int>(120, 220), std::pair<int, int>(150, 250), std::pair<int, int>(220, 290)}) {
        const int u = (at.first - 80) * thumbnail.Width() / 180;
        const int v = (at.second - 190) * thumbnail.Height() / 120;
        EXPECT_TRUE(Near(album.At(at.first, at.second), thumbnail.At(u, v), 40)) << at.first << ", " << at.second;
    }
    EXPECT_TRUE(Near(album.At(400, 480), PAGE, 20));
    // The first photo zoomed over the view area (688 x 446 from (56, 117)):
    // the two photos of the tank differ only where the fish swam.
    ASSERT_TRUE(LoadShot("zoomed.jpg", zoomed));
    int near = 0;
    for (int x = 100; x < 700; x += 50) {
        const int u = (x - 56) * 800 / 688;
        const int v = (300 - 117) * 600 / 446;
        near += Near(zoomed.At(x, 300), picture.At(u, v), 40) ? 1 : 0;
    }
    EXPECT_GE(near, 8) << "of 12 points";
}

// The cups' panel slides in within half a second of the main screen; then
// the cups light one by one, half a second apart (a quarter-second fade
// each), and go dark together half a second after the last.
TEST_F(PhotoAlbumProgramTest, TheMainScreensCupsLightOneByOneBesideItsMoneyPanel)
{
    const long mainScreen = MainScreenFrame();
    AddAfter("start.lua", "local screensaver = PermanentStorage.GetGlobalBoolOrDef(\"temp:ScreensaverMode\", false)",
        TAKE_SHOT_FUNCTION);
    AddAfter("start.lua", "Application.StartGame()",
        "SendMessage('Main screen later', 'lua:TakeShot, first.jpg, 1.4')\n"
        "SendMessage('Main screen later', 'lua:TakeShot, all.jpg, 2.4')\n"
        "SendMessage('Main screen later', 'lua:TakeShot, dark.jpg, 2.9')");
    EXPECT_EQ(RunEvents("200 quit\n", mainScreen, 220), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();

    const struct {
        const char* shot;
        bool lit[3];
    } cases[] = {{"first.jpg", {true, false, false}}, {"all.jpg", {true, true, true}}, {"dark.jpg", {false, false, false}}};
    for (const auto& c : cases) {
        Shot shot;
        ASSERT_TRUE(LoadShot(c.shot, shot));
        for (int n = 0; n < 3; ++n) {
            EXPECT_TRUE(Near(shot.At(50 + 50 * n, 436), c.lit[n] ? CUP_LIT : CUP_DARK, 40)) << c.shot << " cup " << n;
        }
        EXPECT_TRUE(Near(shot.At(100, 228), PANEL, 30)) << c.shot << " under the caption";
    }
}

} // namespace

} // namespace app_test
