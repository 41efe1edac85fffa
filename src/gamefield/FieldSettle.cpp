// The settle pass: the board fills its holes again, one cell per move.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Random.h"

using Blocked = StaticArray2D<bool, RifGameFieldControl::MAX_COLUMNS, RifGameFieldControl::MAX_ROWS>;

void RifGameFieldControl::Settle()
{
    bool slid = false;
    do {
        Blocked blocked{};
        bool moved = SettleStraight(blocked);
        slid = SettleDiagonal(blocked);
        if (moved || slid) {
            _hasMovesCached = false;
            _hasNoPossibleMove = false;
        }
    } while (slid);
}

// Straight falls into holes and new pieces in empty born cells, each column
// from the bottom up; answers whether anything moved.
bool RifGameFieldControl::SettleStraight(Blocked& blocked)
{
    bool moved = false;
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = _sizeY - 1; y >= 0; --y) {
            int kind = ClassifyCell(x, y);
            if (kind == HOLE && y > 0) {
                int top = y;
                while (top > 0 && ClassifyCell(x, top - 1) == HOLE) {
                    --top;
                }
                if (top > 0) {
                    bool fell = ClassifyCell(x, top - 1) == MAY_FALL;
                    FallInto(x, top, y, blocked);
                    moved = moved || fell;
                }
            } else if (kind == BORN_EMPTY) {
                int color = _colorCount > 0 ? Math::NextRandom() % _colorCount : 0;
                CreatePiece(x, y, 0, _index.At(x).At(y)._paint, false, color);
                _pieces.At(x).At(y)->StartMove(GetCellX(x), GetCellY(y - 1), GetCellX(x), GetCellY(y), 0.0f, 1.0f, 0.1f,
                    Transporter::FALL, 0.0f, RifPiece::GetPieceSpeed(), 0.0f);
                moved = true;
            }
        }
    }
    return moved;
}

// The run of holes top .. scanRow of column x takes the piece above it, or
// waits for the piece or the new piece that will come from there.
void RifGameFieldControl::FallInto(int x, int top, int scanRow, Blocked& blocked)
{
    int above = ClassifyCell(x, top - 1);
    WeakPointer<RifPiece> abovePiece = GetPiece(x, top - 1);
    bool isWaiting = above == BORN_EMPTY || (above != MAY_FALL && abovePiece != NULL && abovePiece->HasMover());
    if (above == MAY_FALL) {
        float speed = _index.At(x).At(top - 1)._speed + _tuning.deltaSpeed * static_cast<float>(scanRow);
        SwapCells(x, top, x, top - 1);
        SetPieceState(x, top, PIECE_RESET);
        _pieces.At(x).At(top)->StartMove(GetCellX(x), GetCellY(top - 1), GetCellX(x), GetCellY(top), 1.0f, 1.0f, 1.0f,
            Transporter::FALL, 0.0f, speed, 0.0f);
    } else if (!isWaiting) {
        // A lock, a fixed piece or a gap above: the diagonal slides decide.
        return;
    }
    for (int row = top; row <= scanRow; ++row) {
        blocked.At(x).At(row) = true;
    }
}

// At most one slide into a hole from the row above, lowest rows first;
// answers whether one happened.
bool RifGameFieldControl::SettleDiagonal(const Blocked& blocked)
{
    for (int r = _sizeY - 1; r >= 1; --r) {
        for (int x = 0; x < _sizeX; ++x) {
            if (ClassifyCell(x, r) != HOLE || blocked.At(x).At(r)) {
                continue;
            }
            auto isSource = [&](int column) {
                return ClassifyCell(column, r - 1) == MAY_FALL && !blocked.At(column).At(r - 1);
            };
            bool left = isSource(x - 1);
            bool right = isSource(x + 1);
            if (!left && !right) {
                continue;
            }
            int source = left && right ? (Math::NextRandom() % 2 == 0 ? x - 1 : x + 1) : (left ? x - 1 : x + 1);
            float speed = _index.At(source).At(r - 1)._speed + _tuning.deltaSpeed;
            SwapCells(source, r - 1, x, r);
            _pieces.At(x).At(r)->StartMove(GetCellX(source), GetCellY(r - 1), GetCellX(x), GetCellY(r), 1.0f, 1.0f, 1.0f,
                Transporter::DIAGONAL_FALL, 0.0f, speed, 0.0f);
            return true;
        }
    }
    return false;
}
