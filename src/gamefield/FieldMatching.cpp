// The matching pass: runs of three or more chips, their groups, scores and
// the bonus pieces that big groups leave.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "Utilites/Random.h"
#include "controls/SoundSystem.h"
#include "gamefield/ChipEffects.h"
#include "storage/PermanentStorage.h"

#include <algorithm>

namespace {

// The shortest straight run of one colour that counts as a match; CollectColumnRun and
// CollectRowRun reject anything shorter.
const int MIN_GROUP = 3;
// Groups of this size or more start the slow motion and may leave a bonus piece in place of one of
// their cells.
const int BONUS_GROUP = 5;
const float BONUS_FADE_IN = 0.7f;
const float SLOW_MOTION_TIME = 2.5f;

// Per player: whether a fire cracker fell in in the level being played (0)
// or in a completed one (1); -1 never. BLACK_BOMB_MADE does the same for a
// black bomb made.
const char* const CRACKER_MADE = "haveCrakerLastLevelFallIn";

// Linear search. It keeps a cell from entering a group twice when a column run and a row run cross
// at it.
bool Holds(const RifGameFieldControl::ScoreGroup& group, const Point& point)
{
    return std::find(group.begin(), group.end(), point) != group.end();
}

const char* MatchKey(int size)
{
    // One key per group size. Sizes above 7 share the last key: a group of 9 takes min(9, 7) - 3 =
    // 4, which is "clearMatch7".
    static const char* const KEYS[] = {"clearMatch3", "clearMatch4", "clearMatch5", "clearMatch6", "clearMatch7"};
    return KEYS[Math::min(size, 7) - MIN_GROUP];
}

// Marks a variable "made in the level being played" when it was never set.
void MarkFirstMade(const char* name)
{
    // A 0 or 1 already stored is kept, so only the first bonus of a kind sets the value.
    if (PermanentStorage::GetLocalIntOrDef(name, -1) == -1) {
        PermanentStorage::SetLocalInt(name, 0);
    }
}

} // namespace

// One name shared by every field, empty until something sets it. StartSlowMotion only adds its
// flare while this equals the active player's name.
std::string& RifGameFieldControl::SlowMotionPlayerName()
{
    static std::string name;
    return name;
}

bool RifGameFieldControl::CollectGroup(int x, int y, int color, TakenMask& mask, ScoreGroup& group) const
{
    // The column is tried first. When it matches, CollectColumnRun has already followed the row
    // runs through its cells. When it fails, the mask is untouched, so the row try starts clean.
    return CollectColumnRun(x, y, color, mask, group) || CollectRowRun(x, y, color, mask, group);
}

bool RifGameFieldControl::CollectColumnRun(int x, int y, int color, TakenMask& mask, ScoreGroup& group) const
{
    // A neighbour joins the run only if it has the colour and no earlier run has taken it. The
    // start cell itself is counted without this check, because a recursive call starts from a cell
    // that is already masked.
    auto joins = [&](int row) { return _index.At(x).At(row)._color == color && !mask.At(x).At(row); };
    int first = y;
    while (first - 1 >= 0 && joins(first - 1)) {
        --first;
    }
    int last = y;
    while (last + 1 < _sizeY && joins(last + 1)) {
        ++last;
    }
    // A run that is too short changes nothing, neither the mask nor the group.
    if (last - first + 1 < MIN_GROUP) {
        return false;
    }
    for (int row = first; row <= last; ++row) {
        mask.At(x).At(row) = true;
        if (!Holds(group, Point(x, row))) {
            group.push_back(Point(x, row));
        }
    }
    // Each cell of the run may start a crossing row run, which is how L, T and + shapes become one
    // group. Recursion ends because a successful run needs at least two cells that were not yet
    // masked.
    for (int row = first; row <= last; ++row) {
        CollectRowRun(x, row, color, mask, group);
    }
    return true;
}

bool RifGameFieldControl::CollectRowRun(int x, int y, int color, TakenMask& mask, ScoreGroup& group) const
{
    // The same test as in CollectColumnRun with the axes swapped. The two functions call each
    // other until no crossing run of three or more is left.
    auto joins = [&](int column) { return _index.At(column).At(y)._color == color && !mask.At(column).At(y); };
    int first = x;
    while (first - 1 >= 0 && joins(first - 1)) {
        --first;
    }
    int last = x;
    while (last + 1 < _sizeX && joins(last + 1)) {
        ++last;
    }
    if (last - first + 1 < MIN_GROUP) {
        return false;
    }
    for (int column = first; column <= last; ++column) {
        mask.At(column).At(y) = true;
        if (!Holds(group, Point(column, y))) {
            group.push_back(Point(column, y));
        }
    }
    // The column through the start cell is found again, but its cells are all masked by now, so it
    // comes out as length 1 and adds nothing.
    for (int column = first; column <= last; ++column) {
        CollectColumnRun(column, y, color, mask, group);
    }
    return true;
}

