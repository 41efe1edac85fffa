// Matching passes, clearing, blast waves and the lightning's run on fixture
// boards.
#include "FieldPlaySupport.h"

#include "storage/PermanentStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace field_test;

namespace {

// Runs matching passes, clearing, blast waves and the lightning on fixture boards built with
// MakeBoard, and checks the cleared cells, scores, money, paint counts, locks and bonuses left
// behind. SwapAndArrive plays a swap and steps the pieces until none moves, so ProcessMatches sees
// the board after the swap. RunExplosions steps the explosions until none remain, and Cleared
// draws each cell as empty or occupied, row 0 first. Stored PermanentStorage values are read for
// the counters the field publishes, and every stepping loop stops after 600 frames so a stuck
// piece or wave ends the test instead of hanging it.
class MatchingTest : public FieldTest {
protected:
    // Swaps the two cells as the player does and lets both pieces arrive.
    void SwapAndArrive(RifGameFieldControl& field, const Point& from, const Point& to)
    {
        // The first cell must be selectable; the swap then selects both cells.
        ASSERT_TRUE(field.SelectCell(from.x, from.y));
        field.StartSwap(to.x, to.y);
        ASSERT_EQ(field.GetSelection().size(), 2u);
        // Stepping stops once nothing moves, or after 600 frames.
        for (int frame = 0; frame < 600 && IsAnythingMoving(field); ++frame) {
            StepPieces(field, FRAME);
        }
    }

    int CountBonuses(const RifGameFieldControl& field, int kind)
    {
        int count = 0;
        for (int x = 0; x < field.GetSizeX(); ++x) {
            for (int y = 0; y < field.GetSizeY(); ++y) {
                // Cells without a bonus are counted too, when kind is BONUS_NONE.
                count += field.GetCell(x, y)._bonus == kind ? 1 : 0;
            }
        }
        return count;
    }

    void RunExplosions(RifGameFieldControl& field)
    {
        // Stops as soon as the last explosion has ended, or after 600 frames.
        for (int frame = 0; frame < 600 && !field.GetExplosions().empty(); ++frame) {
            field.UpdateExplosions(FRAME);
        }
    }

    std::string Cleared(const RifGameFieldControl& field)
    {
        std::string picture;
        for (int y = 0; y < field.GetSizeY(); ++y) {
            for (int x = 0; x < field.GetSizeX(); ++x) {
                // o marks an empty cell and # any other, piece or gap.
                picture += field.GetCell(x, y)._color == GameFieldCell::EMPTY_CELL ? 'o' : '#';
            }
            picture += '\n';
        }
        return picture;
    }
};

// The score of a pass tells its groups: every cell scores its group's key
// (3: 10, 4: 20, 5: 40, 6: 60, 7 and more: 80).
TEST_F(MatchingTest, CrossingRunsFormOneGroupAndParallelRunsStayTwo)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int score;
        int cleared;
    };
    // The T, L and plus join two runs of three that cross into one group of 5 cells, 5 * 40 = 200;
    // two parallel runs stay two groups of 3, 6 * 10 = 60.
    const Case cases[] = {
        {"T", {"aaa", "dba", "cda"}, 5 * 40, 5},
        {"L of two runs of 3", {"acd", "acd", "aaa"}, 5 * 40, 5},
        {"plus", {"dadb", "aaab", "dadc"}, 5 * 40, 5},
        {"two parallel runs", {"aaa", "bbb", "cdc"}, 6 * 10, 6},
        {"run of 4", {"aaaa", "bcbc"}, 4 * 20, 4},
        {"run of 7", {"aaaaaaa", "bcbcbcb"}, 7 * 80, 7},
    };
    for (const Case& c : cases) {
        HardPointer<RifGameFieldControl> field = MakeBoard(c.rows);
        EXPECT_TRUE(field->ProcessMatches()) << c.name;
        EXPECT_EQ(field->GetScoreCounter().GetRealScore(), c.score) << c.name;
        std::string picture = Cleared(*field);
        EXPECT_EQ(static_cast<int>(std::count(picture.begin(), picture.end(), 'o')), c.cleared) << c.name;
        // Every cell of the board still has no bonus after the pass.
        EXPECT_EQ(CountBonuses(*field, BONUS_NONE), static_cast<int>(c.rows.size() * c.rows[0].size()))
            << c.name << ": no painted cell is left, so no bonus";
    }
}

