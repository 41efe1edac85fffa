// Every yes/no question of the game in the running program, on a copy of
// the game's own data: the album's "Throw this picture away?", the tank
// row's giving away of a tank, the players dialog's deletion of a player,
// the level editor's deletion and overwrite of a level, the tutorial's
// "Leave the lesson?" and the shop's "Sell this fish?" and "Sell this
// item?". Each is asked three times and answered No, Escape and Yes: every
// answer closes it (the screen beneath takes keys again and the next asking
// finds the dialog gone), only Yes does what was asked, and the log stays
// clean.
#include "ProgramFixture.h"

#include "TestEnvironment.h"

#include "Utilites/Int.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace app_test {
namespace {

// Window points (y down) as tools/datagen places them: the question's Yes
// and No (150 x 44 from (230, 176) and (420, 176) on the logical screen).
const char* const QUESTION_YES = "305 402";
const char* const QUESTION_NO = "495 402";

// Added to the start script: each question logs the state its dialog is in
// when it is asked, and F4 on the screen beneath logs that it got the key (a
// visible dialog takes every key).
const char* const QUESTION_LOG = "local yesNoDialog = YesNoDialog\n"
                                 "function YesNoDialog(dialog, text, receiver, yes, no)\n"
                                 "    WriteToLog('Question ' .. text .. ' finds its dialog ' ..\n"
                                 "        SendMessageReply(dialog, 'get state'))\n"
                                 "    yesNoDialog(dialog, text, receiver, yes, no)\n"
                                 "end\n"
                                 "function KeysReached(message)\n"
                                 "    WriteToLog('Keys reach the screen')\n"
                                 "end\n";
const char* const F4_KEY = "<key value=\"VK_F4\" receiver=\"lua:KeysReached\" message=\"F4\"/>";

class QuestionsProgramTest : public GameDataProgramTest {
protected:
    void SetUp() override
    {
        GameDataProgramTest::SetUp();
        _mainScreen = MainScreenFrame();
    }

    // Players of the default storage, before the first start.
    void AddPlayers(const std::string& players)
    {
        std::string storage = testing_support::ReadFile(_workFolder + "StorageDefault.xml");
        const std::size_t end = storage.rfind("</Storage>");
        ASSERT_NE(end, std::string::npos);
        storage.insert(end, players);
        Write("StorageDefault.xml", storage);
    }

    void SetDeveloperMode()
    {
        std::string settings = testing_support::ReadFile(_workFolder + "settings.xml");
        const std::string off = "dev=\"false\"";
        ASSERT_NE(settings.find(off), std::string::npos) << settings;
        settings.replace(settings.find(off), off.size(), "dev=\"true\"");
        Write("settings.xml", settings);
    }

    // The level editor on the field of two levels, a player without the
    // field's hint balloons.
    void PrepareEditor()
    {
        SetDeveloperMode();
        Write("QvLevels.xml", "<Levels><Level id=\"01\" time=\"60\"><Line>aaaaa</Line><Line>aaaaa</Line>"
                              "<Line>adada</Line></Level><Level id=\"02\" time=\"50\"><Line>AAA</Line>"
                              "<Line>ada</Line></Level></Levels>");
        AddPlayers("<Player name=\"Player\"><Variable name=\"Show game field hints\" type=\"bool\" "
                   "value=\"false\"/></Player>\n");
    }

    std::string Storage() const { return testing_support::ReadFile(_dataFolder + "Storage.xml"); }
    std::string Levels() const { return testing_support::ReadFile(_workFolder + "QvLevels.xml"); }

