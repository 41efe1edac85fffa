// The field's frame on fixture boards: swaps resolved, cascades played to
// rest, the reshuffle through the reminder, the win with its money, the
// field's messages and hints.
#include "FieldPlaySupport.h"
#include "TestEnvironment.h"

#include "Utilites/Float.h"
#include "Utilites/HostServices.h"
#include "Utilites/Random.h"
#include "Utilites/String.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "app/ScriptMap.h"
#include "controls/TemplateLib.h"
#include "gamefield/GameTimeCounter.h"
#include "storage/PermanentStorage.h"
#include "widgets/ReminderControl.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <fstream>

using namespace field_test;

namespace {

class UpdateTest : public FieldPlayTest {
protected:
    // Text picture of the board, used both to compare states and to show the board in failure
    // messages.
    std::string Board(const RifGameFieldControl& field) const { return Picture(field); }
};

// A small seeded sample; the full run is the cascade tool's.
TEST_F(UpdateTest, SeededGamesRestWithoutRunsHolesOrPiecesOffTheirCells)
{
    // Three seeded 7 by 7 games of 40 moves must each end with no fault and with more than five
    // swaps made.
    for (int seed = 1; seed <= 3; ++seed) {
        CascadeGame game = PlayCascadeGame(seed, 7, 7, 40);
        // A gtest failure message is streamed only when the check fails, so front() is never
        // called on an empty faults list.
        EXPECT_TRUE(game.faults.empty()) << game.faults.front();
        EXPECT_GT(game.swaps, 5) << "seed " << seed;
    }
}

using Groups = std::set<std::set<std::pair<int, int>>>;

// The groups by brute force: every maximal run of three or more chips in a
// row or column, joined with every run it shares a cell with.
Groups NaiveGroups(const RifGameFieldControl& field)
{
    int sizeX = field.GetSizeX();
    int sizeY = field.GetSizeY();
    std::vector<int> parent(static_cast<std::size_t>(sizeX * sizeY));
    for (std::size_t i = 0; i < parent.size(); ++i) {
        parent[i] = static_cast<int>(i);
    }
    // Root lookup with path compression. It is a std::function so that the lambda can call itself.
    std::function<int(int)> root = [&](int i) { return parent[i] == i ? i : parent[i] = root(parent[i]); };
    std::vector<bool> inRun(parent.size(), false);
    auto chip = [&](int x, int y) { return field.IsCell(x, y) && field.GetCell(x, y).IsChip(); };
    for (int x = 0; x < sizeX; ++x) {
        for (int y = 0; y < sizeY; ++y) {
            for (const Point& d : {Point(1, 0), Point(0, 1)}) {
                // A run is measured only from its first cell, where the cell before it in
                // direction d is not a chip of the same colour. This counts each maximal run once.
                if (!chip(x, y) || (chip(x - d.x, y - d.y) &&
                                    field.GetCell(x - d.x, y - d.y)._color == field.GetCell(x, y)._color)) {
                    continue;
                }
                int length = 1;
                while (chip(x + length * d.x, y + length * d.y) &&
                       field.GetCell(x + length * d.x, y + length * d.y)._color == field.GetCell(x, y)._color) {
                    ++length;
                }
                // Runs shorter than three mark and join nothing, because the loop's condition
                // fails at once.
                for (int i = 0; length >= 3 && i < length; ++i) {
                    int cell = (x + i * d.x) * sizeY + y + i * d.y;
                    inRun[cell] = true;
                    parent[root(cell)] = root(x * sizeY + y);
                }
            }
        }
    }
    std::map<int, std::set<std::pair<int, int>>> byRoot;
    for (int i = 0; i < sizeX * sizeY; ++i) {
        if (inRun[i]) {
            // Turns the index back into its cell: x = i / sizeY and y = i % sizeY.
            byRoot[root(i)].insert(std::make_pair(i / sizeY, i % sizeY));
        }
    }
    Groups groups;
    for (const auto& entry : byRoot) {
        groups.insert(entry.second);
    }
    return groups;
}

// The groups as the matching pass collects them, without clearing them.
Groups FieldGroups(const RifGameFieldControl& field)
{
    // One mask is shared across the whole scan, so a cell taken by one group never starts another.
    // Only chips that are still untaken start a CollectGroup.
    RifGameFieldControl::TakenMask mask{};
    Groups groups;
    for (int x = 0; x < field.GetSizeX(); ++x) {
        for (int y = 0; y < field.GetSizeY(); ++y) {
            RifGameFieldControl::ScoreGroup group;
            if (field.IsCell(x, y) && !mask.At(x).At(y) && field.GetCell(x, y).IsChip() &&
                field.CollectGroup(x, y, field.GetCell(x, y)._color, mask, group)) {
                std::set<std::pair<int, int>> cells;
                for (const Point& p : group) {
                    cells.insert(std::make_pair(p.x, p.y));
                }
                // If a group held a cell twice, the set would be smaller than the group.
                EXPECT_EQ(cells.size(), group.size()) << "a cell twice in a group";
                groups.insert(cells);
            }
        }
    }
    return groups;
}

TEST_F(UpdateTest, TheMatchingPassFindsTheGroupsOfABruteForceSearchThroughASeededFullBoardGame)
{
    std::vector<std::string> rows = SeededRows(17, 13, 7);
    PermanentStorage::SetLocalBool("Relaxed game mode", true);
    // A 17 by 13 board from seeded rows, with paint '2' in every cell, so the game lasts through
    // many swaps.
    HardPointer<RifGameFieldControl> field = MakeBoard(rows, std::vector<std::string>(13, std::string(17, '2')));
    Begin(*field);
    int compared = 0;
    int withGroups = 0;
    // Up to 15 random legal swaps. The loop stops early when the oracle finds no move or no paint
    // is left.
    for (int swap = 0; swap < 15 && field->GetAllPaints() > 0; ++swap) {
        std::set<Move> moves = OracleMoves(*field);
        if (moves.empty()) {
            break;
        }
        std::set<Move>::const_iterator move = moves.begin();
        std::advance(move, Math::random(0, static_cast<int>(moves.size())));
        ASSERT_TRUE(Swap(*field, Point(move->first.first, move->first.second),
            Point(move->second.first, move->second.second)));
        // Compares the two searches on every frame of a cascade until the board rests and is not
        // reshuffling. The 3600-frame limit keeps a cascade that never settles from hanging the
        // test.
        for (int frame = 0; frame < 3600 && !(AtRest(*field) && !field->IsReshuffling()); ++frame) {
            Groups naive = NaiveGroups(*field);
            ASSERT_EQ(FieldGroups(*field), naive) << "swap " << swap << " frame " << frame << "\n" << Board(*field);
            ++compared;
            withGroups += naive.empty() ? 0 : 1;
            Step(*field);
        }
    }
    // Requires more than ten compared frames that had groups, so the test cannot pass on boards
    // without matches alone.
    EXPECT_GT(withGroups, 10) << compared << " boards compared";
}

TEST_F(UpdateTest, ASwapThatMakesNoRunIsUndoneAfterBothPiecesArrive)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cdab", "abcd"}, {"1111"});
    Begin(*field);
    std::string before = Board(*field);
    ASSERT_TRUE(Swap(*field, Point(0, 0), Point(1, 0)));
    // One frame after the swap the pieces are already exchanged. Only after both arrive is the
    // swap found to make no run and taken back, and it scores nothing.
    Step(*field);
    EXPECT_NE(Board(*field), before) << "the pieces are exchanged while they move";
    ASSERT_TRUE(PlayToRest(*field));
    EXPECT_EQ(Board(*field), before);
    EXPECT_EQ(field->GetScoreCounter().GetRealScore(), 0);
}

