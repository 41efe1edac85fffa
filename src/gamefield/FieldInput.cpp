// The player's hand on the board: presses, drags, the double press on a
// bomb, the right press, hovering, and the developers' keys.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "app/Application.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "gamefield/ChipEffects.h"
#include "gamefield/FieldEditor.h"
#include "gamefield/GameTimeCounter.h"
#include "gamefield/SplashEffect.h"
#include "platform/VirtualKeys.h"
#include "storage/PermanentStorage.h"

namespace {

// The start sequence is played through in steps of this length.
const float START_STEP = 0.1f;
// Steps beyond the sequence's own length, for rounding.
const int SPARE_START_STEPS = 5;


// The splash of the developers' key: over this many cells (at most one
// below the end), at this speed.
const int SPLASH_LEAST_CELLS = 5;
const int SPLASH_CELLS_END = 15;

// The developers' shortcut to a won level: the counters it shows.
const int DEV_WIN_SCORE = 4999;
const int DEV_WIN_MONEY = 99;

void AssertNotDragging(bool isInDragging)
{
    if (isInDragging) {
        AssertionFailed("Assertion failed", "!_isInDragging", __FILE__, __LINE__);
    }
}

bool IsDeveloperMode() { return PermanentStorage::GetGlobalBoolOrDef("temp:dev", false); }

// The window follows the wish at once when the shell runs; otherwise the
// wish waits for the next start.
void ToggleFullScreenWish()
{
    bool fullScreen = !PermanentStorage::GetLocalBoolOrDef("isFullScreen",
        PermanentStorage::GetGlobalBoolOrDef("isFullScreen", false));
    PermanentStorage::SetLocalBool("isFullScreen", fullScreen);
    Window* window = Core::appInstance != nullptr ? Core::appInstance->GetWindow() : nullptr;
    if (window == nullptr) {
        return;
    }
    if (fullScreen) {
        window->SetFullscreen();
    } else {
        window->SetWindowed();
    }
}

} // namespace

Point RifGameFieldControl::GetMouseFieldPoint() const
{
    Point mouse = GetRememberedPos();
    Point field = GetScreenPos();
    return Point(mouse.x - field.x, _sizeY * CELL_SIZE - (mouse.y - field.y));
}

void RifGameFieldControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    if (_isPaused || _isReshuffling) {
        return;
    }
    _lastPress = GetMouseFieldPoint();
    int column = _lastPress.x / CELL_SIZE;
    int row = _lastPress.y / CELL_SIZE;
    if (!event->IsMouseCaptured()) {
        AssertNotDragging(_isInDragging);
        FinishStartSequence();
        if (IsEditing()) {
            _editor->SetPressed(true);
            event->CaptureMouse();
            _isInDragging = true;
            _editor->OnClick();
            return;
        }
        if (IsCellUnderMouse()) {
            Sound::GetSoundSystem().PlaySample("item_click", GetCellPan(column), false);
            if (_isTimerRisingPending) {
                TakeFirstPress();
            }
            event->CaptureMouse();
            _dragStart = GetRememberedPos() - GetScreenPos();
            _dragPoint = _dragStart;
            _isInDragging = true;
            if (_lastPress.x > 0 && _lastPress.y > 0) {
                SelectCell(column, row);
            }
        } else if (_isTimerRisingPending) {
            _particleEffects.FinishAll();
        }
    }
    if (IsEditing()) {
        return;
    }
    if (event.IsKindOf<MouseDoubleClickEvent>() && IsCell(column, row) && _allPaints > 0) {
        const GameFieldCell& cell = _index.At(column).At(row);
        WeakPointer<RifPiece> piece = GetPiece(column, row);
        bool isBomb = cell._bonus >= BONUS_FIRE_CRACKER && cell._bonus <= BONUS_NUKE;
        if (isBomb && piece != NULL && !piece->HasMover()) {
            Detonate(column, row, cell._bonus, NO_TARGET_COLOR);
            _selection.clear();
        }
    }
}

// The first press on the board starts the level timer: the bar stands at
// its value at once, and the first level explains the move help.
void RifGameFieldControl::TakeFirstPress()
{
    if (_allPaints > 0 && ShowFirstMoveHint()) {
        _helpIdleTime = _tuning.timeBeforeHelp;
    }
    _isTimerRisingPending = false;
    _particleEffects.FinishAll();
    _timerRisingLeft = 0.0f;
    if (_levelTime > 0) {
        _timeCounter->SetProgress(_timeLeft / _levelTime);
    }
}

