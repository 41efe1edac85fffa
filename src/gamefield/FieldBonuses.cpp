// Bonus pieces going off: blast waves, the lightning's run, and the
// lightning that enough blasts bring.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/Random.h"
#include "controls/AnimationService.h"
#include "controls/SoundSystem.h"
#include "gamefield/ChipEffects.h"
#include "gamefield/SplashEffect.h"
#include "render/RenderDevice.h"
#include "storage/PermanentStorage.h"

#include <algorithm>

namespace {

const float BOOM_RISE = 19.0f;
const float BOOM_LIFE = 1.0f;

// The particle effects of a bomb going off at its cell, by kind (fire
// cracker, black bomb, dynamite, nuke).
const std::vector<const char*>& BombEffects(int kind)
{
    // Indexed by kind - 1, so kind must lie from 1 to 4; DetonateBomb is reached only after
    // Detonate checked that range.
    static const std::vector<const char*> EFFECTS[] = {{"FireCrackerEffect", "ChipRemoverBomb"}, {"BlackBombEffect"},
        {"DynamitEffect", "TerrificFallEffect"}, {"NukeEffect", "SpectacularFallEffect"}};
    return EFFECTS[kind - 1];
}

} // namespace

float RifGameFieldControl::GetBlastRadius(int kind)
{
    // Squared radii 1, 5, 10 and 17: a fire cracker reaches its four
    // neighbours, a black bomb the 5 x 5 square without its corners.
    static const float SQUARED[] = {1.0f, 5.0f, 10.0f, 17.0f};
    // Kinds outside the bomb range get a radius of 0.
    return BONUS_FIRE_CRACKER <= kind && kind <= BONUS_NUKE ? Math::sqrt(SQUARED[kind - 1]) : 0.0f;
}

const char* RifGameFieldControl::GetBonusScoreKey(int kind)
{
    static const char* const KEYS[] = {"fireCrackerClear", "blackBombClear", "dynamitClear", "nukeClear",
        "lightningClear"};
    // Indexed by kind - 1; any kind outside fire cracker to lightning answers an empty key.
    return BONUS_FIRE_CRACKER <= kind && kind <= BONUS_LIGHTING ? KEYS[kind - 1] : "";
}

void RifGameFieldControl::Detonate(int x, int y, int kind, int color)
{
    // The lightning sound plays even when the color is out of range and nothing else happens.
    // Kinds that are neither lightning nor a bomb return before the lightning count check.
    if (kind == BONUS_LIGHTING) {
        Sound::GetSoundSystem().PlaySample("lightning", GetCellPan(x));
        if (0 <= color && color <= GameFieldCell::LAST_CHIP_COLOR) {
            DetonateLightning(x, y, color);
        }
    } else if (BONUS_FIRE_CRACKER <= kind && kind <= BONUS_NUKE) {
        DetonateBomb(x, y, kind);
    } else {
        return;
    }
    // Enough blasts since the last lightning arm a new one, but only once BLACK_BOMB_MADE holds 1;
    // arming restarts the count, and PlaceLightning does the placement.
    if (_explosionsSinceLightning >= _tuning.toLightningEnough &&
        PermanentStorage::GetLocalIntOrDef(BLACK_BOMB_MADE, -1) == 1) {
        _isLightningArmed = true;
        _explosionsSinceLightning = 0;
    }
}