TEST_F(UpdateTest, ALongFrameCountsAsATenthOfASecond)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cdab", "abcd"}, {"1111"});
    Begin(*field);
    float before = field->GetTimeLeft();
    Step(*field, 2.0f);
    // A 2 s frame takes only 0.1 s of game time, which the timer then scales by the time
    // multiplier's factor.
    EXPECT_NEAR(before - field->GetTimeLeft(), 0.1f / field->GetTimeMultiplier().GetFactor(), 1e-4f);
}

// Two runs of one seeded game, the same to the frame, one of them given a
// frame of 2 s while its pieces fall.
TEST_F(UpdateTest, ALongFrameMidCascadeActsAsATenthOfASecond)
{
    // Plays the same seeded board and refills in both runs, because the random seed is set after
    // the rows are drawn. After 36 frames it gives one frame of the given length. It returns the
    // board, the time left and every piece's position, so equal strings mean that 2 s acted
    // exactly as 0.1 s.
    auto play = [this](float longFrame) {
        std::vector<std::string> rows = SeededRows(7, 7, 9);
        Math::SeedRandom(77);
        HardPointer<RifGameFieldControl> field = MakeBoard(rows, std::vector<std::string>(7, "2222222"));
        Begin(*field);
        const Move move = *OracleMoves(*field).begin();
        EXPECT_TRUE(Swap(*field, Point(move.first.first, move.first.second),
            Point(move.second.first, move.second.second)));
        for (int frame = 0; frame < 36; ++frame) {
            Step(*field);
        }
        EXPECT_TRUE(IsAnythingMoving(*field)) << "mid-cascade";
        Step(*field, longFrame);
        std::string state = Board(*field) + std::to_string(field->GetTimeLeft());
        for (int x = 0; x < 7; ++x) {
            for (int y = 0; y < 7; ++y) {
                FPoint at = field->GetPiece(x, y)->GetPosition();
                state += " " + std::to_string(at.x) + "," + std::to_string(at.y);
            }
        }
        return state;
    };
    EXPECT_EQ(play(2.0f), play(0.1f));
}

