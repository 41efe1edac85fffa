// Clearing a cell: locks break, paint pays, pieces hide and score.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "controls/AnimationService.h"
#include "controls/FloatingTextEffect.h"
#include "controls/SoundSystem.h"
#include "gamefield/LockFragments.h"
#include "gamefield/ChipEffects.h"
#include "storage/PermanentStorage.h"

namespace {

const float PAINT_CLEAR_TIME = 0.4f;
const int THREE_HINT_PAINTS = 3;
const float LOCK_FRAGMENT_SPEED = 700.0f;
const int LOCK_FRAGMENT_SIZE = 32;

} // namespace

void RifGameFieldControl::ClearCell(int x, int y, const std::string& key, bool pieceHidden)
{
    // A bonus cell whose piece is still moving is left as it is: nothing is cleared, scored or
    // shown until the piece has stopped.
    if (!IsCell(x, y)) {
        return;
    }
    GameFieldCell& cell = _index.At(x).At(y);
    WeakPointer<RifPiece> piece = GetPiece(x, y);
    if (cell._bonus != BONUS_NONE && piece != NULL && piece->HasMover()) {
        return;
    }
    // The lone selection is dropped only when it is this cell and the cell still holds a piece, so
    // no reset is sent to an empty cell.
    if (_selection.size() == 1 && _selection[0] == Point(x, y) && cell._color != GameFieldCell::EMPTY_CELL) {
        SetPieceState(x, y, PIECE_RESET);
        _selection.clear();
    }
    float points = 0.0f;
    bool isLock = cell._locks > 0;
    bool wasPainted = cell._paint > 0;
    // A locked cell loses one lock per hit, and its paint and piece stay as they are. Only an
    // unlocked cell pays its paint and then hides its piece.
    if (isLock) {
        BreakLock(x, y, points);
    } else {
        if (wasPainted) {
            ClearPaint(x, y);
        }
        // A painted cell without a piece ends here, after ClearPaint has shown its money, so
        // ShowPoints is never reached for it.
        if (cell._color == GameFieldCell::EMPTY_CELL) {
            return;
        }
        HidePiece(x, y, key, pieceHidden, points);
    }
    // wasPainted is passed only for unlocked cells, because ClearPaint has already put the money
    // text over this cell and the points text would cover it.
    ShowPoints(x, y, points, isLock, wasPainted && !isLock);
}

// The score comes from the lock count before the decrement: 2 reads "doubleLock" and 1 reads
// "lock". Any other count asserts and leaves points as the caller set them.
void RifGameFieldControl::BreakLock(int x, int y, float& points)
{
    GameFieldCell& cell = _index.At(x).At(y);
    Sound::GetSoundSystem().PlaySample("lock_destroy", GetCellPan(x));
    bool isDouble = cell._locks == 2;
    if (cell._locks == 1 || isDouble) {
        points = static_cast<float>(Math::TruncateToInt(GetScore(isDouble ? "doubleLock" : "lock")));
    } else {
        Assert(false);
    }
    Point centre = GetCellCenter(x, y);
    AddFieldEffect(HardPointer<EffectBase>(new BreakingUpEffect(static_cast<float>(centre.x),
                       static_cast<float>(centre.y), LOCK_FRAGMENT_SPEED, LOCK_FRAGMENT_SPEED, _textures["lock_pieces"],
                       LOCK_FRAGMENT_SIZE, _lockPieces, Math::PI / 6.0f, isDouble)),
        1);
    // A double lock becomes a single one, so it takes a second hit to open the cell.
    --cell._locks;
    if (cell._locks == 0) {
        // Pieces may fall through the cell now.
        RecomputeReachable();
    }
}

void RifGameFieldControl::RecomputeReachable()
{
    // Every existing cell is visited row by row, and CanBeRefilled is called on each one.
    for (int row = 0; row < _sizeY; ++row) {
        for (int column = 0; column < _sizeX; ++column) {
            if (IsCell(column, row)) {
                CanBeRefilled(column, row);
            }
        }
    }
}

