// The settle pass refills the board one cell per move; pieces swap, swap
// back and stay where locks hold them.
#include "FieldTestSupport.h"

#include "Utilites/Random.h"
#include "controls/InputEvents.h"

#include <gtest/gtest.h>

using namespace field_test;

namespace {

class FallingTest : public FieldTest {
protected:
    // Returns -1 when the piece at the cell has no mover.
    float StartSpeed(RifGameFieldControl& field, int x, int y)
    {
        WeakPointer<Transporter> mover = field.GetPiece(x, y)->GetMover();
        return mover != NULL ? mover->GetSpeedY() : -1.0f;
    }

    // Every piece of a chip or bonus rests exactly on its cell.
    void ExpectAtRest(RifGameFieldControl& field)
    {
        // A piece's position is compared with (0, 0), so it is read as an offset from its cell.
        EXPECT_FALSE(IsAnythingMoving(field));
        for (int x = 0; x < field.GetSizeX(); ++x) {
            for (int y = 0; y < field.GetSizeY(); ++y) {
                if (field.GetCell(x, y).HasPiece()) {
                    FPoint at = field.GetPiece(x, y)->GetPosition();
                    EXPECT_EQ(at.x, 0.0f) << x << "," << y;
                    EXPECT_EQ(at.y, 0.0f) << x << "," << y;
                }
            }
        }
    }
};

TEST_F(FallingTest, PiecesAboveTwoHolesEachFallOneCellStartingFasterTheLowerTheHole)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"a", "b", "a", "_", "_"});
    field->Settle();
    // One settle pass moves each piece down one cell. The column "a b a _ _" becomes "_ a b a _".
    EXPECT_EQ(Picture(*field), "_\na\nb\na\n_\n");
    // The base speed is 250. The piece just above the holes adds 200, and the bonus halves for
    // each cell higher: 100, then 50.
    EXPECT_EQ(StartSpeed(*field, 0, 3), 250.0f + 200.0f);
    EXPECT_EQ(StartSpeed(*field, 0, 2), 250.0f + 100.0f);
    EXPECT_EQ(StartSpeed(*field, 0, 1), 250.0f + 50.0f);
    WeakPointer<Transporter> mover = field->GetPiece(0, 3)->GetMover();
    EXPECT_EQ(mover->GetMode(), Transporter::FALL);
    EXPECT_EQ(mover->GetY(), field->GetCellY(2));

    ASSERT_TRUE(SettleFully(*field));
    EXPECT_EQ(Picture(*field), "_\n_\na\nb\na\n") << "a hole in a top row that is not born stays";
    ExpectAtRest(*field);
}

TEST_F(FallingTest, AnEmptiedBornCellGetsANewPieceThatDropsInFromAboveFadingIn)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"1", "b", "_"});
    field->Settle();
    ASSERT_TRUE(field->GetCell(0, 0).IsChip()) << Picture(*field);
    WeakPointer<Transporter> mover = field->GetPiece(0, 0)->GetMover();
    ASSERT_NE(mover, nullptr);
    // The new piece starts one cell above the board and is invisible. After 0.05 s it has faded
    // halfway in.
    EXPECT_EQ(mover->GetY(), field->GetCellY(-1));
    EXPECT_EQ(mover->GetValue(), 0.0f) << "invisible at first";
    mover->Update(0.05f);
    EXPECT_FLOAT_EQ(mover->GetValue(), 0.5f);

    ASSERT_TRUE(SettleFully(*field));
    EXPECT_TRUE(field->GetCell(0, 2).IsChip());
    EXPECT_TRUE(field->GetCell(0, 0).IsChip());
    EXPECT_FALSE(field->HasFedEmptyCell());
    ExpectAtRest(*field);
}