bool RifGameFieldControl::ProcessMatches()
{
    // One mask for the whole pass, so each cell ends up in at most one group.
    TakenMask mask{};
    bool found = false;
    ScoreGroup group;
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            group.clear();
            const GameFieldCell& cell = _index.At(x).At(y);
            // A cell already taken by an earlier group is skipped here and never starts a group of
            // its own.
            if (!IsCell(x, y) || mask.At(x).At(y) || !cell.IsChip()) {
                continue;
            }
            if (!CollectGroup(x, y, cell._color, mask, group)) {
                continue;
            }
            // This is set before the mover check, so a group that is skipped because a piece is
            // still moving still makes the pass return true.
            found = true;
            bool moving = std::any_of(group.begin(), group.end(), [this](const Point& p) {
                WeakPointer<RifPiece> piece = GetPiece(p.x, p.y);
                return piece != NULL && piece->HasMover();
            });
            // The group's cells stay masked, so none of them can form another group in this pass.
            // They are looked at again in a later pass.
            if (moving) {
                continue;
            }
            if (!Verify(group.size() >= static_cast<std::size_t>(MIN_GROUP))) {
                continue;
            }
            Sound::GetSoundSystem().PlaySample("match", Sound::SoundSystemImpl::DEFAULT_PAN, false);
            const Point* swapped = nullptr;
            // With two cells selected, the first selected cell that lies in the group is treated
            // as the swapped cell. The pointer points into _selection and is only used inside
            // ClearGroup.
            if (_selection.size() == 2) {
                std::vector<Point>::const_iterator first = std::find_if(_selection.begin(), _selection.end(),
                    [&group](const Point& p) { return Holds(group, p); });
                if (first != _selection.end()) {
                    swapped = &*first;
                    _swapMatched = true;
                }
            }
            ClearGroup(group, swapped);
        }
    }
    return found;
}

void RifGameFieldControl::ClearGroup(const ScoreGroup& group, const Point* swapped)
{
    bool madeBySwap = swapped != nullptr;
    // The key comes from the whole group's size, even after one cell is turned into the bonus.
    std::string key = MatchKey(static_cast<int>(group.size()));
    ScoreGroup rest = group;
    if (static_cast<int>(group.size()) >= BONUS_GROUP) {
        // Slow motion starts for every group of BONUS_GROUP or more, even when no bonus cell can
        // be picked or _allPaints is 0.
        StartSlowMotion();
        Point bonusCell;
        bool hasCell = PickBonusCell(group, swapped, bonusCell);
        int kind = ChooseBonusKind(static_cast<int>(group.size()), madeBySwap);
        // The bonus cell is cleared with the group's key, then taken out of rest so it is not
        // cleared a second time, and then rebuilt as the bonus.
        if (hasCell && _allPaints > 0) {
            ClearCell(bonusCell.x, bonusCell.y, key, false);
            rest.erase(std::find(rest.begin(), rest.end(), bonusCell));
            QueueBonusHint(bonusCell, kind);
            MakeBonus(bonusCell, kind);
        }
    }
    for (const Point& cell : rest) {
        ClearCell(cell.x, cell.y, key, false);
    }
}

// The swapped cell for a group the swap made; otherwise the
// cell one column right of and one row below the group's mean when it
// belongs to the group, else a random one. A double lock cannot hold a
// bonus: false when every cell has one.
bool RifGameFieldControl::PickBonusCell(const ScoreGroup& group, const Point* swapped, Point& cell) const
{
    if (swapped != nullptr) {
        cell = *swapped;
        return true;
    }
    int sumX = 0;
    int sumY = 0;
    for (const Point& p : group) {
        sumX += p.x;
        sumY += p.y;
    }
    int n = static_cast<int>(group.size());
    // Integer division truncates. For the L shape (0,0),(1,0),(2,0),(2,1),(2,2) the sums are 7 and
    // 3, so the cell is (7/5+1, 3/5+1) = (2,1), which is in the group.
    Point offMean(sumX / n + 1, sumY / n + 1);
    std::vector<Point> free;
    for (const Point& p : group) {
        if (_index.At(p.x).At(p.y)._locks <= 1) {
            free.push_back(p);
        }
    }
    if (free.empty()) {
        return false;
    }
    if (Holds(free, offMean)) {
        cell = offMean;
        return true;
    }
    // For a straight row of five, such as (2,3)..(6,3), the chosen point is (5,4). It is off the
    // row, so one of the free cells is drawn at random.
    cell = free[Math::NextRandom() % static_cast<int>(free.size())];
    return true;
}