TEST_F(MatchingTest, BigGroupsLeaveBonusesByTheirSizeAndWhoMadeThem)
{
    // A painted cell away from the runs keeps bonuses possible.
    const std::vector<std::string> paint = {"", "", "", "00000001"};
    {
        HardPointer<RifGameFieldControl> field = MakeBoard({"aaaaccde", "bcbdbebf", "cdcecfcb", "dedfdbde"}, paint);
        ASSERT_TRUE(field->ProcessMatches());
        // All 32 cells of the 8 x 4 board still have no bonus after the run of four is cleared.
        EXPECT_EQ(CountBonuses(*field, BONUS_NONE), 32) << "a run of 4 makes no bonus";
    }
    {
        // The run of five stands on the board without a swap, so it counts as a cascade and leaves
        // a fire cracker.
        HardPointer<RifGameFieldControl> field = MakeBoard({"aaaaacdf", "bcbdbabf", "cdcecfcb", "dedfdbde"}, paint);
        ASSERT_TRUE(field->ProcessMatches());
        ASSERT_EQ(CountBonuses(*field, BONUS_FIRE_CRACKER), 1) << "a run of 5 by a cascade";
        for (int x = 0; x < 5; ++x) {
            if (field->GetCell(x, 0)._bonus == BONUS_FIRE_CRACKER) {
                // The bonus piece has colour 32 and is given a mover, so it fades in.
                EXPECT_EQ(field->GetCell(x, 0)._color, 32);
                EXPECT_TRUE(field->GetPiece(x, 0)->HasMover()) << "it fades in";
            }
        }
        EXPECT_EQ(PermanentStorage::GetLocalInt("haveCrakerLastLevelFallIn"), 0);
    }
    {
        HardPointer<RifGameFieldControl> field = MakeBoard({"aabaaccd", "bcabdebf", "cdcecfcb", "dedfdbde"}, paint);
        // Swapping (2,1) with (2,0) brings an a into row 0 and makes aaaaa, a run of five made by
        // the swap.
        SwapAndArrive(*field, Point(2, 1), Point(2, 0));
        ASSERT_TRUE(field->ProcessMatches());
        EXPECT_TRUE(field->IsSwapMatched());
        // The bomb goes on the swapped cell (2,0) and not elsewhere in the run.
        EXPECT_EQ(field->GetCell(2, 0)._bonus, BONUS_BLACK_BOMB) << "a run of 5 by the swap, on the swapped cell\n"
                                                                 << Picture(*field);
        EXPECT_EQ(CountBonuses(*field, BONUS_BLACK_BOMB), 1);
    }
}

TEST_F(MatchingTest, RunsOfSixAndSevenBySwapsMakeABlackBombFirstThenDynamiteAndNukes)
{
    const std::vector<std::string> paint = {"", "", "", "000000001"};
    struct Step {
        std::vector<std::string> rows;
        int kind;
    };
    // The swap at x = 3 makes a run of six in the first two boards and a run of seven in the
    // third.
    const Step steps[] = {
        {{"aaabaaccd", "bcbabebfe", "cdcecfcbd", "dedfdbdee"}, BONUS_BLACK_BOMB},
        {{"aaabaaccd", "bcbabebfe", "cdcecfcbd", "dedfdbdee"}, BONUS_DYNAMIT},
        {{"aaabaaacd", "bcbabebfe", "cdcecfcbd", "dedfdbdee"}, BONUS_NUKE},
    };
    for (const Step& step : steps) {
        HardPointer<RifGameFieldControl> field = MakeBoard(step.rows, paint);
        SwapAndArrive(*field, Point(3, 1), Point(3, 0));
        ASSERT_TRUE(field->ProcessMatches());
        EXPECT_EQ(field->GetCell(3, 0)._bonus, step.kind) << Picture(*field);
    }
}

