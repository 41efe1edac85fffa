// The main screen's money and help in the program itself, on a copy of the
// game's data: a player with 250 who last saw 100 there rests the mouse on
// Play, goes on to Tank and away, at 60 frames a second, and quits. What the
// frames show is read back in-process (GameStartTest); here the program
// keeps what the player saw and reports nothing. The shop link and the
// album's way back change the screen without a report, and the menu's
// buttons answer the mouse when their resting picture cannot be read.
#include "ImageTestFiles.h"
#include "ProgramFixture.h"

#include "TestEnvironment.h"

#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace app_test {
namespace {

class MainScreenProgramTest : public GameDataProgramTest {
protected:
    // The player of the storage every run starts from.
    void GivePlayer(int money, int shownMoney)
    {
        std::string storage = testing_support::ReadFile(_workFolder + "StorageDefault.xml");
        const std::size_t end = storage.find("</Storage>");
        ASSERT_NE(end, std::string::npos);
        storage.insert(end, "\t<Player name=\"Player\">\n"
                            "\t\t<Variable name=\"Money\" type=\"int\" value=\"" +
                                Int::ToString(money) +
                                "\"/>\n"
                                "\t\t<Variable name=\"Main screen shown money\" type=\"int\" value=\"" +
                                Int::ToString(shownMoney) + "\"/>\n\t</Player>\n");
        Write("StorageDefault.xml", storage);
    }