// The only move leaves none: the reminder announces the reshuffle, which
// comes 2.2 s later and holds the timer for 1 s more.
TEST_F(UpdateTest, WhenNoMoveIsLeftTheReminderAnnouncesAndPerformsAReshuffle)
{
    RecordSounds();
    // The board has a single move left. After the swap at (3, 0) and (2, 0), no move remains, so a
    // reshuffle must follow.
    HardPointer<RifGameFieldControl> field = MakeBoard({"aaba", "Bcde", "cdef"}, {"", "", "0001"});
    // A bonus piece standing by: it makes no move and is not recoloured.
    field->GetCell(0, 2)._bonus = BONUS_NUKE;
    field->GetCell(0, 2)._color = 35;
    Begin(*field);
    ASSERT_EQ(OracleMoves(*field).size(), 1u);
    ASSERT_TRUE(Swap(*field, Point(3, 0), Point(2, 0)));
    // Steps until the field starts reshuffling, for at most 600 frames.
    for (int frame = 0; frame < 600 && !field->IsReshuffling(); ++frame) {
        Step(*field);
    }
    ASSERT_TRUE(field->IsReshuffling()) << Board(*field);
    // The reminder is due 2.2 s after the reshuffle is announced, within one frame of error.
    EXPECT_NEAR(_reminder->GetTimeToSend(), 2.2f, FRAME + 1e-4f);
    EXPECT_EQ(CountPlayed("no_more_moves"), 1);
    ASSERT_EQ(EffectNames(field->GetParticleEffects()), std::vector<std::string>{"NoMovesReshuffle"});
    EXPECT_EQ(field->GetParticleEffects().GetEffects().front()->_x, 400.0f);
    EXPECT_EQ(field->GetParticleEffects().GetEffects().front()->_y, 400.0f);
    float timeLeft = field->GetTimeLeft();
    float held = 0.0f;
    // Counts how long the reshuffle lasts, with a 10 s limit. About 3.2 s means the 2.2 s wait
    // plus the 1 s hold, and during that time the timer must not move.
    while (field->IsReshuffling() && held < 10.0f) {
        Step(*field);
        held += FRAME;
    }
    EXPECT_NEAR(held, 3.2f, 3 * FRAME);
    EXPECT_EQ(field->GetTimeLeft(), timeLeft) << "the timer is held";
    EXPECT_FALSE(OracleMoves(*field).empty()) << Board(*field);
    EXPECT_FALSE(HasRunOfThree(*field));
    // The lock, the silver paint and the standing bonus with its colour 35 all stay where they
    // were through the reshuffle.
    EXPECT_EQ(field->GetCell(0, 1)._locks, 1);
    EXPECT_EQ(field->GetCell(3, 2)._paint, PAINT_SILVER);
    EXPECT_EQ(field->GetCell(0, 2)._bonus, BONUS_NUKE);
    EXPECT_EQ(field->GetCell(0, 2)._color, 35);
    EXPECT_EQ(field->GetReshuffleCount(), 1);
    EXPECT_EQ(CountPlayed("resuffle"), 1);
}