TEST_F(FallingTest, AHoleUnderALockTakesASlideFromEitherSideAboutHalfOfTheTime)
{
    // As the lock test shows, B cannot be moved, so the hole under it can only be filled by a
    // diagonal slide from a or c.
    HardPointer<RifGameFieldControl> field = MakeBoard({"aBc", "d_e"});
    int fromLeft = 0;
    const int runs = 1000;
    for (int run = 0; run < runs; ++run) {
        Math::SeedRandom(1000 + run);
        Arrange(*field, {"aBc", "d_e"});
        field->Settle();
        ASSERT_TRUE(field->GetCell(1, 1).IsChip()) << Picture(*field);
        EXPECT_EQ(field->GetPiece(1, 1)->GetMover()->GetMode(), Transporter::DIAGONAL_FALL);
        EXPECT_NE(field->GetCell(0, 0).IsChip(), field->GetCell(2, 0).IsChip()) << "one slide per pass";
        // Counts the runs where the left piece slid. With 1000 seeds, 440 to 560 is taken as about
        // half.
        fromLeft += field->GetCell(0, 0).IsChip() ? 0 : 1;
    }
    EXPECT_GT(fromLeft, 440);
    EXPECT_LT(fromLeft, 560);
}

TEST_F(FallingTest, AHoleUnderAMovingPieceWaitsForItInsteadOfTakingASlide)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"a_c", "dbe", "f_a"});
    // Giving the piece above the hole a mover makes it count as moving.
    field->GetPiece(1, 1)->StartMove(0, 0, 0, 0, 1, 1, 1, Transporter::STILL, 0, 0, 0);
    field->Settle();
    // The hole stays empty and both side pieces stay put.
    EXPECT_EQ(field->GetCell(1, 2)._color, GameFieldCell::EMPTY_CELL) << Picture(*field);
    EXPECT_TRUE(field->GetCell(0, 1).IsChip());
    EXPECT_TRUE(field->GetCell(2, 1).IsChip());
}

TEST_F(FallingTest, LowerHolesSlideFirstAndASecondSlideComesInALaterIterationOfTheSameCall)
{
    // Both holes under locks are filled within one Settle call.
    HardPointer<RifGameFieldControl> field = MakeBoard({"aBcDe", "f_a_b"});
    field->Settle();
    EXPECT_TRUE(field->GetCell(1, 1).IsChip()) << Picture(*field);
    EXPECT_TRUE(field->GetCell(3, 1).IsChip()) << Picture(*field);
}

TEST_F(FallingTest, PiecesComeToRestOnTheirCellsAlsoAfterALongFrameMidFall)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"*1**", "a_b_", "__c_", "d___", "_e_f"});
    field->Settle();
    for (int frame = 0; frame < 5; ++frame) {
        StepPieces(*field, 1.0f / 60.0f);
    }
    // A 2 s step overshoots the falls that are still running, yet every piece must end on its cell
    // and every cell must hold a chip.
    StepPieces(*field, 2.0f);
    ASSERT_TRUE(SettleFully(*field));
    ExpectAtRest(*field);
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 5; ++y) {
            EXPECT_TRUE(field->GetCell(x, y).IsChip()) << Picture(*field);
        }
    }
}

TEST_F(FallingTest, ACallThatMovesNothingLeavesTheMoveCacheAlone)
{
    HardPointer<RifGameFieldControl> field = MakeField();
    ASSERT_TRUE(field->HasMovesCached()) << "the level load looked for a move";
    field->Settle();
    EXPECT_TRUE(field->HasMovesCached());
    // Emptying one cell gives the next settle something to move. That refill drops the cached
    // moves, while a settle that moves nothing keeps them.
    field->GetCell(1, 0)._color = GameFieldCell::EMPTY_CELL;
    field->Settle();
    EXPECT_TRUE(field->GetCell(1, 0).IsChip());
    EXPECT_FALSE(field->HasMovesCached());
}

TEST_F(FallingTest, ASwapMovesBothPiecesEasedAndPassesTheMidpointAtHalfTheExchangeTime)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"abc", "bca"});
    ASSERT_TRUE(field->SelectCell(0, 0));
    EXPECT_TRUE(field->GetPiece(0, 0)->IsAnimating()) << "the selected piece plays its selection";
    field->StartSwap(1, 0);
    ASSERT_EQ(field->GetSelection().size(), 2u);
    EXPECT_EQ(Picture(*field), "bac\nbca\n");
    WeakPointer<Transporter> moving = field->GetPiece(1, 0)->GetMover();
    ASSERT_NE(moving, nullptr);
    EXPECT_EQ(moving->GetMode(), Transporter::EASED);
    const float exchange = field->GetTuning().exchangeTime;
    // The swap is eased, so half the exchange time puts the piece exactly midway between the two
    // cells.
    moving->Update(exchange / 2.0f);
    EXPECT_FLOAT_EQ(moving->GetX(), (field->GetCellX(0) + field->GetCellX(1)) / 2.0f);
    EXPECT_FALSE(moving->IsFinished());
    moving->Update(exchange / 2.0f);
    EXPECT_TRUE(moving->IsFinished());

    // Swapping back restores the layout. The piece returning to (0, 0) starts from cell 1's x.
    field->SwapBack(0, 0, 1, 0);
    EXPECT_EQ(Picture(*field), "abc\nbca\n");
    EXPECT_EQ(field->GetPiece(0, 0)->GetMover()->GetX(), field->GetCellX(1));
}

