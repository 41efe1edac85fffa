// The field in the player's profile: a level in play saved cell by cell and
// continued, a finished one leaving the next level's name, the bookkeeping of
// wins and losses around commits, and damaged stored states.
#include "FieldPlaySupport.h"

#include "Utilites/Float.h"
#include "app/ScriptMap.h"
#include "controls/InputEvents.h"
#include "gamefield/GameTimeCounter.h"
#include "platform/MessageBox.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <gtest/gtest.h>

using namespace field_test;

namespace {

// One stored cell in the form the field reads back: colour, born flag and paint as given, locked
// and bonus always 0.
std::string Cell(int color, int paint, bool born = false)
{
    return "<Cell color=\"" + std::to_string(color) + "\" born=\"" + (born ? "true" : "false") + "\" painted=\"" +
           std::to_string(paint) + "\" locked=\"0\" bonus=\"0\"/>";
}

// A stored game in level "board": colours 2, 5 and 0 of the chip set, two
// silver cells, 42.5 s of 60 left.
const std::string ROW_0 = "<Line>" + Cell(0, 1, true) + Cell(1, 1, true) + Cell(2, 0, true) + "</Line>";
const std::string ROW_1 = "<Line>" + Cell(1, 0) + Cell(2, 0) + Cell(0, 0) + "</Line>";
// The damaged-state cases edit copies of this text with Replaced, so each edit must find its
// target here.
const std::string ATTRIBUTES =
    "matchCounter=\"4\" sizeX=\"3\" sizeY=\"2\" levelName=\"board\" levelTime=\"60\" levelTimeCounter=\"42.5\" "
    "chips=\"250\"";

// Hints, when given, come before the rows inside the Field element.
std::string SavedField(const std::string& attributes = ATTRIBUTES, const std::string& rows = ROW_0 + ROW_1,
    const std::string& hints = "")
{
    return "<Field " + attributes + ">" + hints + rows + "</Field>";
}

// Only the first occurrence is replaced. from must occur, because std::string::replace throws
// std::out_of_range for the npos position that find returns otherwise.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

class FieldProfileTest : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        // Three levels share one 3 by 2 board and differ only in time. Board (60 s) is the first
        // level, next follows it after a win, and five runs out within one test's steps.
        WriteLevels("<Level id=\"board\" time=\"60\"><Line>ddd</Line><Line>aaa</Line></Level>"
                    "<Level id=\"next\" time=\"50\"><Line>ddd</Line><Line>aaa</Line></Level>"
                    "<Level id=\"five\" time=\"5\"><Line>ddd</Line><Line>aaa</Line></Level>");
        // A single chip set of six kinds.
        Write("ChipSets_sea.xml", "<ChipSets><set chips=\"012345\"/></ChipSets>");
        // Lua functions defined for the tests: OkDialog keeps its third argument in the global
        // dialog, and Dialog returns it, or an empty string, so a test can read which dialog the
        // field asked for.
        ScriptMap::RunLuaString("function OkDialog(a, b, c, d, e) dialog = c end\n"
                                "function Dialog() return dialog or '' end\n");
    }

    void Store(const std::string& text)
    {
        HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("stored", text);
        // The document is stored as an XmlElement under the local key Game field, where the
        // field's load finds a stored game.
        PermanentStorage::SetLocalXml("Game field", HardPointer<XmlElement>(new XmlElement(document->GetRoot())));
    }

    WeakPointer<XmlElement> Stored() { return PermanentStorage::GetLocalXml("Game field"); }

    std::string StoredLevelName()
    {
        WeakPointer<XmlElement> level = Stored()->FindChildElement("level");
        // A level child means only the name of a level not yet started is stored; without it the
        // storage holds a board in play, reported as (in progress).
        return level != NULL ? level->GetAttributeValue("name") : "(in progress)";
    }

    // The rows of the stored board as text.
    std::string StoredRows()
    {
        std::string text;
        for (WeakPointer<XmlElement> line = Stored()->FindChildElement("Line"); line != NULL;
             line = line->FindNextElement()) {
            for (WeakPointer<XmlElement> cell = line->FindFirstChildElement(); cell != NULL;
                 cell = cell->FindNextElement()) {
                for (const char* name : {"color", "born", "painted", "locked", "bonus"}) {
                    text += cell->GetStringAttributeOr(name, "-") + " ";
                }
                text += "| ";
            }
            text += "\n";
        }
        return text;
    }

    void Commit()
    {
        // Leaving and re-entering the same player is the commit: the field writes its state on the
        // first notification and is reloaded after the second.
        PermanentStorage::NotifyBeforePlayerChange();
        PermanentStorage::NotifyAfterPlayerChange();
    }

    void Step(RifGameFieldControl& field, int frames, float dt = FRAME)
    {
        for (int frame = 0; frame < frames; ++frame) {
            field.Update(dt);
        }
    }
};