int RifGameFieldControl::ChooseBonusKind(int size, bool madeBySwap)
{
    // -1 means never made, 0 means made in the level being played, and 1 means made in a completed
    // level.
    int cracker = PermanentStorage::GetLocalIntOrDef(CRACKER_MADE, -1);
    int blackBomb = PermanentStorage::GetLocalIntOrDef(BLACK_BOMB_MADE, -1);
    int kind = BONUS_FIRE_CRACKER;
    // Exactly five gives a black bomb for a swap and a fire cracker otherwise. Bigger groups not
    // made by a swap give a black bomb only once a cracker has fallen in a completed level. Bigger
    // groups made by a swap give a black bomb until one has been made, then a dynamit at size 6
    // and a nuke from size 7 on.
    if (size == BONUS_GROUP) {
        kind = madeBySwap ? BONUS_BLACK_BOMB : BONUS_FIRE_CRACKER;
    } else if (!madeBySwap) {
        kind = cracker > 0 ? BONUS_BLACK_BOMB : BONUS_FIRE_CRACKER;
    } else if (blackBomb == -1) {
        kind = BONUS_BLACK_BOMB;
    } else {
        kind = size == 6 ? BONUS_DYNAMIT : BONUS_NUKE;
    }
    if (kind == BONUS_FIRE_CRACKER) {
        MarkFirstMade(CRACKER_MADE);
    } else if (kind == BONUS_BLACK_BOMB) {
        MarkFirstMade(BLACK_BOMB_MADE);
    }
    return kind;
}

void RifGameFieldControl::StartSlowMotion()
{
    const std::string& slowPlayer = SlowMotionPlayerName();
    if (!slowPlayer.empty() && PermanentStorage::GetActivePlayerName() == slowPlayer) {
        // The flare is replaced, not stacked, when another big group comes along.
        _slowMotionFlare = HardPointer<FlarePosition>(new FlarePosition(SLOW_MOTION_TIME, true, 0.0f, 0.0f, 0.0f));
    }
    _slowMotionCurve.Clear();
    // The curve starts at 1, drops to 0.1 a quarter of the way in, and returns to 1 at the end.
    // Building it afresh restarts the dip on every big group.
    _slowMotionCurve.AddKey(0.0f, 1.0f);
    _slowMotionCurve.AddKey(0.25f, 0.1f);
    _slowMotionCurve.AddKey(1.0f, 1.0f);
    _slowMotionCurve.CalculateGradient(false);
}

void RifGameFieldControl::QueueBonusHint(const Point& cell, int kind)
{
    if (kind < BONUS_FIRE_CRACKER || kind > BONUS_NUKE) {
        return;
    }
    // Kinds are turned into names by indexing BONUS_NAMES at kind - 1.
    std::string name = BONUS_NAMES[kind - 1];
    // The "_hint" variable only records that the hint was queued once; its stored value false is
    // never read here. So each kind's hint is shown once per player.
    if (PermanentStorage::IsLocalNameDefined(name + "_hint")) {
        return;
    }
    PermanentStorage::SetLocalBool(name + "_hint", false);
    _hintPosition = GetCellCenter(cell.x, cell.y);
    // The hint is sent later, through the message queue. _hintPosition is the field it is meant to
    // point at.
    QueueMessage(FIELD_RECEIVER_NAME, "bomb_hint " + name, BONUS_HINT_DELAY);
}

void RifGameFieldControl::MakeBonus(const Point& cell, int kind)
{
    GameFieldCell& target = _index.At(cell.x).At(cell.y);
    target._bonus = kind;
    // Each kind gets its own colour value, counted up from FIRST_BONUS_COLOR with kind 1 equal to
    // FIRST_BONUS_COLOR.
    target._color = GameFieldCell::FIRST_BONUS_COLOR - 1 + kind;
    WeakPointer<RifPiece> piece = GetPiece(cell.x, cell.y);
    WeakPointer<RifPiece> prototype = GetBonusPrototype(kind);
    if (piece != NULL) {
        if (prototype != NULL) {
            piece->SetPrototype(*prototype);
        }
        float x = GetCellX(cell.x);
        float y = GetCellY(cell.y);
        // The move goes from the cell's position to the same position, so the piece stays where it
        // is while the BONUS_FADE_IN transition runs.
        piece->StartMove(x, y, x, y, 0.0f, 1.0f, BONUS_FADE_IN, Transporter::STILL, 0.0f, 0.0f, 0.0f);
    }
    Point centre = GetCellCenter(cell.x, cell.y);
    AddFieldEffect(HardPointer<EffectBase>(new CreateBombEffect(centre.x, centre.y, 0.0f)), 1);
    Sound::GetSoundSystem().PlaySample("create_bonus", Sound::SoundSystemImpl::DEFAULT_PAN, false);
}

// The centre of the cell's piece on the screen, as the hints and the money
// texts point at it.
Point RifGameFieldControl::GetCellCenter(int x, int y) const
{
    Point screen = GetScreenPos();
    // The cell's coordinates are truncated to whole pixels before half a cell is added.
    return Point(screen.x + Math::TruncateToInt(GetCellX(x)) + CELL_SIZE / 2,
        screen.y + Math::TruncateToInt(GetCellY(y)) + CELL_SIZE / 2);
}