TEST_F(FallingTest, LockedPiecesCanNeitherBeSelectedNorSwappedWith)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"aBc", "bca"});
    EXPECT_FALSE(field->SelectCell(1, 0));
    EXPECT_TRUE(field->GetSelection().empty());
    ASSERT_TRUE(field->SelectCell(0, 0));
    field->StartSwap(1, 0);
    // A swap with the locked B is refused, so only the first selection remains and the board is
    // unchanged.
    EXPECT_EQ(field->GetSelection().size(), 1u);
    EXPECT_EQ(Picture(*field), "aBc\nbca\n");
}

TEST_F(FallingTest, PressingTheSelectedCellAgainDeselectsAndANeighbourNeitherSelectsNorDeselects)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"abc", "bca"});
    ASSERT_TRUE(field->SelectCell(0, 0));
    // Pressing a neighbour returns false and keeps the single selection.
    EXPECT_FALSE(field->SelectCell(1, 0));
    EXPECT_EQ(field->GetSelection().size(), 1u);
    // The move also stops the first piece's selection animation.
    EXPECT_TRUE(field->SelectCell(2, 1)) << "a cell further away moves the selection";
    EXPECT_FALSE(field->GetPiece(0, 0)->IsAnimating());
    EXPECT_FALSE(field->SelectCell(2, 1));
    EXPECT_TRUE(field->GetSelection().empty());
}

TEST_F(FallingTest, ACellUnderAGapIsBornAfterTheBornCellsAreRecomputed)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"aaaaa", "a...a", "aaaaa", "aaaaa"});
    field->RecomputeBornCells();
    for (int x = 0; x < 5; ++x) {
        EXPECT_TRUE(field->GetCell(x, 0)._isBorn);
    }
    // Row 1 has gaps in columns 1 to 3, so the cells below them are checked for birth.
    EXPECT_TRUE(field->GetCell(2, 2)._isBorn) << "nothing lies above it";
    EXPECT_FALSE(field->GetCell(1, 2)._isBorn) << "fed diagonally from the left edge";
    EXPECT_FALSE(field->GetCell(0, 3)._isBorn);
}

} // namespace

namespace {

// The test loads levels by name onto one field and reads whether a mouse move finds a cell.
TEST_F(FallingTest, TheCellUnderTheMouseIsFoundOnlyInsideTheBoardWhilePaintIsLeft)
{
    HardPointer<RifGameFieldControl> field = MakeField();
    Load(*field, "paint");
    Point corner = field->GetScreenPos();
    auto under = [&](int x, int y) {
        HardPointer<MouseMoveEvent> move(new MouseMoveEvent(x, y, false));
        field->OnMouseMove(move);
        return field->IsCellUnderMouse();
    };
    EXPECT_TRUE(under(corner.x + 1, corner.y + 1));
    // A move counts only strictly inside the board. The left edge, x at the corner, is outside,
    // and so are y at 3 × 38 and x at 5 × 38.
    EXPECT_FALSE(under(corner.x, corner.y + 1)) << "on the left edge";
    EXPECT_FALSE(under(corner.x + 1, corner.y + 3 * 38)) << "on the top edge";
    EXPECT_TRUE(under(corner.x + 5 * 38 - 1, corner.y + 3 * 38 - 1));
    EXPECT_FALSE(under(corner.x + 5 * 38, corner.y + 10)) << "right of the board";
    Load(*field, "born");
    // Once the level named "born" is loaded, no cell is found even inside the board.
    EXPECT_FALSE(under(field->GetScreenPos().x + 1, field->GetScreenPos().y + 1)) << "no paint left";
}

} // namespace