void RifGameFieldControl::DetonateBomb(int x, int y, int kind)
{
    // The blast starts at radius 0 and grows in UpdateExplosions. It is counted before anything
    // else, so a second concurrent blast brings up the boom text.
    _explosions.push_back(Explosion{x, y, 0.0f, kind, {}});
    CountRunningExplosion(x, y);
    float left = GetCellX(0);
    float width = GetCellX(_sizeX) - left;
    // Pan runs from -80 at the left edge to +80 at the right; a cell in the middle gives -80 -
    // (-80) = 0.
    int pan = -80 - Math::TruncateToInt((GetCellX(x) - left) / width * -160.0f);
    Sound::GetSoundSystem().PlaySample("bomb" + Int::ToString(kind), pan);
    Point centre = GetCellCenter(x, y);
    for (const char* effect : BombEffects(kind)) {
        AddParticleEffect(effect, static_cast<float>(centre.x), static_cast<float>(centre.y));
    }
    GameFieldCell& cell = _index.At(x).At(y);
    // The bomb's own cell hides longer for bigger kinds: oneExploidTime per kind level, plus
    // hideTime.
    cell._hideTime = _tuning.oneExploidTime * static_cast<float>(kind) + _tuning.hideTime;
    ++_explosionsSinceLightning;
    // The bonus is removed before ClearCell, so the cell no longer counts as a bonus while it is
    // cleared.
    cell._bonus = BONUS_NONE;
    ClearCell(x, y, GetBonusScoreKey(kind), false);
}

// Several blasts running at once pay the multiple-explosion score each.
void RifGameFieldControl::CountRunningExplosion(int x, int y)
{
    // The counter goes back to 0 in UpdateExplosions only when no blast is left.
    ++_runningExplosions;
    if (_runningExplosions <= 1) {
        return;
    }
    int points = Math::TruncateToInt(GetScore("multiplelExploids"));
    _scoreCounter.Add(points);
    _piecePoints += static_cast<float>(points);
    // A running BoomTextEffect reads these stored values each frame; with 3 blasts and 50 points
    // per blast, it shows 3 and +100.
    PermanentStorage::SetLocalInt("BombCounter", _runningExplosions);
    PermanentStorage::SetLocalInt("MultipleBomb", (_runningExplosions - 1) * points);
    // Only the second blast creates the text; later ones just raise the stored counters, which the
    // existing text picks up.
    if (_runningExplosions != 2) {
        return;
    }
    Point screen = GetScreenPos();
    // The text goes one cell right of and below the blast, kept between x 150 and 600 and at most
    // at y 470. The scale makes the font's height come out at 75 units, so a 50-unit font gets
    // 1.5.
    float textX = Math::min(Math::max(static_cast<float>(screen.x) + GetCellX(x) + CELL_SIZE, 150.0f), 600.0f);
    float textY = Math::min(static_cast<float>(screen.y) + GetCellY(y) + CELL_SIZE, 470.0f);
    int fontHeight = Render::device.GetFontHeight("Green_34");
    float scale = fontHeight > 0 ? 1.5f * 50.0f / static_cast<float>(fontHeight) : 1.5f;
    AddFieldEffect(
        HardPointer<EffectBase>(new BoomTextEffect(textX, textY, _boomText + " x", BOOM_RISE, BOOM_LIFE, scale)), 2);
}