TEST_F(MatchingTest, AGroupHoldingAFallingPieceIsLeftButThePassStillFindsIt)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"aaab", "bcbc"});
    // The piece at (1,0) is set moving before the pass.
    field->GetPiece(1, 0)->StartMove(0.0f, 40.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f, Transporter::LINEAR, 0, 0, 0);
    // The pass still reports the match even though it clears nothing.
    EXPECT_TRUE(field->ProcessMatches());
    EXPECT_EQ(field->GetCell(0, 0)._color, 0) << "nothing of the group is cleared";
    EXPECT_EQ(field->GetScoreCounter().GetRealScore(), 0);
}

TEST_F(MatchingTest, AGoldenCellPaysTwiceAndCountsAsClearedOnlyAtTheSecondHit)
{
    // Cell (0,0) is golden (paint 2) and cell (1,1) carries paint 1.
    HardPointer<RifGameFieldControl> field = MakeBoard({"ab", "cd"}, {"20", "01"});
    ASSERT_EQ(field->GetAllPaints(), 2);
    field->ClearCell(0, 0, "clearMatch3", false);
    EXPECT_EQ(field->GetMoneyCounter().GetRealScore(), 4) << "golden 3.5 rounds to 4";
    // The first hit on golden leaves silver, so the paint still counts in the total of 2 while the
    // golden count drops to x0.
    EXPECT_EQ(field->GetCell(0, 0)._paint, PAINT_SILVER);
    EXPECT_EQ(field->GetAllPaints(), 2);
    EXPECT_EQ(PermanentStorage::GetLocalString("goldenCount"), "x0");
    EXPECT_EQ(field->GetScoreCounter().GetRealScore(), 10) << "the piece scores its key";
    field->ClearCell(0, 0, "clearMatch3", false);
    // Money reaches 4 + 2 = 6 and the painted-cell count falls to 1.
    EXPECT_EQ(field->GetMoneyCounter().GetRealScore(), 6) << "then silver 2";
    EXPECT_EQ(field->GetAllPaints(), 1);
    EXPECT_EQ(field->GetScoreCounter().GetRealScore(), 10) << "an empty cell earns only its money";
}

// The counts the level is won by follow a repainted cell both ways, so
// clearing every paint afterwards ends at none without a failed check.
TEST_F(MatchingTest, ARepaintedCellKeepsThePaintCountsThatClearingItLowers)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"ab", "cd"}, {"20", "01"});
    struct Repaint {
        Point cell;
        int paint;
        int all;
        int silver;
        int golden;
    };
    // First step: (1,0) had no paint and turns golden, raising all paints and silver to 3 and
    // golden to 2, since golden counts as silver too.
    const Repaint repaints[] = {{{1, 0}, PAINT_GOLDEN, 3, 3, 2}, {{0, 0}, PAINT_BLUE, 2, 2, 1},
        {{1, 1}, PAINT_SILVER, 2, 2, 1}, {{0, 1}, PAINT_SILVER, 3, 3, 1}, {{1, 0}, PAINT_SILVER, 3, 3, 0}};
    for (const Repaint& r : repaints) {
        field->RepaintCell(r.cell.x, r.cell.y, r.paint);
        EXPECT_EQ(field->GetCell(r.cell.x, r.cell.y)._paint, r.paint);
        EXPECT_EQ(field->GetAllPaints(), r.all) << r.cell.x << "," << r.cell.y;
        EXPECT_EQ(field->GetSilverTotal(), r.silver) << r.cell.x << "," << r.cell.y;
        EXPECT_EQ(field->GetGoldenTotal(), r.golden) << r.cell.x << "," << r.cell.y;
    }
    field->RepaintCell(0, 0, PAINT_GOLDEN);
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 2; ++y) {
            // Hits each cell until its paint is gone, so a golden cell takes two hits.
            while (field->GetCell(x, y)._paint > 0) {
                field->ClearCell(x, y, "clearMatch3", false);
            }
        }
    }
    EXPECT_EQ(field->GetAllPaints(), 0);
    EXPECT_EQ(field->GetSilverTotal(), 0);
    EXPECT_EQ(field->GetGoldenTotal(), 0);
    // The counts never went below zero on the way to none.
    EXPECT_FALSE(checks::Logged("Assertion failed: _allPaints >= 0"));
}

