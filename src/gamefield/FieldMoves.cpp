// Whether the player can still match, and the reshuffle when no move is left.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Math.h"
#include "Utilites/Random.h"
#include "controls/AnimationService.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "gamefield/ChipEffects.h"

namespace {

const int RUN_LENGTH = 3;
// Recolourings tried before the level goes on without a move.
const int MAX_RECOLOURINGS = 100;

const float ANNOUNCE_DELAY = 2.2f;
const float RESHUFFLE_TIME = 1.1f;
// Where the announcement's effect plays on the screen.
const float NO_MOVES_X = 400.0f;
const float NO_MOVES_Y = 400.0f;

const Point NEIGHBOURS[] = {Point(-1, 0), Point(0, -1), Point(0, 1), Point(1, 0)};

} // namespace

// Cells of the colour from (x, y) on in the direction, (x, y) not counted.
int RifGameFieldControl::CountRun(int x, int y, int color, int dx, int dy) const
{
    int count = 0;
    for (x += dx, y += dy; 0 <= x && x < _sizeX && 0 <= y && y < _sizeY && _index.At(x).At(y)._color == color;
         x += dx, y += dy) {
        ++count;
    }
    return count;
}

bool RifGameFieldControl::MakesRunAt(int x, int y) const
{
    int color = _index.At(x).At(y)._color;
    if (1 + CountRun(x, y, color, 1, 0) + CountRun(x, y, color, -1, 0) >= RUN_LENGTH) {
        return true;
    }
    return 1 + CountRun(x, y, color, 0, 1) + CountRun(x, y, color, 0, -1) >= RUN_LENGTH;
}

bool RifGameFieldControl::HasMove()
{
    if (_hasMovesCached) {
        return true;
    }
    _helpIdleTime = 0.0f;
    _totalIdleTime = 0.0f;
    std::vector<std::pair<Point, Point>> moves;
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            GameFieldCell& cell = _index.At(x).At(y);
            if (!IsCell(x, y) || !cell.IsChip() || cell._locks != 0) {
                continue;
            }
            for (const Point& offset : NEIGHBOURS) {
                int nx = x + offset.x;
                int ny = y + offset.y;
                if (!IsCell(nx, ny)) {
                    continue;
                }
                GameFieldCell& neighbour = _index.At(nx).At(ny);
                if (neighbour._color < 0 || neighbour._locks != 0 || neighbour._color == cell._color) {
                    continue;
                }
                std::swap(cell._color, neighbour._color);
                if (MakesRunAt(x, y)) {
                    moves.push_back(std::make_pair(Point(x, y), Point(nx, ny)));
                }
                std::swap(cell._color, neighbour._color);
            }
        }
    }
    if (moves.empty()) {
        return false;
    }
    const std::pair<Point, Point>& move = moves[Math::NextRandom() % static_cast<int>(moves.size())];
    _helpcoord = {move.first, move.second};
    return true;
}

void RifGameFieldControl::BoardChanged()
{
    _hasMovesCached = false;
    _hasNoPossibleMove = false;
}

void RifGameFieldControl::Reshuffle(bool announce, bool quiet)
{
    if (announce) {
        // A board no colouring helps is not announced again until it changes.
        if (_hasNoPossibleMove) {
            return;
        }
        _isReshuffleAnnounced = true;
        MessageServer::SendMessage(REMINDER_NAME, "set delay 2.2");
        MessageServer::SendMessage(REMINDER_NAME, "set message Reshufle");
        MessageServer::SendMessage(REMINDER_NAME, "report to GameField");
        AddParticleEffect("NoMovesReshuffle", NO_MOVES_X, NO_MOVES_Y);
        Sound::GetSoundSystem().PlaySample("no_more_moves", Sound::SoundSystemImpl::DEFAULT_PAN, false);
        ++_reshuffleCount;
        _isReshuffling = true;
        return;
    }
    std::vector<HardPointer<AnimationService>> oldLooks;
    if (!quiet) {
        oldLooks.resize(static_cast<std::size_t>(_sizeX * _sizeY));
        for (int x = 0; x < _sizeX; ++x) {
            for (int y = 0; y < _sizeY; ++y) {
                WeakPointer<RifPiece> piece = GetPiece(x, y);
                if (IsCell(x, y) && _index.At(x).At(y).IsChip() && piece != NULL && piece->GetAnimation() != NULL) {
                    oldLooks[x * _sizeY + y] = HardPointer<AnimationService>(new AnimationService(*piece->GetAnimation()));
                }
            }
        }
    }
    _hasNoPossibleMove = !Recolour(MAX_RECOLOURINGS);
    _helpIdleTime = _isHelpShown ? -_helpFadeTime : 0.0f;
    _isHelpShown = false;
    if (quiet) {
        return;
    }
    Sound::GetSoundSystem().PlaySample("resuffle", Sound::SoundSystemImpl::DEFAULT_PAN, false);
    ShowReshuffle(oldLooks);
}