void RifGameFieldControl::ClearPaint(int x, int y)
{
    // Any paint other than PAINT_GOLDEN is paid as silver. The money comes from GetScore of that
    // key, rounded.
    GameFieldCell& cell = _index.At(x).At(y);
    Sound::GetSoundSystem().PlaySample("clear_gold", GetCellPan(x));
    bool golden = cell._paint == PAINT_GOLDEN;
    const char* key = golden ? "golden" : "silver";
    Point centre = GetCellCenter(x, y);
    AddFieldEffect(HardPointer<EffectBase>(new ClearPieceEffect(centre.x, centre.y, _textures[key],
                       _textures[golden ? "golden_glow" : "silver_glow"], PAINT_CLEAR_TIME)),
        -1);
    // total is a reference, so the decrement and the stored string both act on the field's own
    // counter. For example, silver 3 becomes 2 and "x2" is saved.
    int& total = golden ? _goldenTotal : _silverTotal;
    --total;
    PermanentStorage::SetLocalString(golden ? "goldenCount" : "silverCount", "x" + Int::ToString(total));
    if (total == 0) {
        Sound::GetSoundSystem().PlaySample(golden ? "last_gold2" : "last_gold1", GetCellPan(x));
    }
    int money = Math::round(GetScore(key));
    ShowFloatingText(x, y, _moneyPrefix + Int::ToString(money) + _moneySuffix, MONEY_TEXT);
    _moneyCounter.Add(money);
    // One hit removes one level of paint. The cell leaves _allPaints only when its paint reaches
    // zero.
    --cell._paint;
    if (cell._paint > 0) {
        return;
    }
    --_allPaints;
    // The hint is queued on every full clear that leaves three or fewer painted cells, as long as
    // the stored "three_hint" flag is still false.
    if (_allPaints <= THREE_HINT_PAINTS && !PermanentStorage::GetLocalBoolOrDef("three_hint", false)) {
        QueueMessage(FIELD_RECEIVER_NAME, "three_hint", THREE_HINT_DELAY);
    }
    // A negative count is reported, but the method still returns normally.
    if (!(_allPaints >= 0)) {
        AssertionFailed("Assertion failed", "_allPaints >= 0", __FILE__, __LINE__);
    }
}

// A golden cell counts among the silver ones too, as clearing it leaves one.
void RifGameFieldControl::RepaintCell(int x, int y, int paint)
{
    GameFieldCell& cell = _index.At(x).At(y);
    // painted is +1 when a bare cell gets paint, -1 when a painted cell is cleared, and 0
    // otherwise. For example, 0 to golden adds one to all three totals, and golden to a lower
    // paint only takes one from _goldenTotal. The cell must lie inside the board, because nothing
    // checks this.
    int painted = (paint > 0 ? 1 : 0) - (cell._paint > 0 ? 1 : 0);
    _allPaints += painted;
    _silverTotal += painted;
    _goldenTotal += (paint == PAINT_GOLDEN ? 1 : 0) - (cell._paint == PAINT_GOLDEN ? 1 : 0);
    cell._paint = paint;
}

void RifGameFieldControl::HidePiece(int x, int y, const std::string& key, bool pieceHidden, float& points)
{
    GameFieldCell& cell = _index.At(x).At(y);
    WeakPointer<RifPiece> piece = GetPiece(x, y);
    // Points come from the caller's key, whether or not there is a piece to hide.
    points = static_cast<float>(Math::TruncateToInt(GetScore(key)));
    if (!pieceHidden && piece != NULL) {
        float cellX = GetCellX(x);
        float cellY = GetCellY(y);
        // Equal start and end with zero speeds hold the piece still at its cell for _hideTime.
        piece->StartMove(cellX, cellY, cellX, cellY, 0.0f, 0.0f, cell._hideTime, Transporter::STILL, 0.0f, 0.0f, 0.0f);
    }
    // The colour is emptied before the bonus detonates, and the bonus is reset only after Detonate
    // has been handed it.
    cell._color = GameFieldCell::EMPTY_CELL;
    Point screen = GetScreenPos();
    FPoint centre(static_cast<float>(screen.x) + GetCellX(x) + CELL_SIZE / 2,
        static_cast<float>(screen.y) + GetCellY(y) + CELL_SIZE / 2);
    const AnimationService* look = piece != NULL && piece->GetAnimation() != NULL ? piece->GetAnimation().Get() : nullptr;
    AddFieldEffect(HardPointer<EffectBase>(new HidePieceEffect(centre, look, cell._hideTime)), -1);
    if (cell._bonus != BONUS_NONE) {
        Detonate(x, y, cell._bonus, NO_TARGET_COLOR);
        cell._bonus = BONUS_NONE;
    }
}

// The points of a hit: shown over the cell unless its money is shown there,
// counted in the level's score and in the statistics' totals.
void RifGameFieldControl::ShowPoints(int x, int y, float points, bool isLock, bool wasPainted)
{
    // Zero or negative points show nothing and add nothing.
    if (points <= 0.0f) {
        return;
    }
    // The score counter gets the truncated whole number, and the lock or piece statistic gets the
    // float as it came.
    int whole = Math::TruncateToInt(points);
    if (!wasPainted) {
        ShowFloatingText(x, y, "+" + Int::ToString(whole), POINTS_TEXT);
    }
    _scoreCounter.Add(whole);
    (isLock ? _lockPoints : _piecePoints) += points;
}

// Money in orange rises higher and longer than points in white, both from
// the lower edge of the piece.
void RifGameFieldControl::ShowFloatingText(int x, int y, const std::string& text, FloatingTextKind kind)
{
    Point screen = GetScreenPos();
    float anchorX = static_cast<float>(GetCellCenter(x, y).x);
    float anchorY = static_cast<float>(screen.y) + GetCellY(y);
    bool money = kind == MONEY_TEXT;
    AddFieldEffect(HardPointer<EffectBase>(new FloatingTextEffect(anchorX, anchorY, text,
                       money ? 20.0f : CELL_SIZE * 0.25f, money ? 1.1f : 0.75f, 1.0f, money ? "Orange_21" : "White_21",
                       money ? 1.5f : 0.8f)),
        1);
}
