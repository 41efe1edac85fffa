// Selecting and swapping cells, and the cell queries of the settle pass.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Math.h"
#include "controls/SoundSystem.h"

namespace {

// Where the balloon after a wrong move on the first level stands.
const int MATCH_HINT_X = 300;
const int MATCH_HINT_Y = 200;

// Orthogonal neighbours.
bool AreNeighbours(const Point& a, int x, int y) { return Math::abs(a.x - x) + Math::abs(a.y - y) == 1; }

} // namespace

bool RifGameFieldControl::CanTakePiece(int x, int y) const
{
    if (!IsCell(x, y)) {
        return false;
    }
    const GameFieldCell& cell = _index.At(x).At(y);
    WeakPointer<RifPiece> piece = GetPiece(x, y);
    return cell._color >= 0 && cell._locks == 0 && !(piece != NULL && piece->HasMover());
}

bool RifGameFieldControl::SelectCell(int x, int y)
{
    bool isFree = _selection.empty() ||
                  (_selection.size() == 1 && !(_selection[0] == Point(x, y)) && !AreNeighbours(_selection[0], x, y));
    if (isFree && CanTakePiece(x, y)) {
        if (_selection.size() == 1) {
            SetPieceState(_selection[0].x, _selection[0].y, PIECE_RESET);
            _selection.clear();
        }
        _selection.push_back(Point(x, y));
        if (_index.At(x).At(y)._bonus == BONUS_NONE) {
            SetPieceState(x, y, PIECE_SELECTED);
        }
        return true;
    }
    if (_selection.size() == 1 && _selection[0] == Point(x, y)) {
        SetPieceState(x, y, PIECE_RESET);
        _selection.clear();
    }
    return false;
}

void RifGameFieldControl::StartSwap(int x, int y)
{
    if (_selection.size() != 1) {
        return;
    }
    Point selected = _selection[0];
    if (!AreNeighbours(selected, x, y) || !CanTakePiece(x, y)) {
        return;
    }
    Sound::GetSoundSystem().PlaySample("item_move");
    _isInDragging = false;
    SetPieceState(selected.x, selected.y, PIECE_SWAP);
    _selection.push_back(Point(x, y));
    SwapCells(selected.x, selected.y, x, y);
    MoveBetweenCells(x, y, selected.x, selected.y, x, y, _tuning.exchangeTime, Transporter::EASED);
    MoveBetweenCells(selected.x, selected.y, x, y, selected.x, selected.y, _tuning.exchangeTime, Transporter::EASED);
}

// The piece now in cell (x, y) moves from cell (fromX, fromY) to (toX, toY).
void RifGameFieldControl::MoveBetweenCells(int x, int y, int fromX, int fromY, int toX, int toY, float duration,
    int mode)
{
    WeakPointer<RifPiece> piece = GetPiece(x, y);
    if (piece != NULL) {
        piece->StartMove(GetCellX(fromX), GetCellY(fromY), GetCellX(toX), GetCellY(toY), 1.0f, 1.0f, duration, mode,
            0.0f, 0.0f, 0.0f);
    }
}

void RifGameFieldControl::SwapCells(int x0, int y0, int x1, int y1)
{
    GameFieldCell& a = _index.At(x0).At(y0);
    GameFieldCell& b = _index.At(x1).At(y1);
    if (Verify(0 <= x0 && x0 < _pieces.GetSize() && 0 <= x1 && x1 < _pieces.GetSize() &&
               0 <= y0 && y0 < _pieces.At(x0).GetSize() && 0 <= y1 && y1 < _pieces.At(x1).GetSize())) {
        std::swap(_pieces.At(x0).At(y0), _pieces.At(x1).At(y1));
    }
    std::swap(a._color, b._color);
    std::swap(a._bonus, b._bonus);
    std::swap(a._hideTime, b._hideTime);
    std::swap(a._idleTime, b._idleTime);
    if (!(a._color >= GameFieldCell::EMPTY_CELL && a._locks == 0)) {
        AssertionFailed("Assertion failed", "_index[i0][j0]._color >= EMPTY_CELL && _index[i0][j0]._locks == 0",
            __FILE__, __LINE__);
    }
    if (!(b._color >= GameFieldCell::EMPTY_CELL && b._locks == 0)) {
        AssertionFailed("Assertion failed", "_index[i1][j1]._color >= EMPTY_CELL && _index[i1][j1]._locks == 0",
            __FILE__, __LINE__);
    }
}

