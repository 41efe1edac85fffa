// How the pieces move and animate: their states, the sweep of shine over the
// board and the wave in which the board comes into view.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Math.h"
#include "gamefield/FieldEditor.h"

#include <queue>

namespace {

// Frame ranges of a chip's animation.
const int SELECTED_FIRST = 1;
const int SELECTED_LAST = 35;
const int SHINE_FIRST = 36;
const int SHINE_LAST = 71;
// PLAY_ONCE and PLAY_LOOPED go in the third argument of StartAnimation; the landing case passes
// RifPiece::HOP there instead.
const int PLAY_ONCE = 0;
const int PLAY_LOOPED = 4;

// Seconds per diagonal of the sweep.
const float SWEEP_STEP = 0.15f;
// The largest landing hop, in piece speeds.
const float MAX_HOP_SPEEDS = 5.0f;

// SpreadDistances writes this into every slot it never reaches, and StartAppearWave counts only
// distances below it as reached.
const float UNREACHED = 222.0f;
// FlarePosition's last argument is this minus the wave's life, floored at 0; for example, a life
// of 1.0 gives 1.5, and a life of 3.0 gives 0.
const float APPEAR_LONGEST_DELAY = 2.5f;

} // namespace

void RifGameFieldControl::SetPieceState(int x, int y, int state)
{
    GameFieldCell& cell = _index.At(x).At(y);
    WeakPointer<RifPiece> piece = GetPiece(x, y);
    // Bonus cells and cells without a piece keep whatever animation they have; no state applies to
    // them.
    if (cell._bonus != BONUS_NONE || piece == NULL) {
        return;
    }
    switch (state) {
    case PIECE_RESET:
        piece->StopAnimation();
        break;
    case PIECE_IDLE_SHINE:
        // The shine starts only once the cell's _idleTime has gone below zero and the piece is
        // idle. Setting _idleTime to _idleAnimationPeriod keeps the cell from shining again, even
        // when the sweep revisits it on later frames, until that time is below zero once more.
        if (cell._idleTime < 0.0f && !piece->IsBusy()) {
            piece->StartAnimation(SHINE_FIRST, SHINE_LAST, PLAY_ONCE, 0.0f, RifPiece::FRAME_RATE);
            cell._idleTime = _idleAnimationPeriod;
        }
        break;
    case PIECE_SELECTED:
        piece->StartAnimation(SELECTED_FIRST, SELECTED_LAST, PLAY_LOOPED, 0.0f, RifPiece::FRAME_RATE);
        break;
    case PIECE_LANDING:
        // The hop's strength is _tuning.soft times the fall speed, capped at five piece speeds; a
        // fall at 8 piece speeds hops as if it were 5. The speed then goes back to one piece
        // speed, so the next fall starts from there.
        piece->StartAnimation(0, 0, RifPiece::HOP,
            _tuning.soft * Math::min(cell._speed, MAX_HOP_SPEEDS * RifPiece::GetPieceSpeed()), RifPiece::FRAME_RATE);
        cell._speed = RifPiece::GetPieceSpeed();
        break;
    case PIECE_SWAP:
        piece->StartAnimation(SELECTED_FIRST, SELECTED_LAST, PLAY_ONCE, 0.0f, RifPiece::FRAME_RATE);
        break;
    default:
        Assert(false);
        break;
    }
}

void RifGameFieldControl::DrawCellPiece(int x, int y, int screenX, int screenY)
{
    WeakPointer<RifPiece> piece = GetPiece(x, y);
    if (piece == NULL) {
        return;
    }
    const GameFieldCell& cell = _index.At(x).At(y);
    // A piece is drawn over a coloured cell, or over an emptied cell while it still has a mover;
    // any other cell hides its piece.
    if (cell._color >= 0 || (cell._color == GameFieldCell::EMPTY_CELL && piece->HasMover())) {
        piece->Draw(screenX, screenY);
    }
}

