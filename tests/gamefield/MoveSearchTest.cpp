// The move search against a brute-force oracle, and the reshuffle that gives
// a board without moves new colours.
#include "FieldTestSupport.h"

#include "Utilites/Random.h"
#include "controls/MessageServer.h"

#include <gtest/gtest.h>

#include <random>

using namespace field_test;

namespace {

class MoveSearchTest : public FieldTest {
protected:
    // A full board with random gaps and locks, colours from the test's own
    // generator so that the field's generator is left alone.
    static void Scramble(RifGameFieldControl& field, std::mt19937& random, int colors, int gaps, int locks)
    {
        // The generator is called a varying number of times per cell: the colour draw is skipped
        // for a gap and the lock draw only runs inside the lock band, so each seed fixes the whole
        // sequence of boards.
        for (int x = 0; x < field.GetSizeX(); ++x) {
            for (int y = 0; y < field.GetSizeY(); ++y) {
                GameFieldCell& cell = field.GetCell(x, y);
                int roll = static_cast<int>(random() % 100);
                // With gaps 5 and locks 10, rolls 0 to 4 make a gap, 5 to 14 a chip with 1 or 2
                // locks, and 15 to 99 a plain chip.
                cell._color = roll < gaps ? GameFieldCell::NO_CELL : static_cast<int>(random() % colors);
                cell._locks = roll >= gaps && roll < gaps + locks ? static_cast<int>(1 + random() % 2) : 0;
                cell._bonus = 0;
            }
        }
        // The cells were written directly, so the field has to be told; without this, HasMove
        // could answer from the move it cached for the previous board.
        field.BoardChanged();
    }

    static std::vector<std::string> Rows(int columns, int rows, char fill)
    {
        // Rows(17, 13, 'a') gives 13 strings of 17 letters, which is one string per row with x
        // along the string.
        return std::vector<std::string>(rows, std::string(columns, fill));
    }
};

TEST_F(MoveSearchTest, AgreesWithTheBruteForceOracleOnSeededBoardsWithGapsAndLocks)
{
    // The board's starting letters only fix its 17 by 13 size; Scramble overwrites every cell
    // before each check.
    HardPointer<RifGameFieldControl> field = MakeBoard(Rows(17, 13, 'a'));
    // The fixed seed makes each of the 1000 boards reproducible, so a failure's board number and
    // picture identify it.
    std::mt19937 random(2024);
    int withMoves = 0;
    for (int board = 0; board < 1000; ++board) {
        // From crowded boards of few colours to sparse boards of many.
        int colors = 4 + board % 9;
        // For example, board 0 uses 4 colours, 5% gaps and 10% locks, and board 29 uses 6 colours,
        // 34% gaps and 39% locks.
        Scramble(*field, random, colors, 5 + board % 30, 10 + board % 40);
        std::set<Move> oracle = OracleMoves(*field);
        bool found = field->HasMove();
        // Only the existence of a move is compared here; which move the field picked is checked
        // against the oracle's set below.
        ASSERT_EQ(found, !oracle.empty()) << "board " << board << "\n" << Picture(*field);
        if (found) {
            ++withMoves;
            const std::vector<Point>& help = field->GetHelpCoord();
            ASSERT_EQ(help.size(), 2u);
            EXPECT_EQ(oracle.count(MakeMove(help[0], help[1])), 1u) << "board " << board;
        }
    }
    // Both bounds make sure the seeds produce boards with moves and boards without, so neither
    // branch of the comparison goes untested.
    EXPECT_GT(withMoves, 100);
    EXPECT_LT(withMoves, 980) << "some boards have no move";
}

TEST_F(MoveSearchTest, FindsMovesThatMakeARunOnlyWhereTheNeighbourLands)
{
    // With x along each string, swapping (0,0) and (1,0) puts a 'b' over the two 'b's below it in
    // column 0, while the 'a' that lands at (1,0) only makes a pair.
    HardPointer<RifGameFieldControl> field = MakeBoard({"ab.", "bac", "bcc"});
    std::set<Move> oracle = OracleMoves(*field);
    EXPECT_TRUE(field->HasMove());
    EXPECT_EQ(oracle.count(MakeMove(Point(0, 0), Point(1, 0))), 1u);
}

TEST_F(MoveSearchTest, ABonusSwappedIntoALineOfTwoMoreOfItsKindCountsAsAMove)
{
    // Swapping (0,0) with (0,1) brings a third bonus piece into row 0 next to the two set below,
    // which is the only line of three on this board.
    HardPointer<RifGameFieldControl> field = MakeBoard({"abc", "dce"});
    for (const Point& at : {Point(1, 0), Point(2, 0), Point(0, 1)}) {
        field->GetCell(at.x, at.y)._color = GameFieldCell::FIRST_BONUS_COLOR + 1;
        field->GetCell(at.x, at.y)._bonus = 2;
    }
    field->BoardChanged();
    EXPECT_TRUE(OracleMoves(*field).empty()) << "no chips make a run";
    EXPECT_TRUE(field->HasMove());
    EXPECT_EQ(MakeMove(field->GetHelpCoord()[0], field->GetHelpCoord()[1]), MakeMove(Point(0, 0), Point(0, 1)));
}

TEST_F(MoveSearchTest, ACachedMoveIsAnsweredWithoutSearching)
{
    // MakeField is expected to come with a move already cached, which the assertion below requires
    // before the cells are changed.
    HardPointer<RifGameFieldControl> field = MakeField();
    ASSERT_TRUE(field->HasMovesCached());
    std::vector<Point> help = field->GetHelpCoord();
    for (int x = 0; x < field->GetSizeX(); ++x) {
        for (int y = 0; y < field->GetSizeY(); ++y) {
            // Two locks on every cell are written without BoardChanged, so the cached answer and
            // hint must survive until the board is declared changed.
            field->GetCell(x, y)._locks = 2;
        }
    }
    EXPECT_TRUE(field->HasMove());
    EXPECT_EQ(field->GetHelpCoord(), help);
    field->BoardChanged();
    EXPECT_FALSE(field->HasMove());
}

TEST_F(MoveSearchTest, AQuietReshuffleLeavesAMoveAndNoRunAndKeepsLocksPaintAndBonusPieces)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cdab", "abcd", "cdab"});
    // The reshuffle draws new colours each time, so fifty runs are needed to catch an unlucky
    // colouring.
    for (int run = 0; run < 50; ++run) {
        // Capitals are the locked cells, which the checks below read as one lock at (2,0) and
        // (0,2).
        Arrange(*field, {"abCd", "cdab", "Abcd", "cdab"});
        field->GetCell(1, 1)._paint = 2;
        field->GetCell(3, 2)._color = GameFieldCell::FIRST_BONUS_COLOR + 1;
        field->GetCell(3, 2)._bonus = 2;
        ASSERT_TRUE(OracleMoves(*field).empty()) << Picture(*field);
        ASSERT_FALSE(field->HasMove());
        // The arguments (false, true) are the ones this test calls quiet; the reshuffle count of
        // zero below checks that it announces nothing.
        field->Reshuffle(false, true);
        EXPECT_TRUE(field->HasMove()) << Picture(*field);
        EXPECT_TRUE(field->HasMovesCached());
        EXPECT_FALSE(OracleMoves(*field).empty());
        // The new colours must leave a move without already containing a run of three, so that
        // nothing clears by itself.
        EXPECT_FALSE(HasRunOfThree(*field)) << Picture(*field);
        EXPECT_EQ(field->GetCell(2, 0)._locks, 1);
        EXPECT_EQ(field->GetCell(0, 2)._locks, 1);
        EXPECT_EQ(field->GetCell(1, 1)._paint, 2);
        EXPECT_EQ(field->GetCell(3, 2)._bonus, 2);
        EXPECT_EQ(field->GetCell(3, 2)._color, GameFieldCell::FIRST_BONUS_COLOR + 1);
        EXPECT_EQ(field->GetReshuffleCount(), 0) << "a quiet reshuffle announces nothing";
    }
}

