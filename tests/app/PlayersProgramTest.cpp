// The players dialog in the running program, on a copy of the game's own
// data: a new player is named, the old one chosen again by a double click,
// and in a later run a rename to a taken name and the deletion of the active
// player are refused with their message boxes. Read back from the storage
// file and the log the program leaves.
#include "ProgramFixture.h"
#include "ProgramShot.h"

#include "TestEnvironment.h"

#include "Utilites/HtmlLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

namespace app_test {

namespace {

// Window points (y down) of the data generator's layout
// (tools/datagen/players.py, menu_blocks.py, options.py): the main screen's
// Players button, the list's first two rows, the dialog's buttons, the name
// dialog's OK and Cancel, and the OK of the message boxes of the two sizes.
const char* const PLAYERS_BUTTON = "move 675 366";
const char* const FIRST_ROW = "move 316 208";
const char* const SECOND_ROW = "move 316 248";
const char* const NEW_BUTTON = "move 537 222";
const char* const RENAME_BUTTON = "move 537 286";
const char* const DELETE_BUTTON = "move 537 350";
const char* const CANCEL_BUTTON = "move 537 448";
const char* const NAME_OK = "move 305 402";
const char* const NAME_CANCEL = "move 495 402";
const char* const TALL_BOX_OK = "move 400 380";
const char* const SHORT_BOX_OK = "move 400 349";

// The list's rows as the generator draws them: a point in the lower half of
// the plate of the first and the second row (left of the centred name,
// below the plate's gloss), and the colours there of the active and the
// normal plate (the panel behind the rows is far lighter).
const int ROW_PLATE_X = 216;
const int FIRST_ROW_Y = 384;
const int SECOND_ROW_Y = 344;
const Rgb ACTIVE_ROW{62, 153, 205};
const Rgb NORMAL_ROW{28, 64, 96};

// A click at a point, from the frame on.
std::string Click(int frame, const char* point)
{
    const std::string at = std::to_string(frame);
    return at + " " + point + "\n" + at + " left-down\n" + std::to_string(frame + 1) + " left-up\n";
}

std::string Key(int frame, const char* key)
{
    return std::to_string(frame) + " key-down " + key + "\n" + std::to_string(frame) + " key-up " + key + "\n";
}

class PlayersProgramTest : public GameDataProgramTest {
protected:
    // The message boxes the script opens are logged by the id of the text
    // they show (broken into lines to fit the box, a text is no single
    // string); 0.7 s after each opening of the dialog, when the list stands,
    // the program takes a shot of itself ("players1.jpg" ...).
    void LogMessageBoxesAndShootTheList()
    {
        std::string script = testing_support::ReadFile(_workFolder + "start.lua");
        const std::string show = "\nShowScreen(\"ui/mainscreen.xml\")";
        ASSERT_NE(script.find(show), std::string::npos);
        script.insert(script.find(show) + 1,
            "local okDialog = OkDialog\n"
            "function OkDialog(dialog, size, text, receiver, message)\n"
            "    WriteToLog('Box ' .. text)\n"
            "    okDialog(dialog, size, text, receiver, message)\n"
            "end\n"
            "local showPlayers = ShowPlayers\n"
            "local opened = 0\n"
            "function ShowPlayers(receiver, message)\n"
            "    showPlayers(receiver, message)\n"
            "    opened = opened + 1\n"
            "    SendMessage('Main screen later', 'lua:TakeShot, players' .. opened .. '.jpg, 0.7')\n"
            "end\n"
            + TAKE_SHOT_FUNCTION);
        Write("start.lua", script);
    }

    std::string Storage() const { return testing_support::ReadFile(_dataFolder + "Storage.xml"); }