TEST_F(MatchingTest, ALockLosesOneLevelPerHitAndThePieceStays)
{
    // Cell (0,0) starts with one lock from its upper-case code, and cell (1,1) is given two.
    HardPointer<RifGameFieldControl> field = MakeBoard({"Ab", "cd"});
    field->GetCell(1, 1)._locks = 2;
    field->ClearCell(0, 0, "clearMatch3", false);
    field->ClearCell(1, 1, "clearMatch3", false);
    // One hit removes one lock level at each cell, and neither piece is cleared.
    EXPECT_EQ(field->GetCell(0, 0)._locks, 0);
    EXPECT_EQ(field->GetCell(0, 0)._color, 0) << "the piece stays";
    EXPECT_EQ(field->GetCell(1, 1)._locks, 1);
    EXPECT_EQ(field->GetCell(1, 1)._color, 3);
    // Both hits earn lock points and no piece points.
    EXPECT_EQ(field->GetLockPoints(), 20.0f + 30.0f);
    EXPECT_EQ(field->GetPiecePoints(), 0.0f);
}

TEST_F(MatchingTest, BlastsClearTheirRadiusCellByCellAndSetOffTheBombsTheyReach)
{
    // The letters shift by one each row, so no three in a row match and only the blast clears
    // cells.
    const std::vector<std::string> board = {"abcdefa", "bcdefab", "cdefabc", "defabcd", "efabcde", "fabcdef",
        "abcdefa"};
    {
        HardPointer<RifGameFieldControl> field = MakeBoard(board);
        field->Detonate(3, 3, BONUS_FIRE_CRACKER, RifGameFieldControl::NO_TARGET_COLOR);
        RunExplosions(*field);
        // A fire cracker at (3,3) clears its own cell and the four cells next to it.
        EXPECT_EQ(Cleared(*field), "#######\n#######\n###o###\n##ooo##\n###o###\n#######\n#######\n");
    }
    {
        HardPointer<RifGameFieldControl> field = MakeBoard(board);
        field->Detonate(3, 3, BONUS_BLACK_BOMB, RifGameFieldControl::NO_TARGET_COLOR);
        RunExplosions(*field);
        // A black bomb clears 21 cells within radius 2 of (3,3), leaving the four corners of the 5
        // x 5 square.
        EXPECT_EQ(Cleared(*field), "#######\n##ooo##\n#ooooo#\n#ooooo#\n#ooooo#\n##ooo##\n#######\n");
    }
    {
        // A fire cracker two cells right of a black bomb's centre goes off
        // when the wave reaches it, and its own wave reaches one cell more.
        HardPointer<RifGameFieldControl> field = MakeBoard(board);
        field->GetCell(5, 3)._bonus = BONUS_FIRE_CRACKER;
        field->GetCell(5, 3)._color = 32;
        field->Detonate(3, 3, BONUS_BLACK_BOMB, RifGameFieldControl::NO_TARGET_COLOR);
        field->UpdateExplosions(0.1f);
        // After 0.1 s the wave has not reached the cracker at (5,3).
        EXPECT_EQ(field->GetExplosions().size(), 1u) << "not reached yet";
        field->UpdateExplosions(0.1f);
        // After 0.2 s the wave reaches radius 2, sets off the cracker and adds its explosion.
        ASSERT_EQ(field->GetExplosions().size(), 2u) << "reached at radius 2";
        EXPECT_EQ(PermanentStorage::GetLocalInt("BombCounter"), 2);
        EXPECT_EQ(PermanentStorage::GetLocalInt("MultipleBomb"), 50);
        RunExplosions(*field);
        // Cell (6,3) lies beyond the bomb's radius but within the cracker's.
        EXPECT_EQ(field->GetCell(6, 3)._color, GameFieldCell::EMPTY_CELL) << Cleared(*field);
        EXPECT_EQ(field->GetScoreCounter().GetRealScore() % 5, 0);
        EXPECT_GE(field->GetPiecePoints(), 50.0f) << "the multiple-explosion score";
    }
}