void RifGameFieldControl::DetonateLightning(int x, int y, int color)
{
    if (PermanentStorage::GetLocalIntOrDef("firstLigthning", 0) == 0) {
        PermanentStorage::SetLocalInt("firstLigthning", 1);
    }
    // The lightning's own cell is the first target, followed by every cell of the chosen color in
    // column order.
    std::vector<FPoint> targets(1, FPoint(GetCellCenter(x, y).x, GetCellCenter(x, y).y));
    for (int column = 0; column < _sizeX; ++column) {
        for (int row = 0; row < _sizeY; ++row) {
            if (IsCell(column, row) && _index.At(column).At(row)._color == color) {
                Point centre = GetCellCenter(column, row);
                targets.push_back(FPoint(centre.x, centre.y));
            }
        }
    }
    _index.At(x).At(y)._bonus = BONUS_NONE;
    std::vector<float> times;
    // times is handed to SplashEffect with the targets and is then read by target index, one time
    // t per target.
    AddFieldEffect(HardPointer<EffectBase>(new SplashEffect(SPLASH_FACTOR, targets, times)), 2);
    Point screen = GetScreenPos();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        float t = times[i];
        // Turns the target's screen point back into a cell. Rows are flipped, so a point near the
        // top of the field gives a row near _sizeY - 1.
        int column = Math::round((targets[i].x - static_cast<float>(screen.x) - CELL_SIZE / 2 - 1) / CELL_SIZE);
        int row = _sizeY - 1 - Math::round((targets[i].y - static_cast<float>(screen.y) - CELL_SIZE / 2 - 1) / CELL_SIZE);
        if (!IsCell(column, row)) {
            continue;
        }
        WeakPointer<RifPiece> piece = GetPiece(column, row);
        // A free piece is held still at its cell until half the hide time after its strike, and a
        // SplashRemoverEffect shows its look meanwhile. Locked cells get no effect but are still
        // sent the clear message.
        if (_index.At(column).At(row)._locks == 0 && piece != NULL) {
            float cellX = GetCellX(column);
            float cellY = GetCellY(row);
            piece->StartMove(cellX, cellY, cellX, cellY, 0.0f, 0.0f, t + _tuning.hideTime / 2.0f, Transporter::STILL,
                0.0f, 0.0f, 0.0f);
            FPoint centre(static_cast<float>(screen.x) + cellX + PIECE_SIZE / 2,
                static_cast<float>(screen.y) + cellY + PIECE_SIZE / 2);
            const AnimationService* look = piece->GetAnimation() != NULL ? piece->GetAnimation().Get() : nullptr;
            AddFieldEffect(HardPointer<EffectBase>(new SplashRemoverEffect(centre, look, t)), -1);
        }
        // The clear arrives as a message t seconds later, so each cell goes when the lightning
        // reaches it.
        QueueMessage(FIELD_RECEIVER_NAME, "Clear cell " + Int::ToString(column) + "," + Int::ToString(row), t);
    }
}

bool RifGameFieldControl::UpdateExplosions(float dt)
{
    // With no blast left the chain ends, so the next blast starts the multiple-explosion count
    // afresh.
    if (_explosions.empty()) {
        _runningExplosions = 0;
    }
    struct Hit {
        Point cell;
        std::string key;
    };
    std::vector<Hit> hits;
    for (std::vector<Explosion>::iterator e = _explosions.begin(); e != _explosions.end();) {
        float reach = GetBlastRadius(e->kind);
        // The radius grows one cell per oneExploidTime, capped at the kind's reach; span bounds
        // the square that can hold cells within it.
        e->radius = Math::min(e->radius + dt / _tuning.oneExploidTime, reach);
        int span = Math::TruncateToInt(e->radius) + 1;
        for (int cx = e->column - span; cx <= e->column + span; ++cx) {
            for (int cy = e->row - span; cy <= e->row + span; ++cy) {
                float dx = static_cast<float>(cx - e->column);
                float dy = static_cast<float>(cy - e->row);
                Point cell(cx, cy);
                // A cell is hit in the first frame its centre distance lies within the radius;
                // reached keeps the same blast from hitting it again.
                if (!IsCell(cx, cy) || Math::sqrt(dx * dx + dy * dy) > e->radius ||
                    std::find(e->reached.begin(), e->reached.end(), cell) != e->reached.end()) {
                    continue;
                }
                // Cells reached later get a shorter hide: for kind 1, a neighbour reached at
                // radius 1 hides for 2 * oneExploidTime + hideTime.
                _index.At(cx).At(cy)._hideTime =
                    (static_cast<float>(e->kind) + 2.0f - e->radius) * _tuning.oneExploidTime + _tuning.hideTime;
                hits.push_back(Hit{cell, GetBonusScoreKey(e->kind)});
                e->reached.push_back(cell);
                if (_index.At(cx).At(cy)._locks == 0) {
                    Point centre = GetCellCenter(cx, cy);
                    AddParticleEffect("ChipRemoverBomb", static_cast<float>(centre.x), static_cast<float>(centre.y));
                }
            }
        }
        // A blast that has reached its full radius is removed after this frame's cells are taken.
        e = e->radius >= reach ? _explosions.erase(e) : e + 1;
    }
    // The clears run after every blast has grown this frame, with one sound per cleared cell.
    for (const Hit& hit : hits) {
        ClearCell(hit.cell.x, hit.cell.y, hit.key, false);
        Sound::GetSoundSystem().PlaySample("item_exploid");
    }
    // True when any cell was reached this frame.
    return !hits.empty();
}