// Preset chips stand in their colours from the load; the born row fills
// the rest of the board once play starts. A lock, which nothing can fall
// into, holds a piece at once.
TEST_F(UpdateTest, ALevelOfPresetChipsFillsFromItsBornRow)
{
    // The Chip lines preset some cells; other cells start empty and are filled from the born row
    // once play runs.
    WriteLevels("<Level id=\"sparse\" time=\"60\"><Line>AAAA</Line><Line>abaa</Line><Line>aaaa</Line>"
                "<Line>dada</Line><Chip>0000</Chip><Chip>3000</Chip><Chip>0000</Chip><Chip>0030</Chip></Level>");
    for (int seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Math::SeedRandom(static_cast<unsigned>(seed));
        // The level itself, not the game the last field left in the profile.
        PermanentStorage::GetActivePlayerVariables().Undef("Game field");
        HardPointer<RifGameFieldControl> field = MakeField();
        ASSERT_EQ(field->GetLevelName(), "sparse");
        // The preset cells have colour 2 right after the load, and cell (3, 0) is empty before
        // play starts.
        EXPECT_EQ(field->GetCell(0, 1)._color, 2) << Board(*field);
        EXPECT_EQ(field->GetCell(2, 3)._color, 2) << Board(*field);
        EXPECT_TRUE(field->GetCell(1, 1).IsChip()) << Board(*field);
        EXPECT_EQ(field->GetCell(3, 0)._color, GameFieldCell::EMPTY_CELL) << Board(*field);
        // The refills may make runs and even win the level before it
        // starts: the board fills all the same.
        ASSERT_TRUE(PlayToRest(*field)) << Board(*field);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_TRUE(field->GetCell(x, y).HasPiece()) << x << "," << y << "\n" << Board(*field);
            }
        }
    }
}

// Each Recorder collects the messages sent to the named screen, so the checks below read what the
// win sent where.
TEST_F(UpdateTest, AWonLevelOpensTheResultScreenAndBooksItsMoney)
{
    HardPointer<Recorder> hurryUp(new Recorder("FieldHurryUpScreen"));
    HardPointer<Recorder> statistics(new Recorder("Statistics modal dialog"));
    HardPointer<Recorder> result(new Recorder("RifFieldStatistic"));
    PermanentStorage::SetLocalInt("Money", 100);
    PermanentStorage::SetLocalBool("clear_hint", true);
    HardPointer<RifGameFieldControl> field = PlayToWin();
    EXPECT_EQ(hurryUp->received, std::vector<std::string>{"clear children list"});
    EXPECT_EQ(statistics->received, std::vector<std::string>{"instantiate RifFieldStatisticTemplate"});
    EXPECT_EQ(result->received, std::vector<std::string>{"continue"});
    int levelMoney = PermanentStorage::GetLocalInt("Level money");
    EXPECT_GT(levelMoney, 6) << "three silver cells and more";
    // The level's money is added to the 100 that was already stored.
    EXPECT_EQ(PermanentStorage::GetLocalInt("Money"), 100 + levelMoney);
    EXPECT_EQ(PermanentStorage::GetLocalInt("LevelNumber"), 2);
    // After the win the level time reads 0 and a result timer is running.
    EXPECT_EQ(field->GetLevelTime(), 0) << "the board goes away";
    EXPECT_TRUE(field->HasResultTimer());
}