TEST_F(FieldProfileTest, ANewPlayerStartsTheFirstLevelWithNothingCarriedOver)
{
    HardPointer<RifGameFieldControl> field = MakeField();
    EXPECT_EQ(field->GetLevelName(), "board");
    EXPECT_EQ(field->GetScoreCounter().GetRealScore(), 0);
    EXPECT_TRUE(field->GetBackgroundDecor().empty()) << "no decor is built for a new player";
    EXPECT_FALSE(field->IsLevelInProgress()) << "the timer has not risen";
}

TEST_F(FieldProfileTest, AStoredGameIsContinuedCellForCell)
{
    PermanentStorage::SetLocalInt("levelScore", 120);
    PermanentStorage::SetLocalInt("levelMoney", 30);
    Store(SavedField());
    HardPointer<RifGameFieldControl> field = MakeField();
    // Colours 0, 1 and 2 print as a, b and c, so the stored rows 0 1 2 and 1 2 0 read abc and bca.
    EXPECT_EQ(Picture(*field), "abc\nbca\n");
    EXPECT_EQ(field->GetChipKinds(), (std::vector<int>{2, 5, 0}));
    EXPECT_FLOAT_EQ(field->GetTimeLeft(), 42.5f);
    EXPECT_EQ(field->GetLevelTime(), 60);
    // Two cells of the first stored row have paint 1.
    EXPECT_EQ(field->GetAllPaints(), 2);
    EXPECT_EQ(field->GetScoreCounter().GetRealScore(), 120);
    EXPECT_EQ(field->GetMoneyCounter().GetRealScore(), 30);
    EXPECT_EQ(PermanentStorage::GetLocalString("silverCount"), "x2");
    EXPECT_EQ(PermanentStorage::GetLocalString("ScoreText"), "120");
    EXPECT_TRUE(field->IsLevelStarted()) << "the start is played through at once";
    EXPECT_FALSE(field->IsHurryUpShown());
    // The log must hold no damage report for a well-formed state.
    EXPECT_EQ(testing_support::ReadLog().find("damaged"), std::string::npos);

    // Saved again before the timer rose: still the same game.
    std::string rows = StoredRows();
    Commit();
    EXPECT_EQ(StoredRows(), rows);
    EXPECT_EQ(Stored()->GetAttributeValue("chips"), "250");
    EXPECT_EQ(Stored()->GetIntAttribute("matchCounter"), 4);
    EXPECT_FLOAT_EQ(Stored()->GetFloatAttribute("levelTimeCounter"), 42.5f);
    EXPECT_TRUE(PermanentStorage::GetLocalBool("Need restart/continue level dialog"));
    EXPECT_EQ(Picture(*field), "abc\nbca\n");
}

TEST_F(FieldProfileTest, AStoredGameWithLittleTimeLeftHasShownItsHurryUpAndCanBeRestarted)
{
    // Ten seconds left of sixty is little enough that the hurry-up counts as already shown.
    Store(SavedField(Replaced(ATTRIBUTES, "42.5", "10")));
    HardPointer<RifGameFieldControl> field = MakeField();
    EXPECT_TRUE(field->IsHurryUpShown());

    // The Restart level flag is consumed by the next load, which then has a restart pending.
    PermanentStorage::SetLocalBool("Restart level", true);
    Store(SavedField());
    field = MakeField();
    EXPECT_TRUE(field->IsRestartPending());
    EXPECT_FALSE(PermanentStorage::GetLocalBool("Restart level"));
}

