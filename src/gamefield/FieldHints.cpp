// The hint balloons the field asks for, and the move help's timing.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Math.h"
#include "Utilites/Random.h"
#include "storage/PermanentStorage.h"

namespace {

const int BALLOON_RIGHT = 50;
const int SCREEN_WIDTH = 800;
const float QUIET_BOARD = 0.4f;
// The painted cells glow once under a new "clear" balloon.
const float HINT_FLARE_LIFE = 0.5f;

} // namespace

// The balloon's x for a hint about a point: `left` units left of it, or
// right of it where the left side leaves the screen. Of these two sides the
// balloon takes the one that covers fewer of the board's columns (the left
// one when both cover as many), so that it keeps off the cells it explains
// and a click there reaches the board.
int RifGameFieldControl::GetBalloonX(int pointX, int left) const
{
    const int leftX = pointX - left;
    const int rightX = pointX + BALLOON_RIGHT;
    if (leftX < 0) {
        return rightX;
    }
    const int width = GetBalloonWidth();
    if (width <= 0 || rightX + width > SCREEN_WIDTH || _sizeX <= 0) {
        return leftX;
    }
    const int boardLeft = GetScreenPos().x + Math::TruncateToInt(GetCellX(0));
    const int boardRight = GetScreenPos().x + Math::TruncateToInt(GetCellX(_sizeX - 1)) + CELL_SIZE;
    auto covered = [&](int x) { return Math::max(0, Math::min(x + width, boardRight) - Math::max(x, boardLeft)); };
    return covered(rightX) < covered(leftX) ? rightX : leftX;
}

// Hint requests by message; false when the message is none.
bool RifGameFieldControl::AcceptHintRequest(const std::string& message)
{
    const std::string bombHead = "bomb_hint ";
    if (message == "timer_hint") {
        AskHint(message, 400, HINT_BALLOON_Y, "timer", Point(755, 260), 0.0f);
    } else if (message == "eye_hint") {
        AskHint(message, 200, HINT_BALLOON_Y, "eye", Point(50, 550), 135.0f);
    } else if (message == "double_hint" || message == "lock_hint" || message == "double_lock_hint") {
        AskCellHint(message);
    } else if (message.compare(0, bombHead.size(), bombHead) == 0) {
        std::string name = message.substr(bombHead.size());
        Point centre;
        if (!FindBonusPosition(name, centre)) {
            QueueMessage(FIELD_RECEIVER_NAME, message, _tuning.hintPause);
            return true;
        }
        _hintPosition = centre;
        AskHint(message, GetBalloonX(centre.x, HINT_BALLOON_LEFT), HINT_BALLOON_Y, name,
            Point(centre.x - CELL_SIZE / 2, centre.y), 0.0f);
    } else {
        return false;
    }
    return true;
}

// While the hint pause runs the request is asked again after it.
void RifGameFieldControl::AskHint(const std::string& message, int x, int y, const std::string& id,
    const Point& arrow, float angle)
{
    if (_hintPauseLeft > 0.0f) {
        QueueMessage(FIELD_RECEIVER_NAME, message, _tuning.hintPause);
        return;
    }
    _isHintShown = ShowHint(x, y, id, arrow.x, arrow.y, angle);
    _hintPauseLeft = _tuning.hintPause;
}

// A random golden, locked or double-locked cell; nothing when there is none.
void RifGameFieldControl::AskCellHint(const std::string& message)
{
    std::vector<Point> cells;
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            const GameFieldCell& cell = _index.At(x).At(y);
            bool fits = message == "double_hint" ? cell._paint == PAINT_GOLDEN
                                                 : cell._locks == (message == "lock_hint" ? 1 : 2);
            if (IsCell(x, y) && fits) {
                cells.push_back(Point(x, y));
            }
        }
    }
    if (cells.empty()) {
        return;
    }
    Point chosen = cells[Math::NextRandom() % static_cast<int>(cells.size())];
    Point centre = GetCellCenter(chosen.x, chosen.y);
    _hintPosition = centre;
    std::string id = message.substr(0, message.size() - std::string("_hint").size());
    AskHint(message, GetBalloonX(centre.x, HINT_BALLOON_LEFT), HINT_BALLOON_Y, id,
        Point(centre.x - CELL_SIZE / 2, centre.y), 0.0f);
}

// Asked again while the board is busy; once it is quiet the request lapses.
void RifGameFieldControl::AcceptThreeHint()
{
    if (!PermanentStorage::GetLocalBoolOrDef("three_hint", false) &&
        (_hintPauseLeft > 0.0f || _stableTime <= QUIET_BOARD)) {
        QueueMessage(FIELD_RECEIVER_NAME, "three_hint", THREE_HINT_DELAY);
    }
}

// On the first level, once a painted cell is gone: where the painted cells
// are.
void RifGameFieldControl::ShowClearHint()
{
    if (PermanentStorage::GetLocalBoolOrDef("clear_hint", false) ||
        _allPaints >= PermanentStorage::GetLocalIntOrDef("silverCountInt", 0)) {
        return;
    }
    std::vector<Point> painted;
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            if (IsCell(x, y) && _index.At(x).At(y)._paint > 0) {
                painted.push_back(Point(x, y));
            }
        }
    }
    if (painted.empty()) {
        return;
    }
    Point cell = painted[Math::NextRandom() % static_cast<int>(painted.size())];
    Point centre = GetCellCenter(cell.x, cell.y);
    _hintPosition = centre;
    if (_hintPauseLeft > 0.0f) {
        return;
    }
    _isHintShown =
        ShowHint(GetBalloonX(centre.x, 370), HINT_BALLOON_Y, "clear", centre.x - CELL_SIZE / 2, centre.y, 0.0f);
    if (_isHintShown) {
        _hintFlare = HardPointer<FlarePosition>(new FlarePosition(HINT_FLARE_LIFE, true, 0.0f, 0.0f, 0.0f));
        _hintFlare->Update(0.001f);
        _hintPauseLeft = _tuning.hintPause;
    }
}