bool RifGameFieldControl::FindBonusPosition(const std::string& name, Point& out) const
{
    const char* const* found = std::find(std::begin(BONUS_NAMES), std::end(BONUS_NAMES), name);
    if (found == std::end(BONUS_NAMES)) {
        return false;
    }
    // Kinds count from 1 in the order of BONUS_NAMES; a name not in that list answers false.
    int kind = static_cast<int>(found - std::begin(BONUS_NAMES)) + 1;
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            WeakPointer<RifPiece> piece = GetPiece(x, y);
            // The scan runs column by column and returns the first resting bonus of that kind; a
            // piece that is still moving is skipped.
            if (IsCell(x, y) && _index.At(x).At(y)._bonus == kind && !(piece != NULL && piece->HasMover())) {
                out = GetCellCenter(x, y);
                return true;
            }
        }
    }
    return false;
}

// Uniform among the cells without bonus and lock beside a cell holding a
// piece; with none the lightning waits for a later frame.
bool RifGameFieldControl::PlaceLightning()
{
    static const Point NEIGHBOURS[] = {Point(1, 0), Point(-1, 0), Point(0, 1), Point(0, -1)};
    std::vector<Point> candidates;
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            const GameFieldCell& cell = _index.At(x).At(y);
            if (!IsCell(x, y) || cell._bonus != BONUS_NONE || cell._locks != 0) {
                continue;
            }
            bool besidePiece = std::any_of(std::begin(NEIGHBOURS), std::end(NEIGHBOURS), [&](const Point& d) {
                return IsCell(x + d.x, y + d.y) && _index.At(x + d.x).At(y + d.y)._color != GameFieldCell::EMPTY_CELL;
            });
            if (besidePiece) {
                candidates.push_back(Point(x, y));
            }
        }
    }
    if (candidates.empty()) {
        return false;
    }
    ++_lightningCount;
    // One candidate is picked by NextRandom modulo the candidate count. The cell takes the
    // lightning bonus's color and kind, and its piece, when there is one, takes the lightning
    // prototype and its animation.
    Point chosen = candidates[Math::NextRandom() % static_cast<int>(candidates.size())];
    GameFieldCell& cell = _index.At(chosen.x).At(chosen.y);
    cell._color = GameFieldCell::FIRST_BONUS_COLOR - 1 + BONUS_LIGHTING;
    cell._bonus = BONUS_LIGHTING;
    WeakPointer<RifPiece> piece = GetPiece(chosen.x, chosen.y);
    WeakPointer<RifPiece> prototype = GetBonusPrototype(BONUS_LIGHTING);
    if (piece != NULL && prototype != NULL) {
        piece->SetPrototype(*prototype);
        piece->StartAnimation(0, 31, 4, 0.0f, RifPiece::FRAME_RATE);
    }
    Point centre = GetCellCenter(chosen.x, chosen.y);
    AddFieldEffect(HardPointer<EffectBase>(new CreateBombEffect(centre.x, centre.y, 0.7f)), 1);
    Sound::GetSoundSystem().PlaySample("create_bonus");
    // The hint is sent only once: after this the name is defined, whatever value it holds.
    if (!PermanentStorage::IsLocalNameDefined("lighting_hint")) {
        PermanentStorage::SetLocalBool("lighting_hint", false);
        _hintPosition = centre;
        QueueMessage(FIELD_RECEIVER_NAME, "bomb_hint lighting", BONUS_HINT_DELAY);
    }
    // Placing disarms the lightning until enough blasts arm it again. When no cell qualifies, it
    // stays armed and false is returned.
    _isLightningArmed = false;
    return true;
}
