// Every yes/no question of the game in the running program, on a copy of
// the game's own data: the album's "Throw this picture away?", the tank
// row's giving away of a tank, the players dialog's deletion of a player and
// the level editor's deletion and overwrite of a level. Each is asked three
// times and answered No, Escape and Yes: every answer closes it (the screen
// beneath takes keys again and the next asking finds the dialog gone), only
// Yes does what was asked, and the log stays clean.
#include "ProgramFixture.h"

#include "TestEnvironment.h"

#include "Utilites/Int.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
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
};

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
        const std::string answers[] = {
            ReplayClick(t + 40, QUESTION_NO), ReplayKey(t + 120, "Escape"), ReplayClick(t + 200, QUESTION_YES)};
        for (int n = 0; n < 3; ++n) {
            const long asked = t + 80 * n;
            events += question.askKey.empty() ? ReplayClick(asked, question.askClick)
                                              : ReplayKey(asked, question.askKey);
            events += answers[n] + ReplayKey(asked + 60, "F4");
        }
        events += Int::ToString(static_cast<int>(t + 300)) + " quit\n";
        EXPECT_EQ(RunEvents(events, _mainScreen, t + 360), 0);
        Write(question.screen, screen);

        const std::string log = Log();
        EXPECT_EQ(Count("finds its dialog "), 3) << log;
        EXPECT_EQ(Count("finds its dialog invisible"), 3) << log;
        EXPECT_EQ(Count("Keys reach the screen"), question.keysReached) << log;
        EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
        EXPECT_EQ(Count("Assertion failed"), 0) << log;
        question.yesDone(Storage(), Levels());
    }
}

} // namespace
} // namespace app_test