// New colours for every chip until a move exists; false when none of the
// attempts gave one.
bool RifGameFieldControl::Recolour(int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        for (int x = 0; x < _sizeX; ++x) {
            for (int y = 0; y < _sizeY; ++y) {
                GameFieldCell& cell = _index.At(x).At(y);
                if (IsCell(x, y) && cell.IsChip()) {
                    CreatePiece(x, y, cell._locks, cell._paint, true, 0);
                }
            }
        }
        _hasMovesCached = false;
        _hasMovesCached = HasMove();
        if (_hasMovesCached) {
            return true;
        }
    }
    return false;
}

namespace {

// Where a recoloured chip comes from in the show: a nearby chip's place.
struct Donation {
    // Some chip comes from this cell's place.
    bool isDonor = false;
    Point donor;
};

// Each chip (visited from the last column and row back) takes a random
// chip within two cells whose place no one has taken yet, or its own place
// after 12 misses. A cell clears its own mark when it is visited, so a
// place taken earlier may be taken again by a later cell.
std::vector<Donation> PairWithDonors(int sizeX, int sizeY, const std::vector<HardPointer<AnimationService>>& looks)
{
    std::vector<Donation> donations(looks.size());
    auto hasLook = [&](int x, int y) { return 0 <= x && x < sizeX && 0 <= y && y < sizeY && looks[x * sizeY + y]; };
    for (int x = sizeX - 1; x >= 0; --x) {
        for (int y = sizeY - 1; y >= 0; --y) {
            if (!hasLook(x, y)) {
                continue;
            }
            Donation& cell = donations[x * sizeY + y];
            cell = Donation();
            Point donor(x, y);
            for (int attempt = 0; attempt < 12; ++attempt) {
                int dx = Math::random(-2, 3);
                int dy = Math::random(-2, 3);
                if (hasLook(x + dx, y + dy) && !donations[(x + dx) * sizeY + y + dy].isDonor) {
                    donor = Point(x + dx, y + dy);
                    break;
                }
            }
            donations[donor.x * sizeY + donor.y].isDonor = true;
            cell.donor = donor;
        }
    }
    return donations;
}

} // namespace

// Every recoloured chip is held invisible while its old look flies from its
// donor's place to its own, turning into its new look; a place no chip comes
// from lets its old look fade where it stands.
void RifGameFieldControl::ShowReshuffle(const std::vector<HardPointer<AnimationService>>& oldLooks)
{
    std::vector<Donation> donations = PairWithDonors(_sizeX, _sizeY, oldLooks);
    auto lookOf = [&](int x, int y) -> const AnimationService* {
        const HardPointer<AnimationService>& look = oldLooks[x * _sizeY + y];
        return look ? look.Get() : nullptr;
    };
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            const AnimationService* oldLook = lookOf(x, y);
            WeakPointer<RifPiece> piece = GetPiece(x, y);
            if (!oldLook || piece == NULL) {
                continue;
            }
            piece->StartMove(GetCellX(x), GetCellY(y), GetCellX(x), GetCellY(y), 0.0f, 0.0f, RESHUFFLE_TIME,
                Transporter::STILL, 0.0f, 0.0f, 0.0f);
            const Donation& cell = donations[x * _sizeY + y];
            FPoint to = GetCellCenterOnScreen(x, y);
            FPoint from = GetCellCenterOnScreen(cell.donor.x, cell.donor.y);
            const AnimationService* newLook = piece->GetAnimation() != NULL ? piece->GetAnimation().Get() : nullptr;
            const AnimationService* donorLook = lookOf(cell.donor.x, cell.donor.y);
            if (!cell.isDonor) {
                AddFieldEffect(HardPointer<EffectBase>(
                                   new ReplacePieceEffect(to.x, to.y, to.x, to.y, oldLook, nullptr, RESHUFFLE_TIME, 0.0f)),
                    -1);
            }
            AddFieldEffect(HardPointer<EffectBase>(
                               new ReplacePieceEffect(from.x, from.y, to.x, to.y, donorLook, newLook, RESHUFFLE_TIME, 0.0f)),
                -1);
        }
    }
}

void RifGameFieldControl::AddFieldEffect(HardPointer<EffectBase> effect, int layer)
{
    _fieldEffects->AddEffect(layer, effect);
}