// The balloon "first" between the two cells of the move help, until the
// player has seen it; it never holds the help's idle time. False when it was
// not asked for.
bool RifGameFieldControl::ShowFirstMoveHint()
{
    if (PermanentStorage::GetLocalBoolOrDef("first_hint", false) || _helpIdleTime == _tuning.timeBeforeHelp ||
        _helpIdleTime == 0.0f || _helpcoord.size() != 2) {
        return false;
    }
    const Point& a = _helpcoord[0];
    const Point& b = _helpcoord[1];
    Point screen = GetScreenPos();
    int hx = screen.x + CELL_SIZE / 2 + Math::TruncateToInt(GetCellX(a.x) + GetCellX(b.x)) / 2;
    int hy = screen.y + CELL_SIZE / 2 + Math::TruncateToInt(GetCellY(a.y) + GetCellY(b.y)) / 2;
    int balloonX = GetBalloonX(hx, HINT_BALLOON_LEFT);
    if (a.x == b.x) {
        ShowHint(balloonX, HINT_BALLOON_Y, "first", hx - CELL_SIZE / 2, hy, 0.0f);
    } else {
        ShowHint(balloonX, HINT_BALLOON_Y, "first", hx, hy + CELL_SIZE / 2, -90.0f);
    }
    _hintPauseLeft = _tuning.hintPause;
    _isHintShown = false;
    return true;
}

float RifGameFieldControl::GetAppearLeft() const
{
    return _appearTimer ? Math::max(0.0f, _appearTimer->GetCountdown()) : 0.0f;
}

// A press skips the start: the frames it would take run at once. The
// number of steps is bounded by what is left of the sequence, so a start
// that cannot come (the board going away, a pause, the editor) costs
// nothing.
bool RifGameFieldControl::FinishStartSequence()
{
    if (_isLevelStarted) {
        return true;
    }
    if (IsAppearDone() && _fieldStartLeft <= 0.0f) {
        return false;
    }
    if (_levelTime == 0 || _isPaused || IsEditing()) {
        return false;
    }
    float left = Math::max(_fieldStartLeft, 0.0f) + GetAppearLeft();
    int steps = Math::TruncateToInt(left / START_STEP) + SPARE_START_STEPS;
    for (int step = 0; step < steps && !_isLevelStarted; ++step) {
        Update(START_STEP);
    }
    _particleEffects.FinishAll();
    return _isLevelStarted;
}

void RifGameFieldControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (!event->IsMouseCaptured()) {
        AssertNotDragging(_isInDragging);
        return;
    }
    if (!_isInDragging) {
        return;
    }
    event->ReleaseMouse();
    _isInDragging = false;
    if (IsEditing()) {
        _editor->SetPressed(false);
        CentreOnStartPosition();
    }
}

void RifGameFieldControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    if (_isPaused || _isReshuffling) {
        if (_isInDragging) {
            if (!(event->IsMouseCaptured() && !event->IsCaptureConfirmed())) {
                AssertionFailed("Assertion failed", "mouseEvent->IsMouseCaptured() && !mouseEvent->IsCaptureConfirmed()",
                    __FILE__, __LINE__);
            }
            _isInDragging = false;
        }
        return;
    }
    _editor->OnMouseMove(event);
    Point mouse = GetMouseFieldPoint();
    int dx = mouse.x - _lastPress.x;
    int dy = mouse.y - _lastPress.y;
    int d = GetDistance(dx, dy);
    Point target = mouse;
    if (d >= _tuning.changeCellD && _selection.size() == 1 && _isInDragging) {
        // One cell away from the press, in the drag's direction.
        target = Point(_lastPress.x + dx * CELL_SIZE / d, _lastPress.y + dy * CELL_SIZE / d);
    }
    int column = target.x / CELL_SIZE;
    int row = target.y / CELL_SIZE;
    if (IsEditing() && !event->IsMouseHandled()) {
        event->SetHandled();
    }
    if (event->IsMouseCaptured()) {
        if (_isInDragging) {
            event->ConfirmCapture();
            _dragPoint = GetRememberedPos() - GetScreenPos();
            if (IsEditing()) {
                if (_editor->IsPressed()) {
                    PaintUnderMouse();
                }
            } else if (_selection.size() == 1) {
                StartSwap(column, row);
            }
        } else if (!event->IsMouseHandled() && IsCellUnderMouse()) {
            event->SetHandled();
        }
    } else {
        AssertNotDragging(_isInDragging);
        if (!event->IsMouseHandled() && IsCellUnderMouse()) {
            event->SetHandled();
            int hoverColumn = mouse.x / CELL_SIZE;
            int hoverRow = mouse.y / CELL_SIZE;
            const GameFieldCell& cell = _index.At(hoverColumn).At(hoverRow);
            if (mouse.x > 0 && mouse.y > 0 && cell.HasPiece() && cell._bonus == BONUS_NONE) {
                SetPieceState(hoverColumn, hoverRow, PIECE_IDLE_SHINE);
            }
        }
    }
    if (event.IsKindOf<RightButtonDownEvent>()) {
        if (IsEditing() && IsDeveloperMode()) {
            EraseUnderMouse();
        } else if (_selection.size() == 1) {
            SetPieceState(_selection[0].x, _selection[0].y, PIECE_RESET);
            _selection.clear();
        }
    }
    if (event.IsKindOf<KeyDownEvent>() && IsDeveloperMode()) {
        WeakPointer<KeyDownEvent> key = event.DynamicCast<KeyDownEvent>();
        // A key that a control in front (a dialog over the field) has taken
        // is not the field's.
        if (key->IsKeyHandled() || key->GetModifiers() != KEY_MODIFIER_NONE) {
            return;
        }
        if (IsEditing()) {
            HandleEditorKey(key);
        } else if (!HandleEditorStartKey(key->GetKeyCode())) {
            HandleDeveloperKey(key->GetKeyCode());
        }
    }
}