TEST_F(FieldProfileTest, AClosedScreenKeepsTheGameAndASecondStartWritesItBackUnchanged)
{
    // The born top row 11231 reads a a b c a. Swapping its b at (2, 0) with the a at (2, 1) gives
    // a a a c a, a run of three over painted cells.
    HardPointer<RifGameFieldControl> field = MakeBoard({"11231", "bcabc", "abcab"}, {"11111", "11111"});
    ASSERT_TRUE(field->FinishStartSequence());
    field->EndTimerRising();
    ASSERT_TRUE(field->SelectCell(2, 0));
    field->StartSwap(2, 1);
    // 240 frames, 4 s at FRAME, for the run to be cleared and scored.
    Step(*field, 240);
    ASSERT_GT(field->GetScoreCounter().GetRealScore(), 0) << Picture(*field);
    // Dropping the last pointer destroys the field, which saves the game in play.
    field = nullptr;
    ASSERT_EQ(StoredLevelName(), "(in progress)");
    std::string rows = StoredRows();
    float timeLeft = Stored()->GetFloatAttribute("levelTimeCounter");
    int score = PermanentStorage::GetLocalInt("levelScore");
    int money = PermanentStorage::GetLocalInt("levelMoney");
    EXPECT_LT(timeLeft, 60.0f);
    EXPECT_GT(money, 0) << "the cleared silver cells paid";

    // A second start and close, with no play in between.
    field = MakeField();
    field = nullptr;
    EXPECT_EQ(StoredRows(), rows);
    EXPECT_EQ(Stored()->GetFloatAttribute("levelTimeCounter"), timeLeft);
    EXPECT_EQ(Stored()->GetIntAttribute("matchCounter"), 0);
    EXPECT_EQ(PermanentStorage::GetLocalInt("levelScore"), score);
    EXPECT_EQ(PermanentStorage::GetLocalInt("levelMoney"), money);
}

// The swap's run (or its swap back) is decided when the swap arrives; a
// game saved before that keeps the board as it stood before the swap, so
// that no restored board holds a run nobody clears or a swap nobody undoes.
TEST_F(FieldProfileTest, AGameSavedDuringASwapKeepsTheBoardOfBeforeTheSwap)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"11231", "bcabc", "abcab"}, {"11111", "11111"});
    ASSERT_TRUE(field->FinishStartSequence());
    field->EndTimerRising();
    // Only the first half of a commit: the field writes its state, which gives the rows of the
    // board before any swap.
    PermanentStorage::NotifyBeforePlayerChange();
    const std::string rows = StoredRows();
    const std::string picture = Picture(*field);
    // Each use selects (2, 0), starts the swap and steps 3 frames, so the pieces are moving but
    // the swap has not yet arrived.
    auto startSwap = [&field, &picture, this] {
        ASSERT_TRUE(field->SelectCell(2, 0));
        field->StartSwap(2, 1);
        Step(*field, 3);
        ASSERT_NE(Picture(*field), picture) << "the pieces are under way";
    };

    // A commit drops the swap: the board is the one before it, and stays.
    startSwap();
    Commit();
    EXPECT_EQ(StoredRows(), rows);
    Step(*field, 240);
    EXPECT_EQ(Picture(*field), picture);
    EXPECT_EQ(field->GetScoreCounter().GetRealScore(), 0);

    // Closed during the swap: the next start plays the board of before it.
    startSwap();
    field = nullptr;
    EXPECT_EQ(StoredRows(), rows);
    field = MakeField();
    Step(*field, 240);
    EXPECT_EQ(Picture(*field), picture);
    EXPECT_FALSE(HasRunOfThree(*field));
    EXPECT_EQ(field->GetScoreCounter().GetRealScore(), 0);
}

TEST_F(FieldProfileTest, ACommitDuringTheStartOfAFreshLevelChangesNoBookkeeping)
{
    HardPointer<RifGameFieldControl> field = MakeField();
    // Read at load, so later commits can be checked against it.
    float multiplier = field->GetTimeMultiplier().GetValue();
    // 30 frames: the commits come while the start sequence is still under way.
    Step(*field, 30);
    Commit();
    // The second commit shows that the first counted nothing that a repeat would count again.
    Commit();
    EXPECT_EQ(StoredLevelName(), "board");
    EXPECT_EQ(field->GetTimeMultiplier().GetValue(), multiplier);
    EXPECT_EQ(PermanentStorage::GetLocalIntOrDef("Levels lost", 0), 0);
    EXPECT_FALSE(PermanentStorage::GetLocalBool("Need restart/continue level dialog"));
}