TEST_F(MoveSearchTest, ABoardNoColouringHelpsComesBackAndIsNotAnnouncedAgainUntilItChanges)
{
    // Every cell is locked, so no colouring can give a move; the first reshuffle fails and marks
    // the board hopeless.
    HardPointer<RifGameFieldControl> field = MakeBoard({"ABCD", "CDAB", "ABCD"});
    field->Reshuffle(false, true);
    EXPECT_FALSE(field->HasMove());
    EXPECT_TRUE(field->HasNoPossibleMove());
    // On a board already marked hopeless, an announcing reshuffle is refused, so the count stays
    // at zero and play is not held.
    field->Reshuffle(true, false);
    EXPECT_EQ(field->GetReshuffleCount(), 0);
    EXPECT_FALSE(field->IsReshuffling());

    // Emptying one unlocked cell and settling changes the board, and a change is what clears the
    // hopeless mark.
    field->GetCell(0, 0)._color = GameFieldCell::EMPTY_CELL;
    field->GetCell(0, 0)._locks = 0;
    field->GetCell(0, 0)._isBorn = true;
    field->Settle();
    EXPECT_FALSE(field->HasNoPossibleMove()) << "the board changed";
}

TEST_F(MoveSearchTest, AnAnnouncementAsksTheReminderForTheReshuffleAndHoldsThePlay)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cdab"});
    std::vector<std::string> received;
    // The receiver registers under "fieldReminder" and logs every message it accepts in arrival
    // order.
    struct Reminder : public MessageReceiver {
        explicit Reminder(std::vector<std::string>& log) : MessageReceiver("fieldReminder"), _log(log) {}
        void AcceptMessage(const std::string& message) override { _log.push_back(message); }
        std::vector<std::string>& _log;
    };
    // The HardPointer keeps the receiver registered for the whole call below.
    HardPointer<Reminder> reminder(new Reminder(received));
    field->Reshuffle(true, false);
    // The three messages must arrive in this order, ending with the request to report back to
    // GameField.
    EXPECT_EQ(received, (std::vector<std::string>{"set delay 2.2", "set message Reshufle", "report to GameField"}));
    EXPECT_TRUE(field->IsReshuffling());
    EXPECT_EQ(field->GetReshuffleCount(), 1);
}

TEST_F(MoveSearchTest, AReshuffleWithItsShowHoldsTheNewPiecesInvisibleWhileTheyFlyIn)
{
    // '_' and '.' are non-chip cells, which must have no mover after the reshuffle.
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cd_b", "ab.d"});
    // The log is cleared so that the check below sees only what this reshuffle wrote.
    testing_support::ClearLog();
    field->Reshuffle(false, false);
    EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos) << testing_support::ReadLog();
    EXPECT_TRUE(field->HasMove());
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 3; ++y) {
            if (!field->GetCell(x, y).IsChip()) {
                EXPECT_FALSE(field->GetPiece(x, y)->HasMover());
                continue;
            }
            WeakPointer<Transporter> mover = field->GetPiece(x, y)->GetMover();
            ASSERT_NE(mover, nullptr);
            // A still mover at value 0 keeps each new chip invisible until its fly-in starts.
            EXPECT_EQ(mover->GetMode(), Transporter::STILL);
            EXPECT_EQ(mover->GetValue(), 0.0f);
        }
    }
}

} // namespace