TEST_F(UpdateTest, TheTimeRunsOutAfterTheHurryUpAndTheAttemptIsLost)
{
    // Redefines OkDialog in Lua to store its five arguments joined by '|', and Dialog returns
    // them. This lets the test read which dialog the timeout opened.
    ScriptMap::RunLuaString("function OkDialog(a, b, c, d, e) dialog = a .. '|' .. b .. '|' .. c .. '|' .. d .. '|' .. e end\n"
                            "function Dialog() return dialog or '' end\n");
    HardPointer<Recorder> hurryUp(new Recorder("FieldHurryUpScreen"));
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cdab", "abcd"}, {"1111"});
    Begin(*field);
    // Steps of 0.1 s until the level time runs out, for at most 1000 frames.
    for (int frame = 0; frame < 1000 && field->GetLevelTime() > 0; ++frame) {
        Step(*field, 0.1f);
    }
    EXPECT_EQ(field->GetLevelTime(), 0);
    // The hurry-up screen is built once during the countdown, not once each frame.
    EXPECT_EQ(hurryUp->received, (std::vector<std::string>{"template HurryUpTemplate", "create top instance"}))
        << "once per level";
    EXPECT_EQ(ScriptMap::CallLuaFunctionString("Dialog"), "Game field modal dialog|220|TimeIsUp|GameField|Lose money ok");
    EXPECT_EQ(PermanentStorage::GetLocalInt("Levels lost"), 1);
    EXPECT_EQ(PermanentStorage::GetLocalInt("levelMoney"), 0);
    EXPECT_TRUE(field->IsAttemptLost());
    EXPECT_FALSE(field->GetTimeCounter()->IsShining());
    // Another 10 s of frames after the loss must not count a second lost level.
    for (int frame = 0; frame < 100; ++frame) {
        Step(*field, 0.1f);
    }
    EXPECT_EQ(PermanentStorage::GetLocalInt("Levels lost"), 1) << "a level without time never times out again";
}

TEST_F(UpdateTest, MoneyFormulasOfTheBooking)
{
    EXPECT_EQ(RifGameFieldControl::ComputeLevelMoney(0, 1234, 0.05f, 37, 0.8f, 150), 242);
    RifGameFieldControl::PaintRates rates = RifGameFieldControl::SharePaintMoney(10, 2.0f, 0, 3.5f, 3, 10.0f);
    EXPECT_EQ(rates.silver, 5.0f);
    EXPECT_EQ(rates.golden, 0.0f);
    // With no painted cells the silver rate is 0 instead of a division by a zero count.
    rates = RifGameFieldControl::SharePaintMoney(0, 2.0f, 0, 3.5f, 3, 10.4f);
    EXPECT_EQ(rates.silver, 0.0f) << "no painted cell: no division by zero";
    rates = RifGameFieldControl::SharePaintMoney(10, 2.0f, 0, 3.5f, 3, 10.4f);
    // An addon of 10.4 gives the same silver rate as 10 because the lap's money rounds the addon
    // before it is shared.
    EXPECT_EQ(rates.silver, 5.0f) << "the lap's money rounds the addon first: 3 x 10";

    HardPointer<RifGameFieldControl> field = MakeBoard({"ab"});
    PermanentStorage::SetLocalString("1 Cup", "Silver");
    PermanentStorage::SetLocalString("2 Cup", "None");
    PermanentStorage::SetLocalString("3 Cup", "Gold");
    EXPECT_EQ(field->GetCupBonus(), 72);
    // Every field but the year is padded to two digits.
    EXPECT_EQ(RifGameFieldControl::FormatDateTime(5, 3, 2010, 7, 4, 9), "05.03.2010 - 07:04:09");
}