void RifGameFieldControl::SwapBack(int x0, int y0, int x1, int y1)
{
    Sound::GetSoundSystem().PlaySample("item_wrong", GetCellPan(x0));
    // On the first level a wrong move explains how a match is made.
    if (_allPaints > 0 && _levelNumber->Get() == 1 && _hintPauseLeft <= 0.0f) {
        _isHintShown = ShowHint(MATCH_HINT_X, MATCH_HINT_Y, "match", 0, 0, 0.0f);
        _hintPauseLeft = _tuning.hintPause;
    }
    SwapCells(x0, y0, x1, y1);
    MoveBetweenCells(x1, y1, x0, y0, x1, y1, _tuning.exchangeTime, Transporter::EASED);
    MoveBetweenCells(x0, y0, x1, y1, x0, y0, _tuning.exchangeTime, Transporter::EASED);
}

bool RifGameFieldControl::IsCellUnderMouse() const
{
    Point mouse = GetRememberedPos();
    Point field = GetScreenPos();
    int dx = mouse.x - field.x;
    int dy = CELL_SIZE * _sizeY + field.y - mouse.y;
    if (dx <= 0 || dy <= 0 || _allPaints <= 0) {
        return false;
    }
    return IsCell(dx / CELL_SIZE, dy / CELL_SIZE);
}

int RifGameFieldControl::ClassifyCell(int x, int y) const
{
    if (!IsCell(x, y)) {
        return FIXED;
    }
    const GameFieldCell& cell = _index.At(x).At(y);
    WeakPointer<RifPiece> piece = GetPiece(x, y);
    bool isMoving = piece != NULL && piece->HasMover();
    if (cell._locks > 0 || isMoving) {
        return FIXED;
    }
    if (cell._color >= 0) {
        return MAY_FALL;
    }
    return cell._isBorn ? BORN_EMPTY : HOLE;
}

bool RifGameFieldControl::CanBeRefilled(int x, int y)
{
    Known known{};
    return ReachedFromBirth(x, y, true, known);
}

bool RifGameFieldControl::IsFedFromAbove(int x, int y)
{
    Known known{};
    bool fed = false;
    for (int dx = -1; dx <= 1 && !fed; ++dx) {
        fed = IsCell(x + dx, y - 1) && ReachedFromBirth(x + dx, y - 1, false, known);
    }
    _index.At(x).At(y)._isFed = fed;
    return fed;
}

// Whether new pieces come down to the cell: it is born, or a cell above it
// (straight or diagonal) is reached; with locksBlock a locked cell passes
// nothing down (and the answers become the cells' _isReachable marks). The
// search looks only upwards, so a table of known answers keeps it linear in
// the board's size.
bool RifGameFieldControl::ReachedFromBirth(int x, int y, bool locksBlock, Known& known)
{
    signed char& answer = known.At(x).At(y);
    if (answer != 0) {
        return answer > 0;
    }
    GameFieldCell& cell = _index.At(x).At(y);
    bool reached = cell._isBorn;
    for (int dx = -1; dx <= 1 && !reached; ++dx) {
        reached = IsCell(x + dx, y - 1) && (!locksBlock || _index.At(x + dx).At(y - 1)._locks == 0) &&
                  ReachedFromBirth(x + dx, y - 1, locksBlock, known);
    }
    if (locksBlock) {
        cell._isReachable = reached;
    }
    answer = reached ? 1 : -1;
    return reached;
}

bool RifGameFieldControl::HasFedEmptyCell() const
{
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            const GameFieldCell& cell = _index.At(x).At(y);
            if (cell._color == GameFieldCell::EMPTY_CELL && cell._isReachable) {
                return true;
            }
        }
    }
    return false;
}

void RifGameFieldControl::RecomputeBornCells()
{
    // Twice: a cell's answer depends on the born marks of the row above,
    // which the first pass may still change in later columns.
    for (int pass = 0; pass < 2; ++pass) {
        for (int x = 0; x < _sizeX; ++x) {
            for (int y = 0; y < _sizeY; ++y) {
                if (IsCell(x, y)) {
                    _index.At(x).At(y)._isBorn = !IsFedFromAbove(x, y);
                }
            }
        }
    }
}