    long _mainScreen = 0;
};

struct Question {
    const char* name;
    // The data and storage the run starts from.
    std::function<void()> prepare;
    // The screen beneath the question (F4 is added to its keys).
    const char* screen;
    // The events that lead there, counted from the main screen, and the
    // frame by which the press that asks may come.
    std::string way;
    long ask;
    // The press that asks: a click at the window point, or a key.
    std::string askClick;
    std::string askKey;
    // What only Yes did, read from the storage and the level file.
    std::function<void(const std::string& storage, const std::string& levels)> yesDone;
    // The answers after which F4 reaches the screen: all three, unless
    // another dialog stays beneath the question.
    int keysReached = 3;
    // The window points of the question's Yes and No.
    const char* yes = QUESTION_YES;
    const char* no = QUESTION_NO;
    // The askings the script's YesNoDialog makes (and logs); the program's
    // own questions are asked without it.
    int scriptAsks = 3;
    // Without a press that asks: the event lines of an asking that takes
    // longer, their frames counted from the asking.
    std::string askLines;
    // The frames from one asking to the next, and from an asking to its
    // answer.
    long spacing = 80;
    long answerAfter = 40;
};

// Event lines moved on by the frames.
std::string Later(const std::string& lines, long frames)
{
    std::istringstream stream(lines);
    std::string moved;
    for (std::string line; std::getline(stream, line);) {
        const std::size_t blank = line.find(' ');
        moved += Int::ToString(static_cast<int>(std::stol(line.substr(0, blank)) + frames)) + line.substr(blank) + "\n";
    }
    return moved;
}

// The event lines of a drag: a press at the first point, the mouse moved a
// frame a step in a straight line to the second, the release at the frame
// given.
std::string DragLines(const std::pair<int, int>& from, const std::pair<int, int>& to, int steps, long release)
{
    std::string lines = "0 move " + Int::ToString(from.first) + " " + Int::ToString(from.second) + "\n1 left-down\n";
    for (int k = 1; k <= steps; ++k) {
        lines += Int::ToString(1 + k) + " move " + Int::ToString(from.first + (to.first - from.first) * k / steps) +
                 " " + Int::ToString(from.second + (to.second - from.second) * k / steps) + "\n";
    }
    return lines + Int::ToString(static_cast<int>(release)) + " left-up\n";
}

GAME_PROGRAM_STARTS_PER_CASE(QuestionsProgramTest, 10);

TEST_F(QuestionsProgramTest, EveryAnswerClosesTheQuestionEscapeIsNoAndOnlyYesActs)
{
    const std::string play = ReplayClick(0, "400 272");
    const std::vector<Question> questions = {
        {"the album's photo",
            [] {},
            "ui/album.xml",
            // The tank, its photo, Escape back, the album.
            ReplayClick(0, "400 192") + ReplayClick(40, "400 48") + ReplayKey(180, "Escape") +
                ReplayClick(260, "130 422"),
            320,
            "250 204", "",
            [this](const std::string&, const std::string&) {
                EXPECT_EQ(FilesIn(_dataFolder + "screenshots/"), std::vector<std::string>());
            }},
        {"the row's fourth tank of five",
            // Tank 4 of five: the last tank's giving away is another matter.
            [this] { AddStoredTanks({{"3", "Reef"}, {"2", "Lagoon"}}); },
            "ui/choosetank.xml",
            // Into tank 3, the Tanks button; tank 4 in view with its bin.
            ReplayClick(0, "400 192") + ReplayClick(40, "130 508"), 80,
            "722 133", "",
            [](const std::string& storage, const std::string&) {
                EXPECT_EQ(StoredInt(storage, "Tank Count"), 4) << storage;
                EXPECT_EQ(StoredValue(storage, false, "Tank 4 name"), "Lagoon") << storage;
            }},
        {"the other player",
            [this] {
                AddPlayers("<Player name=\"Player\"><Variable name=\"_Id\" type=\"int\" value=\"1\"/></Player>\n"
                           "<Player name=\"Zed\"><Variable name=\"_Id\" type=\"int\" value=\"2\"/></Player>\n");
            },
            "ui/mainscreen.xml",
            // The Players button once it has swung in, the second row.
            ReplayClick(80, "675 366") + ReplayClick(140, "316 248"), 180,
            "537 350", "",
            [](const std::string& storage, const std::string&) {
                EXPECT_EQ(storage.find("\"Zed\""), std::string::npos) << storage;
                EXPECT_NE(storage.find("\"Player\""), std::string::npos) << storage;
            }},
        {"the editor's level deleted",
            [this] { PrepareEditor(); },
            "ui/field.xml",
            // Play, the editor (F5), the level list (F3), the palette's
            // delete command: the fourteenth place from (8, 560) down.
            play + ReplayKey(160, "F5") + ReplayKey(200, "F3"), 240,
            "22 446", "",
            [](const std::string&, const std::string& levels) {
                EXPECT_EQ(levels.find("id=\"01\""), std::string::npos) << levels;
                EXPECT_NE(levels.find("id=\"02\""), std::string::npos) << levels;
            }},
        {"the editor's level overwritten",
            [this] { PrepareEditor(); },
            "ui/field.xml",
            // Play, the editor (F5), the name box (F2) holding the played
            // level's name; its OK asks.
            play + ReplayKey(160, "F5") + ReplayKey(200, "F2"), 240,
            QUESTION_YES, "",
            [](const std::string&, const std::string& levels) {
                EXPECT_NE(levels.find("id=\"01\""), std::string::npos) << levels;
                EXPECT_NE(levels.find("id=\"02\""), std::string::npos) << levels;
            },
            // The name box stays under the question until Yes has written
            // the level.
            1},
        {"the tutorial's leaving",
            // The tutorial of the first tank visit still to see.
            [this] {
                std::string script = testing_support::ReadFile(_workFolder + "start.lua");
                ASSERT_NE(script.find(NO_TUTORIAL), std::string::npos);
                script.erase(script.find(NO_TUTORIAL), std::string(NO_TUTORIAL).size());
                Write("start.lua", script);
            },
            "ui/tank.xml",
            // The tank, its tutorial's welcome; the skip button (610, 456)
            // asks. No and Yes on the panel at (220, 300).
            ReplayClick(0, "400 192"), 60,
            "610 144", "",
            [this](const std::string& storage, const std::string&) {
                EXPECT_EQ(StoredValue(storage, false, "Want tutorial"), "false") << storage;
                EXPECT_EQ(Count("Tutorial: skip no"), 2) << Log();
                EXPECT_EQ(Count("Tutorial: skip yes"), 1) << Log();
            },
            // After No the tutorial goes on, and its panel takes the keys.
            1, "344 268", "456 268", 0},
        {"the shop's fish",
            [] {},
            "ui/tank.xml",
            // The tank, its shop, the fish tab, a guppy bought with a new
            // player's money; the minus of its cell asks.
            ReplayClick(0, "400 192") + ReplayClick(60, "670 552") + ReplayClick(120, "72 484") +
                ReplayClick(150, "234 520"),
            200,
            "206 550", "",
            [this](const std::string& storage, const std::string&) {
                EXPECT_EQ(StoredInt(storage, "guppyAmount"), 0) << storage;
            },
            3, "310 408", "490 408", 0},
        {"the shop's placed plant",
            [] {},
            "ui/tank.xml",
            // The tank, its shop, a fern carried from its cell (the beauty
            // tab, the one a shop opens on) onto the sand and paid with a
            // new player's money.
            ReplayClick(0, "400 192") + ReplayClick(60, "670 552") +
                Later(DragLines({234, 520}, {400, 400}, 5, 8), 150),
            300,
            "", "",
            [](const std::string& storage, const std::string&) {
                EXPECT_EQ(StoredInt(storage, "1 BeautyCost"), 0) << storage;
                EXPECT_EQ(StoredInt(storage, "fernAmount"), 0) << storage;
            },
            // The fern taken from the sand onto the sell basket (its middle
            // (736, 44)), let go of there once the basket has come in.
            3, "310 408", "490 408", 0, DragLines({394, 400}, {736, 556}, 20, 80), 220, 140},
    };
    const std::string pristine = testing_support::ReadFile(_workFolder + "start.lua");
    const std::string defaults = testing_support::ReadFile(_workFolder + "StorageDefault.xml");
    const std::string settings = testing_support::ReadFile(_workFolder + "settings.xml");
    const std::string levels = Levels();
    for (const Question& question : questions) {
        SCOPED_TRACE(question.name);
        for (const char* left : {"Storage.xml", "Storage.xml.bak", "log.htm"}) {
            std::remove((_dataFolder + left).c_str());
        }
        std::filesystem::remove_all(_dataFolder + "screenshots");
        Write("start.lua", pristine + QUESTION_LOG);
        Write("StorageDefault.xml", defaults);
        Write("settings.xml", settings);
        Write("QvLevels.xml", levels);
        const std::string screen = testing_support::ReadFile(_workFolder + question.screen);
        AddAfter(question.screen, "<keys>", F4_KEY);
        question.prepare();

        // Asked and answered No, asked and answered with Escape, asked and
        // answered Yes; after each answer F4 on the screen.
        std::string events = question.way;
        const long t = question.ask;
        const long step = question.spacing;
        const long answer = question.answerAfter;
        const std::string answers[] = {ReplayClick(t + answer, question.no), ReplayKey(t + step + answer, "Escape"),
            ReplayClick(t + 2 * step + answer, question.yes)};
        for (int n = 0; n < 3; ++n) {
            const long asked = t + step * n;
            events += !question.askKey.empty()   ? ReplayKey(asked, question.askKey)
                      : !question.askClick.empty() ? ReplayClick(asked, question.askClick)
                                                   : Later(question.askLines, asked);
            events += answers[n] + ReplayKey(asked + answer + 20, "F4");
        }
        events += Int::ToString(static_cast<int>(t + 3 * step + 60)) + " quit\n";
        EXPECT_EQ(RunEvents(events, _mainScreen, t + 3 * step + 120), 0);
        Write(question.screen, screen);

        const std::string log = Log();
        EXPECT_EQ(Count("finds its dialog "), question.scriptAsks) << log;
        EXPECT_EQ(Count("finds its dialog invisible"), question.scriptAsks) << log;
        EXPECT_EQ(Count("Keys reach the screen"), question.keysReached) << log;
        EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
        EXPECT_EQ(Count("Assertion failed"), 0) << log;
        question.yesDone(Storage(), Levels());
    }
}

} // namespace
} // namespace app_test