TEST_F(FieldProfileTest, ATimedOutLevelIsLostOnceWhateverCommitsFollow)
{
    HardPointer<Recorder> hurryUp(new Recorder("FieldHurryUpScreen"));
    HardPointer<Recorder> dialog(new Recorder("Game field modal dialog"));
    HardPointer<Recorder> exit(new Recorder("Main screen"));
    // Only a level name is stored, so level five starts fresh from the level file with its 5 s.
    Store("<Field><level name=\"five\"/></Field>");
    HardPointer<RifGameFieldControl> field = MakeField();
    float multiplier = field->GetTimeMultiplier().GetValue();
    ASSERT_TRUE(field->FinishStartSequence());
    // 30 frames of 0.1 s, 3 s, before the timer's rising has ended.
    Step(*field, 30, 0.1f);
    EXPECT_FLOAT_EQ(field->GetTimeLeft(), 5.0f) << "nothing runs down before the first press";
    field->EndTimerRising();
    // Another 6 s against 5 s of level time: the time runs out.
    Step(*field, 60, 0.1f);
    EXPECT_EQ(field->GetLevelTime(), 0);
    EXPECT_EQ(hurryUp->received, (std::vector<std::string>{"template HurryUpTemplate", "create top instance"}));
    EXPECT_EQ(ScriptMap::CallLuaFunctionString("Dialog"), "TimeIsUp");
    // Answering the money-loss dialog sends the player to the main screen.
    field->AcceptMessage("Lose money ok");
    EXPECT_EQ(exit->received, std::vector<std::string>{"exit"});
    // Three commits in a row, each checked: the loss, the money reset and the multiplier drop of 1
    // each happen only once.
    for (int commit = 0; commit < 3; ++commit) {
        Commit();
        EXPECT_EQ(StoredLevelName(), "five");
        EXPECT_EQ(PermanentStorage::GetLocalInt("Levels lost"), 1);
        EXPECT_EQ(PermanentStorage::GetLocalInt("levelMoney"), 0);
        EXPECT_FLOAT_EQ(field->GetTimeMultiplier().GetValue(), multiplier - 1.0f);
    }
    field = nullptr;
    EXPECT_EQ(StoredLevelName(), "five");
    // On destruction, the lowered multiplier is written to storage.
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("Time Multiplier"), multiplier - 1.0f);
}

TEST_F(FieldProfileTest, AWinIsPaidBeforeTheNextLevelIsStoredAndOnlyOnce)
{
    HardPointer<Recorder> result(new Recorder("RifFieldStatistic"));
    // Money before the win; the level's pay must be added on top exactly once.
    PermanentStorage::SetLocalInt("Money", 100);
    // Two profile flags touched by the win: the first turns from 0 to 1, the second stays at -1.
    PermanentStorage::SetLocalInt("haveCrakerLastLevelFallIn", 0);
    PermanentStorage::SetLocalInt("haveBlackBombLastLevelDone", -1);
    HardPointer<RifGameFieldControl> field = MakeField();
    ASSERT_TRUE(field->FinishStartSequence());
    field->EndTimerRising();
    Step(*field, 10);
    // The last painted cell goes in the moment before the commit.
    for (int x = 0; x < 3; ++x) {
        field->GetCell(x, 0)._paint = PAINT_BLUE;
    }
    PermanentStorage::SetGlobalBool("temp:dev", true);
    // The T key reaches the field as a KeyDownEvent passed to OnMouseMove, with temp:dev set only
    // around it.
    field->OnMouseMove(HardPointer<MouseMoveEvent>(new KeyDownEvent(0, 0, false, 'T')));
    PermanentStorage::SetGlobalBool("temp:dev", false);
    ASSERT_EQ(field->GetAllPaints(), 0);
    // The commit pays the level money, stores the next level and reloads the field on it.
    Commit();
    int levelMoney = PermanentStorage::GetLocalInt("Level money");
    EXPECT_GT(levelMoney, 0);
    EXPECT_EQ(PermanentStorage::GetLocalInt("Money"), 100 + levelMoney);
    EXPECT_EQ(PermanentStorage::GetLocalInt("LevelNumber"), 2);
    EXPECT_EQ(result->received, std::vector<std::string>{"continue"});
    EXPECT_EQ(StoredLevelName(), "next");
    EXPECT_EQ(field->GetLevelName(), "next") << "the reload starts the next level";
    EXPECT_EQ(PermanentStorage::GetLocalInt("haveCrakerLastLevelFallIn"), 1);
    EXPECT_EQ(PermanentStorage::GetLocalInt("haveBlackBombLastLevelDone"), -1);

    // A second commit and the field's destruction must not pay the level again.
    Commit();
    field = nullptr;
    EXPECT_EQ(PermanentStorage::GetLocalInt("Money"), 100 + levelMoney);
    EXPECT_EQ(StoredLevelName(), "next");
}