TEST_F(UpdateTest, TheCompletionRollsTheLapBonusIntoTheMoneyCounter)
{
    std::string cost = Read("GameplayCost.xml");
    const std::string addon = "krugMoneyAddon=\"10\"";
    // Rewrites the gameplay cost file so that krugMoneyAddon is 10.4 for this field.
    Write("GameplayCost.xml", cost.replace(cost.find(addon), addon.size(), "krugMoneyAddon=\"10.4\""));
    PermanentStorage::SetLocalInt("Lap Number", 3);
    PermanentStorage::SetLocalBool("clear_hint", true);
    HardPointer<RifGameFieldControl> field = MakeBoard({"aaba", "cdef", "defc"}, {"0001"});
    Begin(*field);
    ASSERT_EQ(field->GetAllPaints(), 1);
    // Clearing the last painted cell brings the count to 0. The following Step then completes the
    // level, sets the count to -1 and adds the lap bonus to the money counter.
    field->ClearCell(3, 0, "clearMatch3", false);
    ASSERT_EQ(field->GetAllPaints(), 0);
    int paid = field->GetMoneyCounter().GetRealScore();
    Step(*field);
    EXPECT_EQ(field->GetAllPaints(), -1);
    EXPECT_EQ(field->GetMoneyCounter().GetRealScore() - paid, 31);
}

TEST_F(UpdateTest, WithBetaLogAPlayerGetsOneStatisticsFileInTheDataFolder)
{
    PermanentStorage::SetGlobalBool("betaLog", true);
    // The player name contains "../" and '/', so the check below that the statistics file has no
    // '/' after the data folder keeps the file directly in that folder.
    PermanentStorage::CreatePlayer("../a/b");
    PermanentStorage::SetActivePlayer("../a/b");
    PermanentStorage::SetLocalString("currentgamebackground", "sea");
    PermanentStorage::SetLocalBool("clear_hint", true);
    // Two wins write two rows under one header: three lines in all.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(PlayToWin()->HasResultTimer());
    }
    std::string fileName = RifGameFieldControl::GetStatisticsFileName();
    EXPECT_EQ(fileName.find('/', Core::GetDataFolder().size()), std::string::npos) << fileName;
    std::ifstream file(fileName);
    ASSERT_TRUE(file.good()) << fileName;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("время начала; ", 0), 0u) << lines[0];
    EXPECT_NE(lines[1].find("; board; "), std::string::npos) << lines[1];
    // Removes the file so that later runs start without it.
    std::remove(fileName.c_str());
}

TEST_F(UpdateTest, TheFieldsMessages)
{
    // The '_' in the third row leaves cell (2, 2) without a piece, which the "Clear cell 2,2"
    // message relies on below.
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cdab", "ab_d"}, {"1111"});
    field->AcceptMessage("Pause hint");
    EXPECT_TRUE(field->IsPaused());
    EXPECT_TRUE(field->IsHintShowing());
    field->AcceptMessage("Continue");
    EXPECT_FALSE(field->IsPaused());
    // "Continue" only unpauses the field, and the hint flag stays set until "Continue hint".
    EXPECT_TRUE(field->IsHintShowing()) << "only \"Continue hint\" closes the balloon's flag";
    field->AcceptMessage("Continue hint");
    EXPECT_FALSE(field->IsHintShowing());

    field->AcceptMessage("Set timer 0.5");
    EXPECT_EQ(field->GetTimeCounter()->GetProgress(), 0.5f);
    field->AcceptMessage("Set timer shine on");
    EXPECT_TRUE(field->GetTimeCounter()->IsShining());
    field->AcceptMessage("Set timer shine off");
    EXPECT_FALSE(field->GetTimeCounter()->IsShining());
    // Switching the shine off sets the phase to three quarters of its period, the same rule
    // TimeCounterTest checks with a period of 1.
    EXPECT_EQ(field->GetTimeCounter()->GetShinePhase(), field->GetTimeCounter()->GetShinePeriod() * 0.75f);

    RecordSounds();
    std::string before = Board(*field);
    // Malformed or out-of-range cell messages are ignored: a column of 99, a non-number, or ';' as
    // the separator. They change nothing and play no sound.
    field->AcceptMessage("Clear cell 99,x");
    field->AcceptMessage("Clear cell 99,1");
    field->AcceptMessage("Clear cell 1;1");
    EXPECT_EQ(Board(*field), before);
    EXPECT_TRUE(PlayedSamples().empty());
    // Cell (2, 2) has no piece, yet it is still cleared. Its paint is removed and one
    // item_lighting sound plays.
    field->AcceptMessage("Clear cell 2,2");
    EXPECT_EQ(field->GetCell(2, 2)._paint, 0) << "an empty cell is still cleared: its paint pays";
    EXPECT_EQ(PlayedSamples(), std::vector<std::string>{"item_lighting"});
    field->AcceptMessage("Clear cell 1,0");
    EXPECT_EQ(field->GetCell(1, 0)._color, GameFieldCell::EMPTY_CELL);

    HardPointer<Recorder> exit(new Recorder("Main screen"));
    HardPointer<Recorder> dialog(new Recorder("Game field modal dialog"));
    // The lose-money confirmation hides the field's dialog and sends the main screen its exit.
    field->AcceptMessage("Lose money ok");
    EXPECT_EQ(dialog->received, std::vector<std::string>{"hide"});
    EXPECT_EQ(exit->received, std::vector<std::string>{"exit"});
}