    // The events at frames counted from the main screen, at 60 frames a
    // second, until the given frame.
    int RunAtSixty(const std::string& events, long mainScreen, long lastFrame)
    {
        std::string moved;
        std::size_t begin = 0;
        while (begin < events.size()) {
            std::size_t end = events.find('\n', begin);
            const std::string line = events.substr(begin, end - begin);
            const std::size_t space = line.find(' ');
            moved += Int::ToString(static_cast<int>(mainScreen + std::stol(line.substr(0, space)))) +
                     line.substr(space) + "\n";
            begin = end == std::string::npos ? events.size() : end + 1;
        }
        Write("events.txt", moved);
        return Run({"--events", "events.txt", "--fixed-step", "0.0166667", "--frames",
            Int::ToString(static_cast<int>(mainScreen + lastFrame))});
    }
};

GAME_PROGRAM_STARTS_PER_CASE(MainScreenProgramTest, 5);

TEST_F(MainScreenProgramTest, TheMoneyShownIsKeptAndTheHelpReportsNothing)
{
    GivePlayer(250, 100);
    const long mainScreen = MainScreenFrame();
    // Window coordinates: Play's middle (400, 328) and Tank's (400, 408) on
    // the logical screen, then beside the menu.
    ASSERT_EQ(RunAtSixty("0 move 400 272\n"
                         "60 move 400 192\n"
                         "90 move 120 100\n"
                         "200 quit\n",
                  mainScreen, 400),
        0);
    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_EQ(StoredInt(storage, "Main screen shown money"), 250) << storage;
    EXPECT_EQ(StoredInt(storage, "Money"), 250);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    EXPECT_TRUE(Logged("Application shutdown!"));
}

// The shop link below the greeting and the panel's Shop button lead alike
// into the tank with its shop slid in; Escape there leads back, and the
// album, opened next, goes back to the main screen on Escape too. Every
// screen change waits for the end of the press or key that asked for it.
TEST_F(MainScreenProgramTest, TheShopLinkOpensTheShopAsTheShopButtonDoesAndTheAlbumClosesOnEscape)
{
    const long mainScreen = MainScreenFrame();
    // The shop's mover reports its arrival once the shop is built; each main
    // screen that comes is logged.
    AddAfter("start.lua", "local screensaver = PermanentStorage.GetGlobalBoolOrDef(\"temp:ScreensaverMode\", false)",
        "local buildShop = BuildShop\n"
        "function BuildShop()\n"
        "    buildShop()\n"
        "    SendMessage('Shop mover', 'report arrival to lua:ShopArrived')\n"
        "    SendMessage('Shop mover', 'set arrival message in')\n"
        "end\n"
        "function ShopArrived(message)\n"
        "    WriteToLog('Shop mover arrived: ' .. message)\n"
        "end\n"
        "local mainScreenFunc = MainScreenFunc\n"
        "function MainScreenFunc(message)\n"
        "    if message == 'Main screen created' then WriteToLog('Main screen came') end\n"
        "    mainScreenFunc(message)\n"
        "end\n");
    // Window points: the link's line (centred on x 400, 55 to 68 on the
    // logical screen) and the Shop button's face (96 x 48 from (627, 370)).
    const struct {
        const char* name;
        const char* at;
    } ways[] = {{"the link", "400 538"}, {"the button", "675 206"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        for (const char* left : {"Storage.xml", "Storage.xml.bak", "log.htm"}) {
            std::remove((_dataFolder + left).c_str());
        }
        // Once the panel's buttons have swung in: the tank and its shop,
        // Escape back; the album (its button's middle at (130, 178)), Escape
        // back.
        ASSERT_EQ(RunAtSixty(std::string("100 move ") + way.at + "\n101 left-down\n102 left-up\n"
                                 "220 key-down Escape\n221 key-up Escape\n"
                                 "300 move 130 422\n301 left-down\n302 left-up\n"
                                 "380 key-down Escape\n381 key-up Escape\n"
                                 "460 quit\n",
                      mainScreen, 500),
            0);
        const std::string log = Log();
        EXPECT_TRUE(Logged("Main screen: Shop")) << log;
        EXPECT_EQ(Count("Shop mover arrived: in"), 1) << log;
        EXPECT_TRUE(Logged("Tank screen: back")) << log;
        EXPECT_TRUE(Logged("Album: back")) << log;
        EXPECT_EQ(Count("Main screen came"), 3) << log;
        EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
        EXPECT_EQ(Count("Assertion failed"), 0) << log;
        EXPECT_TRUE(Logged("Application shutdown!")) << log;
    }
}

// Escape on a dialog of the main screen closes that dialog as its Cancel
// does, and the game goes on: a click on Help afterwards is taken. Escape on
// the bare main screen ends the game, and a click after it comes to nothing.
TEST_F(MainScreenProgramTest, EscapeClosesTheMainScreensDialogsAndEndsTheGameOnlyOnTheBareScreen)
{
    const long mainScreen = MainScreenFrame();
    // Window points: the Options button's middle (670, 44 on the logical
    // screen), the Players and Help buttons' faces once they have swung in,
    // the players dialog's New.
    const std::string options = "670 556";
    const std::string players = "675 366";
    const std::string help = "675 286";
    const std::string newPlayer = "537 222";
    const struct {
        const char* name;
        // The events up to the dialog's closing, counted from the main
        // screen; the frame from which the game is tried with Help and ended.
        std::string way;
        long after;
        int optionsClosed;
        int playersClosed;
        int helps;
    } cases[] = {
        {"the options", ReplayClick(100, options) + ReplayKey(150, "Escape"), 200, 1, 0, 1},
        {"the players", ReplayClick(100, players) + ReplayKey(150, "Escape"), 200, 0, 1, 1},
        // The name dialog's Escape is its Cancel: the list comes back, and
        // the next Escape closes it.
        {"the players' name dialog",
            ReplayClick(100, players) + ReplayClick(140, newPlayer) + ReplayKey(200, "Escape") +
                ReplayKey(280, "Escape"),
            330, 0, 1, 1},
        {"the bare screen", "", 100, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* left : {"Storage.xml", "Storage.xml.bak", "log.htm"}) {
            std::remove((_dataFolder + left).c_str());
        }
        // Help once the dialog has gone, then Escape; Help again, after the
        // game has ended.
        const std::string tail = c.helps ? ReplayClick(c.after, help) + ReplayKey(c.after + 40, "Escape")
                                         : ReplayKey(c.after, "Escape") + ReplayClick(c.after + 20, help);
        ASSERT_EQ(RunEvents(c.way + tail, mainScreen, c.after + 200), 0);
        const std::string log = Log();
        EXPECT_EQ(Count("Main screen: Options closed"), c.optionsClosed) << log;
        EXPECT_EQ(Count("Main screen: Players closed"), c.playersClosed) << log;
        EXPECT_EQ(Count("Main screen: Help"), c.helps) << log;
        EXPECT_EQ(Count("Main screen: back"), 1) << log;
        EXPECT_EQ(log.rfind("Main screen: "), log.find("Main screen: back")) << "nothing after the end";
        EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
        EXPECT_EQ(Count("Assertion failed"), 0) << log;
        EXPECT_TRUE(Logged("Application shutdown!")) << log;
    }
}

// The menu's buttons rest on a picture that cannot be read, in each way a
// file can be broken: the failure is named, and a click on the Tank button
// still enters the tank, from which Escape leads back.
TEST_F(MainScreenProgramTest, TheTankButtonOverAPictureThatCannotBeReadEntersTheTank)
{
    const long mainScreen = MainScreenFrame();
    const std::string pictureName = "textures/menu_button_normal.png";
    const std::string picture = testing_support::ReadFile(_workFolder + pictureName);
    const std::string resources = testing_support::ReadFile(_workFolder + "resources.xml");
    ASSERT_NE(picture.rfind("IEND"), std::string::npos);
    std::string badChecksum = picture;
    // The last byte of the checksum of the data chunk before the end chunk.
    badChecksum[picture.rfind("IEND") - 5] ^= 0x5A;
    const struct {
        const char* name;
        std::string file;
        std::string bytes;
    } cases[] = {
        {"cut after its header", pictureName, picture.substr(0, 33)},
        {"a bad checksum", pictureName, badChecksum},
        {"a header of 65535 x 65535", pictureName, image_test_files::WithPngSize(picture, 65535, 65535)},
        {"a TGA of 0 x 0", "textures/menu_button_normal.tga", image_test_files::TgaHeader(2, 0, 0, 32)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* left : {"Storage.xml", "Storage.xml.bak", "log.htm"}) {
            std::remove((_dataFolder + left).c_str());
        }
        std::string named = resources;
        named.replace(named.find(pictureName), pictureName.size(), c.file);
        Write("resources.xml", named);
        Write(pictureName, picture);
        Write(c.file, c.bytes);
        ASSERT_EQ(RunEvents(ReplayClick(0, TANK_BUTTON) + ReplayKey(60, "Escape"), mainScreen, 120), 0);
        const std::string log = Log();
        EXPECT_TRUE(Logged(c.file)) << log;
        EXPECT_TRUE(Logged("Tank screen: back")) << log;
        EXPECT_TRUE(Logged("Application shutdown!")) << log;
    }
}

// A storage file that cannot be read gives way to its backup: the player is
// told once, on the main screen, that the changes of the last session are
// lost. The box closes with its OK, and the next start says nothing more.
TEST_F(MainScreenProgramTest, ABackupLoadedForABrokenStorageIsToldOnce)
{
    const long mainScreen = MainScreenFrame();
    // A first run leaves the storage file and its backup.
    ASSERT_EQ(Run({"--frames", "10", "--fixed-step", "0.02"}), 0);
    const std::string storage = _dataFolder + "Storage.xml";
    ASSERT_EQ(::access((storage + ".bak").c_str(), F_OK), 0);
    testing_support::WriteFile(storage, "<Storage><Globals>");
    // The box's OK, (400, 220) on the logical screen; then the Players
    // button, whose click shows that the box has gone.
    ASSERT_EQ(RunEvents("100 move 400 380\n101 left-down\n102 left-up\n"
                        "140 move 675 366\n141 left-down\n142 left-up\n",
                  mainScreen, 200),
        0);
    EXPECT_EQ(Count("Main screen: StorageRestored"), 1) << Log();
    // Told once: no failed check or error of the broken file's read beside
    // the notice's own report.
    EXPECT_EQ(Count("could not be read: its backup was loaded, and the changes saved last are lost"), 1) << Log();
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    EXPECT_TRUE(Logged("Main screen: Players")) << Log();

    ASSERT_EQ(Run({"--frames", Int::ToString(static_cast<int>(mainScreen + 100)), "--fixed-step", "0.02"}), 0);
    EXPECT_EQ(Count("StorageRestored"), 0) << Log();
    EXPECT_TRUE(Logged("Application shutdown!")) << Log();
}

// A main screen whose background fishes lack their "maxFishes" starts all
// the same, with as many kinds as must swim, and answers Escape: the log
// names the missing element once, with its file and the control's line, and
// nothing else.
TEST_F(MainScreenProgramTest, BackgroundFishesWithoutTheirLimitAreNamedAndTheMainScreenShows)
{
    const long mainScreen = MainScreenFrame();
    std::string screen = testing_support::ReadFile(_workFolder + "ui/mainscreen.xml");
    const std::size_t limit = screen.find("<maxFishes ");
    ASSERT_NE(limit, std::string::npos);
    const std::size_t control = screen.rfind("<BackgroundFishesControl", limit);
    ASSERT_NE(control, std::string::npos);
    screen.erase(limit, screen.find("/>", limit) + 2 - limit);
    Write("ui/mainscreen.xml", screen);
    const long controlLine = 1 + std::count(screen.begin(), screen.begin() + static_cast<long>(control), '\n');
    ASSERT_EQ(RunEvents(ReplayKey(60, "Escape"), mainScreen, 120), 0) << Log();
    const std::string log = Log();
    const std::string named = "Error: 'ui/mainscreen.xml', line " + Int::ToString(static_cast<int>(controlLine)) +
                              ": BackgroundFishesControl has no element \"maxFishes\"";
    EXPECT_EQ(Count(HtmlLog::Escape(named)), 1) << log;
    EXPECT_EQ(ErrorEntries(log).size(), 1u) << log;
    EXPECT_TRUE(Logged("Background fishes: ")) << log;
    EXPECT_TRUE(Logged("Main screen: back")) << log;
    EXPECT_TRUE(Logged("Application shutdown!")) << log;
}

} // namespace
} // namespace app_test