TEST_F(FieldProfileTest, ASavedOpenHintOpensAgainAtTheFirstDraw)
{
    HardPointer<Recorder> screen(new Recorder("GameFieldScreen"));
    HardPointer<Recorder> balloon(new Recorder("GameFieldHint"));
    // A stored balloon at (300, 250) with its angle written by Float::ToImage, and a move help
    // from (0, 0) to (1, 0).
    Store(SavedField(ATTRIBUTES, ROW_0 + ROW_1,
        "<hints message=\"clear\" x=\"300\" y=\"250\" angle=\"" + Float::ToImage(-90.0f) +
            "\" help_x1=\"0\" help_y1=\"0\" help_x2=\"1\" help_y2=\"0\"/>"));
    HardPointer<RifGameFieldControl> field = MakeField();
    EXPECT_EQ(field->GetHelpCoord(), (std::vector<Point>{Point(0, 0), Point(1, 0)}));
    // Loading alone shows nothing; the balloon waits for the first draw.
    EXPECT_TRUE(screen->received.empty());
    BeginFrame();
    field->Draw();
    EndFrame();
    EXPECT_EQ(balloon->received, std::vector<std::string>{"show"});
    std::vector<std::string>& sent = screen->received;
    EXPECT_NE(std::find(sent.begin(), sent.end(), "defineText [x] 350"), sent.end()) << "300 - 400 < 0: right of it";
    EXPECT_NE(std::find(sent.begin(), sent.end(), "defineText [arrowY] 250"), sent.end());
    std::size_t shown = sent.size();
    BeginFrame();
    field->Draw();
    EndFrame();
    EXPECT_EQ(sent.size(), shown) << "once";

    // Saved while the balloon is open (it reports itself): the balloon and
    // the move help go with the board.
    field->AcceptMessage("Pause hint");
    Commit();
    WeakPointer<XmlElement> hints = Stored()->FindChildElement("hints");
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->GetAttributeValue("message"), "clear");
    EXPECT_EQ(hints->GetIntAttribute("x"), 300);
    EXPECT_EQ(hints->GetIntAttribute("help_x2"), 1);
}