TEST_F(UpdateTest, TwoRestartsLoadTheLevelOnceAfterTheFade)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cdab", "abcd"}, {"1111"});
    Begin(*field);
    // Clearing (0, 0) takes one of the four paints, so 3 is left until the level reloads.
    field->ClearCell(0, 0, "clearMatch3", false);
    field->AcceptMessage("Restart");
    Step(*field, 0.2f);
    // The second restart starts the fade again, so 0.2 s later the reload is still pending. 0.1 s
    // more completes it and loads the level once, with all four paints back.
    field->AcceptMessage("Restart");
    Step(*field, 0.2f);
    EXPECT_TRUE(field->IsRestartPending()) << "the second restart began the fade again";
    EXPECT_EQ(field->GetAllPaints(), 3);
    Step(*field, 0.1f);
    EXPECT_FALSE(field->IsRestartPending());
    EXPECT_EQ(field->GetAllPaints(), 4) << "the level is loaded afresh";
}

TEST_F(UpdateTest, AHintBalloonIsBuiltOnTheScreenFromItsTemplate)
{
    // The balloon's font is 20 units high.
    std::string metrics = resource_test::StandardMetrics();
    // Raises the standard font's height and descent so that the device reports the Hint font as 20
    // units high.
    bool replaced = false;
    String::ReplaceAll(metrics, "descent = 4\n", "descent = 6\n", replaced);
    String::ReplaceAll(metrics, "height = 22\n", "height = 24\n", replaced);
    resource_test::WriteFont(_folder, "Hint", resource_test::StandardSheet(), metrics.c_str());
    resource_test::ResourceTest::Load("<Resources><Fonts><font name=\"Hint\"/></Fonts></Resources>");
    ASSERT_EQ(Render::device.GetFontHeight("Hint"), 20) << testing_support::ReadLog();
    ResourceManager::AddString("clear", "Clear the cells");
    // Builds the hint template as a Balloon element, with a children element holding a
    // StaticTextControl whose div uses the Hint font.
    HardPointer<XmlElement> body(new XmlElement("Balloon"));
    HardPointer<XmlElement> children(new XmlElement("children"));
    HardPointer<XmlElement> text(new XmlElement("StaticTextControl"));
    HardPointer<XmlElement> div(new XmlElement("div"));
    div->SetAttribute("fontName", "Hint");
    text->AppendChild(div);
    children->AppendChild(text);
    body->AppendChild(children);
    TemplateLib::RegisterTemplate("GameFieldHintTemplate", body);
    HardPointer<Recorder> screen(new Recorder("GameFieldScreen"));
    HardPointer<Recorder> balloon(new Recorder("GameFieldHint"));
    HardPointer<RifGameFieldControl> field = MakeBoard({"ab"}, {"01"});
    // One line of text gives a balloon height of 129. The position, the arrow point and the angle
    // are passed to the screen as text definitions, and -90 degrees gives the word "down".
    ASSERT_TRUE(field->ShowHint(10, 300, "clear", 40, 50, -90.0f));
    EXPECT_EQ(screen->received, (std::vector<std::string>{"clear children list", "template tav-template",
                                    "defineText [height] 129", "defineText [x] 10", "defineText [y] 300",
                                    "defineText [textX] 155", "defineText [textY] 100", "defineText [arrowX] 40",
                                    "defineText [arrowY] 50", "defineText [angle] " + Float::ToImage(-90.0f),
                                    "defineText [arrow] down", "create top instance"}));
    EXPECT_EQ(balloon->received, std::vector<std::string>{"show"});
    EXPECT_TRUE(PermanentStorage::GetLocalBool("clear_hint"));
    // The template built for the balloon is removed from the library once the balloon exists.
    EXPECT_EQ(TemplateLib::CopyTemplate("tav-template", false), nullptr);

    // Three lines in a font 20 units high.
    ResourceManager::AddString("double", "one|two|three");
    field->AcceptMessage("Continue hint");
    screen->received.clear();
    // Three lines instead of one add two lines of 20 units each: the height goes from 129 to 169
    // and textY from 100 to 140.
    ASSERT_TRUE(field->ShowHint(10, 300, "double", 40, 50, 0.0f));
    ASSERT_GE(screen->received.size(), 7u);
    EXPECT_EQ(screen->received[2], "defineText [height] 169");
    EXPECT_EQ(screen->received[6], "defineText [textY] 140");
    EXPECT_EQ(field->GetHintId(), "double");

    // The arrow word follows the angle: 45 gives right, 135 up, 225 left and -45 down.
    EXPECT_STREQ(FieldHintMessage::GetArrowWord(45.0f), "right");
    EXPECT_STREQ(FieldHintMessage::GetArrowWord(135.0f), "up");
    EXPECT_STREQ(FieldHintMessage::GetArrowWord(225.0f), "left");
    EXPECT_STREQ(FieldHintMessage::GetArrowWord(-45.0f), "down");

    // A request for a bonus still falling waits for it, a hint pause at a
    // time.
    field->GetCell(1, 0)._bonus = BONUS_NUKE;
    field->GetCell(1, 0)._color = 35;
    // The nuke at (1, 0) is given a STILL move lasting 100 s, so it counts as moving for the whole
    // wait below.
    field->GetPiece(1, 0)->StartMove(0, 0, 0, 0, 1, 1, 100.0f, Transporter::STILL, 0, 0, 0);
    screen->received.clear();
    Step(*field);
    std::size_t queued = field->GetDelayedMessages().GetSize();
    // A hint for a bonus that is still moving goes onto the delayed queue instead of the screen.
    field->AcceptMessage("bomb_hint nuke");
    EXPECT_EQ(field->GetDelayedMessages().GetSize(), queued + 1);
    for (int frame = 0; frame < 66; ++frame) {
        Step(*field);
    }
    EXPECT_TRUE(screen->received.empty());
    // After 66 frames nothing has been shown and the queue has the same size, because the request
    // was put back while the piece still moves.
    EXPECT_EQ(field->GetDelayedMessages().GetSize(), queued + 1) << "asked again";
    // Once the animation stops, the queued request shows the balloon within the next 66 frames.
    field->GetPiece(1, 0)->StopAnimation();
    for (int frame = 0; frame < 66; ++frame) {
        Step(*field);
    }
    EXPECT_FALSE(screen->received.empty()) << "the resting nuke gets its balloon";
    EXPECT_EQ(field->GetHintId(), "nuke");

    screen->received.clear();
    PermanentStorage::SetLocalBool("Show game field hints", false);
    // With game field hints turned off, ShowHint returns false, sends nothing to the screen and
    // stores no eye_hint flag.
    EXPECT_FALSE(field->ShowHint(10, 300, "eye", 40, 50, 0.0f));
    EXPECT_TRUE(screen->received.empty());
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("eye_hint"));
    // Unregisters the template so that later tests do not find it in the library.
    TemplateLib::UnregisterTemplate("GameFieldHintTemplate");
}

} // namespace