// Test functions of the developers.
void RifGameFieldControl::HandleDeveloperKey(int key)
{
    Point mouse = GetMouseFieldPoint();
    int column = mouse.x >= 0 ? mouse.x / CELL_SIZE : -1;
    int row = mouse.y >= 0 ? mouse.y / CELL_SIZE : -1;
    bool onCell = IsCell(column, row);
    if (key == platform::vk::F1 && onCell) {
        ChangeCellBonus(column, row, BONUS_LIGHTING);
    } else if (key == platform::vk::F1 + 1 && onCell) {
        ChangeCellBonus(column, row, BONUS_BLACK_BOMB);
    } else if (key == platform::vk::F1 + 3) {
        ToggleFullScreenWish();
    } else if (key == 'C' && onCell && _index.At(column).At(row).IsChip() && _colorCount > 0) {
        GameFieldCell& cell = _index.At(column).At(row);
        cell._color = (cell._color + 1) % _colorCount;
        TakeChipLook(column, row);
        BoardChanged();
    } else if (key == 'H') {
        MessageServer::SendMessage("FieldHurryUpScreen", "template HurryUpTemplate");
        MessageServer::SendMessage("FieldHurryUpScreen", "create top instance");
    } else if (key == 'Q' && HasLevel()) {
        std::vector<FPoint> targets;
        int count = Math::random(SPLASH_LEAST_CELLS, SPLASH_CELLS_END);
        for (int i = 0; i < count; ++i) {
            targets.push_back(GetCellCenterOnScreen(Math::random(_sizeX), Math::random(_sizeY)));
        }
        std::vector<float> times;
        AddFieldEffect(HardPointer<EffectBase>(new SplashEffect(SPLASH_FACTOR, targets, times)), 2);
    } else if (key == 'R') {
        Reshuffle(true, false);
    } else if (key == 'T') {
        for (int x = 0; x < MAX_COLUMNS; ++x) {
            for (int y = 0; y < MAX_ROWS; ++y) {
                _index.At(x).At(y)._paint = PAINT_BLUE;
            }
        }
        _allPaints = 0;
        _scoreCounter.SetAll(DEV_WIN_SCORE);
        _moneyCounter.SetAll(DEV_WIN_MONEY);
        SetDisplayVariable(_scoreId, Int::ToString(_scoreCounter.GetScore()));
        SetDisplayVariable(_moneyId, _moneyPrefix + Int::ToString(_moneyCounter.GetScore()) + _moneySuffix);
    }
}

void RifGameFieldControl::ChangeCellBonus(int x, int y, int kind)
{
    GameFieldCell& cell = _index.At(x).At(y);
    cell._color = GameFieldCell::FIRST_BONUS_COLOR - 1 + kind;
    cell._bonus = kind;
    WeakPointer<RifPiece> piece = GetPiece(x, y);
    WeakPointer<RifPiece> prototype = GetBonusPrototype(kind);
    if (piece != NULL && prototype != NULL) {
        piece->SetPrototype(*prototype);
        if (kind == BONUS_LIGHTING) {
            piece->StartAnimation(0, 31, 4, 0.0f, RifPiece::FRAME_RATE);
        }
    }
    Point centre = GetCellCenter(x, y);
    AddFieldEffect(HardPointer<EffectBase>(new CreateBombEffect(centre.x, centre.y, 0.0f)), 1);
    Sound::GetSoundSystem().PlaySample("create_bonus", Sound::SoundSystemImpl::DEFAULT_PAN, false);
    BoardChanged();
}