TEST_F(FieldProfileTest, ADamagedStoredGameIsReportedAndItsLevelStartsAfresh)
{
    // Each case spoils one thing in the valid state SavedField builds. Colour 4 is out of range
    // because chips 250 names three kinds, and help_x1 9 lies beyond the 3 columns.
    const std::pair<const char*, std::string> cases[] = {
        {"a board 40 wide", SavedField(Replaced(ATTRIBUTES, "sizeX=\"3\"", "sizeX=\"40\""))},
        {"a short row", SavedField(ATTRIBUTES, ROW_0 + "<Line>" + Cell(1, 0) + Cell(2, 0) + "</Line>")},
        {"a long row", SavedField(ATTRIBUTES, ROW_0 + "<Line>" + Cell(1, 0) + Cell(2, 0) + Cell(0, 0) + Cell(0, 0) + "</Line>")},
        {"a missing row", SavedField(ATTRIBUTES, ROW_0)},
        {"a row too many", SavedField(ATTRIBUTES, ROW_0 + ROW_1 + ROW_1)},
        {"colour 99", SavedField(ATTRIBUTES, ROW_0 + "<Line>" + Cell(1, 0) + Cell(99, 0) + Cell(0, 0) + "</Line>")},
        {"colour 4 of 3", SavedField(ATTRIBUTES, ROW_0 + "<Line>" + Cell(1, 0) + Cell(4, 0) + Cell(0, 0) + "</Line>")},
        {"paint 7", SavedField(ATTRIBUTES, ROW_0 + "<Line>" + Cell(1, 7) + Cell(2, 0) + Cell(0, 0) + "</Line>")},
        {"a bonus on a chip", SavedField(ATTRIBUTES, Replaced(ROW_0, "bonus=\"0\"", "bonus=\"3\"") + ROW_1)},
        {"time left 1e9", SavedField(Replaced(ATTRIBUTES, "42.5", "1e9"))},
        {"time left -1", SavedField(Replaced(ATTRIBUTES, "42.5", "-1"))},
        {"time left not a number", SavedField(Replaced(ATTRIBUTES, "42.5", "nan"))},
        {"no level time", SavedField(Replaced(ATTRIBUTES, "levelTime=\"60\"", ""))},
        {"bad chips", SavedField(Replaced(ATTRIBUTES, "250", "2Z0"))},
        {"no chips", SavedField(Replaced(ATTRIBUTES, "chips=\"250\"", "chips=\"\""))},
        {"a size in words", SavedField(Replaced(ATTRIBUTES, "sizeY=\"2\"", "sizeY=\"two\""))},
        {"help outside the board", SavedField(ATTRIBUTES, ROW_0 + ROW_1,
                                       "<hints message=\"clear\" angle=\"0\" help_x1=\"9\" help_y1=\"0\" "
                                       "help_x2=\"1\" help_y2=\"0\"/>")},
    };
    for (const auto& [what, text] : cases) {
        // The log is cleared for each case, so Logged sees only this case's report.
        testing_support::ClearLog();
        // Money is reset each time to show that a damaged load pays nothing.
        PermanentStorage::SetLocalInt("Money", 500);
        Store(text);
        HardPointer<RifGameFieldControl> field = MakeField();
        EXPECT_TRUE(checks::Logged("The stored game field is damaged")) << what;
        EXPECT_EQ(field->GetLevelName(), "board") << what;
        EXPECT_EQ(field->GetSizeX(), 3) << what;
        // Three is the level file's count, not the two silver cells of the stored board.
        EXPECT_EQ(field->GetAllPaints(), 3) << what << ": the level's own painted cells";
        EXPECT_EQ(PermanentStorage::GetLocalInt("Money"), 500) << what;
        field = nullptr;
        // Closing the fresh field stores only the level name, since no play began.
        EXPECT_EQ(StoredLevelName(), "board") << what << ": a fresh level not started yet";
    }
}

// An update of the game's levels may drop the level a player's place names:
// reported, and the first level is played, whether the place names the level
// to play next or a game in play that is then played again.
TEST_F(FieldProfileTest, APlaceInALevelTheFileNoLongerHasGoesOnAtTheFirstLevel)
{
    struct Case {
        const char* what;
        std::string stored;
        bool restart;
    };
    // Two ways a stored place can name the level gone: as the level to play next, or inside a
    // saved board, which is played until it is restarted.
    const Case cases[] = {{"the level to play next", "<Field><level name=\"gone\"/></Field>", false},
        {"a game in play, restarted", SavedField(Replaced(ATTRIBUTES, "\"board\"", "\"gone\"")), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ClearLog();
        // Message boxes shown so far, so that only boxes added by this case count.
        const std::size_t boxes = platform::RecordedMessageBoxes().size();
        // LevelFileOrder starts at 0 and must read 1 after the fallback to the first level.
        PermanentStorage::SetLocalInt("LevelFileOrder", 0);
        Store(c.stored);
        HardPointer<RifGameFieldControl> field = MakeField();
        if (c.restart) {
            EXPECT_EQ(field->GetLevelName(), "gone") << "the stored board is played on";
            EXPECT_TRUE(field->IsLevelInProgress());
            // The restart goes back to the level file, where gone is missing, so the first level
            // is played.
            field->AcceptMessage("Restart");
            // 60 frames, 1 s, for the pending restart to be carried out.
            Step(*field, 60);
            EXPECT_FALSE(field->IsRestartPending());
        }
        EXPECT_TRUE(checks::Logged("Level 'gone' is not in the level file: the first level 'board' is played instead"))
            << testing_support::ReadLog();
        EXPECT_EQ(platform::RecordedMessageBoxes().size(), boxes) << "nothing to answer: the player plays";
        EXPECT_TRUE(field->HasLevel());
        EXPECT_EQ(field->GetLevelName(), "board");
        EXPECT_EQ(field->GetLevelTime(), 60);
        EXPECT_EQ(PermanentStorage::GetLocalInt("LevelFileOrder"), 1);
        // The commit stores board, so the next start does not meet gone again.
        Commit();
        field = nullptr;
        EXPECT_EQ(StoredLevelName(), "board") << "the next start finds it";
    }
}

} // namespace