void RifGameFieldControl::UpdateSweep(float dt)
{
    // A sweep starts only when none is running and the pause has run out. The new pause is
    // _sweepPauseMax less a random share of the span down to _sweepPauseMin.
    if (_sweepDiagonal < 0 && _sweepCountdown < 0.0f) {
        _sweepDiagonal = 0;
        _sweepTime = 0.0f;
        _sweepCountdown = _sweepPauseMax - (_sweepPauseMax - _sweepPauseMin) * Math::random(1.0f);
    }
    if (_sweepDiagonal >= 0 && _sweepDiagonal < _sizeX + _sizeY) {
        _sweepTime += dt;
        // The diagonal follows elapsed time rather than counting frames; for example, 0.40 s with
        // a step of 0.15 gives diagonal 2. A long frame can skip diagonals, and going past the
        // last one sets -1, which makes the loop below do nothing.
        _sweepDiagonal = Math::TruncateToInt(_sweepTime / SWEEP_STEP);
        if (_sweepDiagonal >= _sizeX + _sizeY) {
            _sweepDiagonal = -1;
        }
    }
    // This visits the cells whose column plus row equals the diagonal; diagonal 2 gives (2,0),
    // (1,1) and (0,2), and IsCell drops those off the board.
    for (int column = _sweepDiagonal; column >= 0; --column) {
        int row = _sweepDiagonal - column;
        if (!IsCell(column, row)) {
            continue;
        }
        const GameFieldCell& cell = _index.At(column).At(row);
        WeakPointer<RifPiece> piece = GetPiece(column, row);
        if (cell._color >= 0 && cell._bonus == BONUS_NONE && piece != NULL && !piece->IsBusy()) {
            SetPieceState(column, row, PIECE_IDLE_SHINE);
        }
    }
    // The countdown runs during the sweep as well, so the pause is measured from the start of the
    // previous sweep.
    _sweepCountdown -= dt;
}

// The shortest 8-connected path over cells (steps of 1 and sqrt 2) from the
// start cell to every cell; UNREACHED where no path leads.
static void SpreadDistances(const RifGameFieldControl& field, int startX, int startY,
    StaticArray2D<float, RifGameFieldControl::MAX_COLUMNS, RifGameFieldControl::MAX_ROWS>& distance)
{
    // Every slot up to the maximum size is reset, not only the board, because StartAppearWave
    // reads them all.
    for (int x = 0; x < RifGameFieldControl::MAX_COLUMNS; ++x) {
        for (int y = 0; y < RifGameFieldControl::MAX_ROWS; ++y) {
            distance.At(x).At(y) = UNREACHED;
        }
    }
    struct Offer {
        float d;
        int x;
        int y;
        bool operator>(const Offer& o) const { return d > o.d; }
    };
    // This is a min-queue on distance. A cell can be offered several times; only the first, and
    // shortest, offer that arrives is kept.
    std::priority_queue<Offer, std::vector<Offer>, std::greater<Offer>> offers;
    offers.push(Offer{0.0f, startX, startY});
    while (!offers.empty()) {
        Offer offer = offers.top();
        offers.pop();
        // Neighbours are pushed without bounds checks. Coordinates off the board, or that are not
        // cells, are dropped here when they are popped.
        if (!field.IsCell(offer.x, offer.y) || !(distance.At(offer.x).At(offer.y) > offer.d)) {
            continue;
        }
        distance.At(offer.x).At(offer.y) = offer.d;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx != 0 || dy != 0) {
                    // The step is 1 for a side neighbour and sqrt 2 for a corner neighbour.
                    float step = Math::sqrt(static_cast<float>(dx * dx + dy * dy));
                    offers.push(Offer{offer.d + step, offer.x + dx, offer.y + dy});
                }
            }
        }
    }
}

void RifGameFieldControl::StartAppearWave()
{
    for (int x = 0; x < MAX_COLUMNS; ++x) {
        for (int y = 0; y < MAX_ROWS; ++y) {
            _appearState.At(x).At(y) = 0.0f;
        }
    }
    // When the field is being edited, or has no cells, every state stays 0 and there is no timer.
    if (IsEditing()) {
        return;
    }
    std::vector<Point> cells;
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            if (IsCell(x, y)) {
                cells.push_back(Point(x, y));
            }
        }
    }
    // A board without cells has nothing to show.
    if (cells.empty()) {
        return;
    }
    Point start = cells[Math::random(static_cast<int>(cells.size()))];
    StaticArray2D<float, MAX_COLUMNS, MAX_ROWS> distance;
    SpreadDistances(*this, start.x, start.y, distance);
    float length = 0.0f;
    // The wave's length is the farthest reachable distance; unreachable cells do not count.
    for (const Point& cell : cells) {
        float d = distance.At(cell.x).At(cell.y);
        if (d < UNREACHED) {
            length = Math::max(length, d);
        }
    }
    for (int x = 0; x < MAX_COLUMNS; ++x) {
        for (int y = 0; y < MAX_ROWS; ++y) {
            float d = distance.At(x).At(y);
            // Each state starts at minus half its distance, so a cell 4 away starts at -2.
            // Unreached cells and slots off the board start with the farthest cell, at -length/2.
            _appearState.At(x).At(y) = -(d < UNREACHED ? d / 2.0f : length / 2.0f);
        }
    }
    // For example, a length of 6 becomes 3.5, and the timer's life is _appearTimeFactor times
    // that.
    length = (length + 1.0f) / 2.0f;
    _appearRate = 1.0f / _appearTimeFactor;
    float life = _appearTimeFactor * length;
    _appearTimer = HardPointer<FlarePosition>(
        new FlarePosition(life, true, 0.0f, 0.0f, Math::max(APPEAR_LONGEST_DELAY - life, 0.0f)));
}