    static std::string PlayerPart(const std::string& storage, const std::string& name)
    {
        const std::size_t begin = storage.find("<Player name=\"" + name + "\">");
        if (begin == std::string::npos) {
            return "";
        }
        return storage.substr(begin, storage.find("</Player>", begin) - begin);
    }
};

GAME_PROGRAM_STARTS_PER_CASE(PlayersProgramTest, 6);

TEST_F(PlayersProgramTest, ANewPlayerIsNamedAndTheOldOneChosenAgainWhileRefusalsLoseNothing)
{
    LogMessageBoxesAndShootTheList();
    const long mainScreen = MainScreenFrame();

    // Players, New, the name with blanks around it, OK; then Players again
    // and a double click on the first profile.
    std::string session = Click(100, PLAYERS_BUTTON) + Click(140, NEW_BUTTON) + "200 text \"  Anna  \"\n" +
                          Click(215, NAME_OK) + Click(300, PLAYERS_BUTTON) + "340 " + SECOND_ROW + "\n" +
                          "340 left-down\n341 left-up\n342 double-click\n343 left-up\n";
    ASSERT_EQ(RunEvents(session, mainScreen, 420), 0) << Log();
    std::string storage = Storage();
    const std::string anna = PlayerPart(storage, "Anna");
    ASSERT_NE(anna, "") << storage;
    EXPECT_NE(PlayerPart(storage, "Player"), "");
    EXPECT_NE(storage.find("<ActivePlayer name=\"Player\"/>"), std::string::npos) << storage;
    for (const char* made : {"Current Tank", "1 Tank Type", "3 Tank Type", "Tank 1 name", "Screensaver Tank"}) {
        EXPECT_NE(anna.find("name=\"" + std::string(made) + "\""), std::string::npos) << made;
    }
    std::string log = Log();
    for (const char* line : {"Main screen: Players", "Players: Start choose tank", "Players: new player Anna",
                             "Players: New player dialog out", "Main screen: Players closed"}) {
        EXPECT_TRUE(Logged(line)) << line;
    }
    EXPECT_EQ(Count("Main screen: Players closed"), 2) << "the new player and the double click close it";
    EXPECT_TRUE(ErrorEntries(log).empty()) << log;
    // The second opening lists Anna, the active player, first and lit.
    Shot list;
    ASSERT_TRUE(list.Load(_dataFolder + "players2.jpg")) << log;
    for (const auto& [y, colour] : {std::pair<int, Rgb>{FIRST_ROW_Y, ACTIVE_ROW}, {SECOND_ROW_Y, NORMAL_ROW}}) {
        const Rgb seen = list.At(ROW_PLATE_X, y);
        EXPECT_TRUE(Near(seen, colour, 24)) << y << ": " << seen.r << " " << seen.g << " " << seen.b;
    }

    // Anna renamed to Player: refused with its box, the name dialog
    // cancelled; deleting the active Player: refused with its box.
    session = Click(100, PLAYERS_BUTTON) + Click(140, FIRST_ROW) + Click(150, RENAME_BUTTON) + Key(215, "End");
    for (int i = 0; i < 4; ++i) {
        session += Key(217 + i, "Backspace");
    }
    session += "225 text Player\n" + Click(235, NAME_OK) + Click(270, TALL_BOX_OK) + Click(290, NAME_CANCEL) +
               Click(360, SECOND_ROW) + Click(370, DELETE_BUTTON) + Click(400, SHORT_BOX_OK) +
               Click(420, CANCEL_BUTTON);
    ASSERT_EQ(RunEvents(session, mainScreen, 480), 0) << Log();
    storage = Storage();
    EXPECT_NE(PlayerPart(storage, "Anna"), "") << storage;
    EXPECT_NE(PlayerPart(storage, "Player"), "");
    EXPECT_NE(storage.find("<ActivePlayer name=\"Player\"/>"), std::string::npos);
    log = Log();
    EXPECT_TRUE(Logged("Box PlayerAlreadyExists")) << log;
    EXPECT_TRUE(Logged("Box YouCannotDeleteActivePlayer")) << log;
    EXPECT_EQ(Count("Main screen: Players closed"), 1);
    EXPECT_TRUE(ErrorEntries(log).empty()) << log;
}

// A long name, typed at once, stands whole in the name plate and is stored
// whole: in the shipped settings, and with only the locale switched to
// Russian, whose letters reach the field through the code page the locale
// needs.
TEST_F(PlayersProgramTest, ATwelveLetterNameIsTypedAndStoredWholeInEitherLanguage)
{
    const long mainScreen = MainScreenFrame();
    const std::string shipped = testing_support::ReadFile(_workFolder + "settings.xml");
    const std::string english = "locale=\"en\" codepage=\"1252\"";
    ASSERT_NE(shipped.find(english), std::string::npos) << shipped;
    const struct {
        const char* locale;
        const char* name;
    } cases[] = {{"en", "Konstantinos"}, {"ru", "Владимировна"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        std::string settings = shipped;
        settings.replace(settings.find(english), english.size(),
            "locale=\"" + std::string(c.locale) + "\" codepage=\"1252\"");
        Write("settings.xml", settings);
        for (const char* left : {"Storage.xml", "Storage.xml.bak"}) {
            std::remove((_dataFolder + left).c_str());
        }
        const std::string session = Click(100, PLAYERS_BUTTON) + Click(140, NEW_BUTTON) + "200 text " + c.name +
                                    "\n" + Click(215, NAME_OK);
        ASSERT_EQ(RunEvents(session, mainScreen, 300), 0) << Log();
        const std::string storage = Storage();
        EXPECT_NE(PlayerPart(storage, c.name), "") << storage;
        EXPECT_TRUE(Logged(std::string("Players: new player ") + c.name)) << Log();
        EXPECT_TRUE(ErrorEntries(Log()).empty()) << Log();
    }
}

// The name dialog's field without its font: the missing element is named
// once, and the name is typed, shown and handed over in the default font.
TEST_F(PlayersProgramTest, ANameFieldWithoutItsFontStillNamesANewPlayer)
{
    const long mainScreen = MainScreenFrame();
    std::string dialogs = testing_support::ReadFile(_workFolder + "ui/dialogs.xml");
    const std::size_t field = dialogs.find("<EditControl");
    ASSERT_NE(field, std::string::npos);
    const std::string font = "<font name=\"Orange_21\"/>";
    const std::size_t at = dialogs.find(font, field);
    ASSERT_LT(at, dialogs.find("</EditControl>", field)) << dialogs;
    Write("ui/dialogs.xml", dialogs.erase(at, font.size()));

    const std::string session =
        Click(100, PLAYERS_BUTTON) + Click(140, NEW_BUTTON) + "200 text Anna\n" + Click(215, NAME_OK);
    ASSERT_EQ(RunEvents(session, mainScreen, 300), 0) << Log();
    EXPECT_NE(PlayerPart(Storage(), "Anna"), "") << Storage();
    const std::string log = Log();
    EXPECT_TRUE(Logged("Players: new player Anna")) << log;
    EXPECT_EQ(Count(HtmlLog::Escape("EditControl has no element \"font\"")), 1) << log;
    EXPECT_EQ(ErrorEntries(log).size(), 1u) << log;
    for (const char* fontCheck : {"DoesFontExist", "_fonts.find", "_currentFont"}) {
        EXPECT_FALSE(Logged(fontCheck)) << fontCheck;
    }
}

// Two profiles stored under one name, the real one first or a stray copy
// first: the game starts, names the second's new name once, and both
// profiles come through its save and the next start whole.
TEST_F(PlayersProgramTest, TwoProfilesOfOneNameAreBothKeptThroughTheRuns)
{
    const long mainScreen = MainScreenFrame();
    ASSERT_EQ(RunEvents("", mainScreen, 30), 0);
    const std::string first = Storage();
    const std::string profile = PlayerPart(first, "Player") + "</Player>";
    // A new player's money, whatever the game gives a new player.
    std::smatch found;
    ASSERT_TRUE(std::regex_search(profile, found, std::regex("<Variable name=\"Money\" type=\"int\" value=\"\\d+\"/>")))
        << first;
    const std::string money = found.str();
    const auto withMoney = [&](const char* value) {
        std::string copy = profile;
        return copy.replace(copy.find(money), money.size(),
            "<Variable name=\"Money\" type=\"int\" value=\"" + std::string(value) + "\"/>");
    };
    const std::string real = withMoney("777");
    const std::string stray = withMoney("5");
    const struct {
        std::string profiles;
        const char* realName;
    } cases[] = {{real + stray, "Player"}, {stray + real, "Player (2)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.realName);
        std::string storage = first;
        storage.replace(storage.find(profile), profile.size(), c.profiles);
        testing_support::WriteFile(_dataFolder + "Storage.xml", storage);
        std::remove((_dataFolder + "Storage.xml.bak").c_str());
        const std::string report = "Player \"Player\" is stored twice: the later profile is kept as \"Player (2)\"";
        for (int run = 0; run < 2; ++run) {
            ASSERT_EQ(RunEvents("", mainScreen, 30), 0) << Log();
            EXPECT_EQ(Count(HtmlLog::Escape(report)), run == 0 ? 1 : 0) << Log();
            EXPECT_EQ(ErrorEntries(Log()).size(), run == 0 ? 1u : 0u) << Log();
            const std::string saved = Storage();
            EXPECT_NE(PlayerPart(saved, c.realName).find("name=\"Money\" type=\"int\" value=\"777\""),
                std::string::npos)
                << saved;
            EXPECT_NE(PlayerPart(saved, c.realName == std::string("Player") ? "Player (2)" : "Player")
                          .find("name=\"Money\" type=\"int\" value=\"5\""),
                std::string::npos)
                << saved;
            EXPECT_NE(saved.find("<ActivePlayer name=\"Player\"/>"), std::string::npos) << saved;
        }
    }
}

} // namespace

} // namespace app_test