// The lightning's clear messages arrive as its run reaches each target: at
// the path length before it, over the path plus the trail's 1000 units, of
// the run's duration (at least 0.2 s, 0.4 s per 1000 units).
TEST_F(MatchingTest, ALightningSwappedWithAColourClearsEveryPieceOfItAsItsRunReachesThem)
{
    HardPointer<RifGameFieldControl> field =
        MakeBoard({"abcdefab", "bcdafabc", "cdefabcd", "dafbacde", "efabcdaf", "fabcdefa"}, {"", "", "", "", "", "1"});
    field->GetCell(3, 2)._color = 36;
    field->GetCell(3, 2)._bonus = BONUS_LIGHTING;
    // The targets are the lightning's cell and every piece of colour 0.
    std::vector<Point> targets(1, Point(3, 2));
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 6; ++y) {
            if (field->GetCell(x, y)._color == 0) {
                targets.push_back(Point(x, y));
            }
        }
    }
    field->Detonate(3, 2, BONUS_LIGHTING, 0);
    std::map<int, float> clearedAt;
    float now = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        now += FRAME;
        field->Update(FRAME);
        // Records the first time each target is seen empty.
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (!clearedAt.count(static_cast<int>(i)) &&
                field->GetCell(targets[i].x, targets[i].y)._color == GameFieldCell::EMPTY_CELL) {
                clearedAt[static_cast<int>(i)] = now;
            }
        }
    }
    ASSERT_EQ(clearedAt.size(), targets.size()) << Picture(*field);
    std::vector<std::pair<float, int>> order;
    for (const auto& entry : clearedAt) {
        order.push_back(std::make_pair(entry.second, entry.first));
    }
    // Sorting by clear time gives the order the run visited the targets.
    std::sort(order.begin(), order.end());
    std::vector<float> along(1, 0.0f);
    for (std::size_t k = 1; k < order.size(); ++k) {
        Point a = targets[order[k - 1].second];
        Point b = targets[order[k].second];
        // Path length in units: 38 per cell of straight distance between successive targets.
        along.push_back(along.back() + 38.0f * std::sqrt(static_cast<float>((a.x - b.x) * (a.x - b.x) +
                                                                              (a.y - b.y) * (a.y - b.y))));
    }
    float length = along.back();
    // For a path of 400 units: max(0.16, 0.2) = 0.2 s, and a target 100 units along is due at 100
    // / 1400 * 0.2, about 0.014 s.
    float duration = std::max(length * 0.4f / 1000.0f, 0.2f);
    for (std::size_t k = 0; k < order.size(); ++k) {
        float expected = along[k] / (1000.0f + length) * duration;
        EXPECT_GE(order[k].first + 1e-4f, expected) << k;
        // A target may clear up to one frame after its due time, since clears are only seen at
        // frame steps.
        EXPECT_LE(order[k].first, expected + FRAME + 1e-4f) << k;
    }
    // The lightning's bonus is gone after its run.
    EXPECT_EQ(field->GetCell(3, 2)._bonus, BONUS_NONE);
    EXPECT_EQ(PermanentStorage::GetLocalInt("firstLigthning"), 1);
}

TEST_F(MatchingTest, ALightningGoesToACellBesideAPieceAndWaitsWhenThereIsNone)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"__", "__"});
    field->ArmLightning();
    // On a board of empty cells no cell stands beside a piece, so placing fails and the lightning
    // stays armed.
    EXPECT_FALSE(field->PlaceLightning()) << "no cell stands beside a piece";
    EXPECT_TRUE(field->IsLightningArmed());
    field->CreatePiece(1, 1, 0, 0, false, 2);
    // After a piece is created at (1,1), placing succeeds.
    ASSERT_TRUE(field->PlaceLightning());
    // The lightning lands on (1,0) or (0,1), one of the two cells beside the piece.
    EXPECT_EQ(field->GetCell(1, 0)._bonus + field->GetCell(0, 1)._bonus, BONUS_LIGHTING) << Picture(*field);
    EXPECT_FALSE(field->IsLightningArmed());
    EXPECT_EQ(field->GetLightningCount(), 1);
}

} // namespace
