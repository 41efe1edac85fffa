// The field's frame: the start of a level, play, the level timer, the win
// with its money and the time out.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "app/ControllerManager.h"
#include "app/ScriptMap.h"
#include "controls/EffectBase.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "gamefield/GameTimeCounter.h"
#include "storage/PermanentStorage.h"

namespace {

const float LONGEST_FRAME = 0.1f;
// Where the ready-go effect plays on the screen.
const float READY_GO_X = 400.0f;
const float READY_GO_Y = 300.0f;
const float STABLE_TIME = 0.1f;
const float HURRY_UP_SHARE = 0.2f;
const float RESULT_DELAY = 0.1f;
const float RESULT_LIFE = 1.9f;
// The last few painted cells glow in a wave: 2 s of glow every 6 s.
const float FEW_PIECES_LIFE = 2.0f;
const float FEW_PIECES_PAUSE = 4.0f;
const float FEW_PIECES_FIRST = 2.0f;
// A hint balloon's open pauses the field; its glow stops half-way until the
// balloon closes.
const float HINT_FLARE_HALF = 0.5f;

} // namespace

void RifGameFieldControl::Update(float dt)
{
    if (!UpdateRestart(dt)) {
        return;
    }
    if (_resultTimer) {
        _resultTimer->Update(dt);
    }
    dt = Math::min(dt, LONGEST_FRAME);
    dt = SlowDown(dt);
    _wasMoving = StaticArray2D<bool, MAX_COLUMNS, MAX_ROWS>{};
    if (_hintFlare && !(_isPaused && _hintFlare->GetFlareProgress() >= HINT_FLARE_HALF)) {
        _hintFlare->Update(dt);
        if (_hintFlare->IsDone()) {
            _hintFlare = nullptr;
        }
    }
    UpdateHelpIdleTime(dt);
    if (_isPaused || IsEditing()) {
        return;
    }
    _hintPauseLeft -= dt;
    _delayedMessages.Update(dt);
    if (!UpdateStart(dt)) {
        return;
    }
    UpdateFieldEffects(dt);
    if (!UpdateAppear(dt)) {
        return;
    }
    Play(dt);
    if (_allPaints == 0) {
        CompleteLevel();
    }
    if (_allPaints == -1 && _stableTime > STABLE_TIME && _levelTime > 0) {
        WinLevel();
    }
    UpdateFewPiecesFlare(dt);
    if (_allPaints > 0) {
        if (_isReshuffling || _levelTime <= 0 || _isTimerRisingPending) {
            return;
        }
        RunLevelTimer(dt);
        if (_timeCounter->GetProgress() == 0.0f && _levelTime > 0) {
            LoseLevel();
        }
    }
    _glintTimer->Update(dt);
    UpdateDisplays(dt);
    UpdateSweep(dt);
}

// False while a restart fades the field out; the level is loaded afresh
// when the fade has run.
bool RifGameFieldControl::UpdateRestart(float dt)
{
    if (!_restartTimer) {
        return true;
    }
    _restartTimer->Update(dt);
    if (!_restartTimer->IsDone()) {
        UpdateFieldEffects(dt);
        return false;
    }
    _timeCounter->SetProgress(0.0f);
    _restartTimer = nullptr;
    _fieldStartLeft = _fieldStartTime;
    _readyGoLeft = _readyGoTime;
    _readyGoFade = _readyGoTime;
    _timerRisingLeft = 0.0f;
    _fieldEffects.reset(new EffectCollection());
    for (EffectList* list : {&_particleEffects, &_topParticleEffects}) {
        list->ResumeAll();
        list->FinishAll();
    }
    _appearTimer->Update(0.001f);
    // The particle observer among the controllers deletes the finished
    // effects now.
    Core::controllerManager.Update(0.0f);
    LoadLevel(_levelName);
    Sound::GetSoundSystem().StopSample("level_start");
    Sound::GetSoundSystem().StopSample("timer_rising");
    return true;
}

// The hidden slow motion: a tenth of the speed a quarter into its time.
float RifGameFieldControl::SlowDown(float dt)
{
    if (!_slowMotionFlare) {
        return dt;
    }
    _slowMotionFlare->Update(dt);
    dt *= Math::max(0.0f, _slowMotionCurve.GetValue(_slowMotionFlare->GetFlareProgress()));
    if (_slowMotionFlare->IsDone()) {
        _slowMotionFlare = nullptr;
    }
    return dt;
}

void RifGameFieldControl::UpdateHelpIdleTime(float dt)
{
    if (!IsAppearDone() || (_isPaused && !IsHintShowing())) {
        return;
    }
    if (_helpIdleTime < 0.0f && _helpIdleTime + dt >= 0.0f) {
        _isHelpShown = false;
    }
    if (!_isHintShown) {
        _helpIdleTime += dt;
        _totalIdleTime += dt;
    }
}

// The ready-go countdown, the timer rising and the delay before the board
// appears; false while that delay runs.
bool RifGameFieldControl::UpdateStart(float dt)
{
    if (_readyGoLeft > 0.0f) {
        _readyGoLeft -= dt;
        if (_readyGoLeft <= 0.0f) {
            AddParticleEffect("BrimoraStartLevel", READY_GO_X, READY_GO_Y);
            _timerRisingLeft = TIMER_RISING_TIME;
            Sound::GetSoundSystem().PlaySample("level_start");
            Sound::GetSoundSystem().PlaySample("timer_rising");
        }
    }
    if (_readyGoFade > 0.0f) {
        _readyGoFade -= _readyGoTime * dt;
    }
    if (_timerRisingLeft > 0.0f && _isTimerRisingPending) {
        _timerRisingLeft = Math::max(0.0f, _timerRisingLeft - dt);
        if (_levelTime > 0) {
            _timeCounter->SetProgress((1.0f - _timerRisingLeft / TIMER_RISING_TIME) * _timeLeft / _levelTime);
        }
    } else if (_timerRisingLeft > 0.0f) {
        _timerRisingLeft = 0.0f;
        if (_levelTime > 0) {
            _timeCounter->SetProgress(_timeLeft / _levelTime);
        }
    }
    if (_fieldStartLeft > 0.0f) {
        _fieldStartLeft -= dt;
        if (_fieldStartLeft <= 0.0f) {
            Sound::GetSoundSystem().PlaySample("field_appear");
        }
        return false;
    }
    return true;
}

// False while the board grows in (or shrinks away after the level).
bool RifGameFieldControl::UpdateAppear(float dt)
{
    _appearTimer->Update(dt);
    if (_appearTimer->IsFlaring()) {
        float growth = (_levelTime == 0 ? -_appearRate : _appearRate) * dt;
        for (int x = 0; x < MAX_COLUMNS; ++x) {
            for (int y = 0; y < MAX_ROWS; ++y) {
                _appearState.At(x).At(y) += growth;
            }
        }
        return false;
    }
    if (_appearTimer->GetFlareProgress() == 1.0f && _appearTimer->IsDone()) {
        _isLevelStarted = _levelTime != 0;
    }
    return true;
}

void RifGameFieldControl::StartDisappear()
{
    _appearTimer = HardPointer<FlarePosition>(new FlarePosition(_appearTimer->GetFlareLife(), true, 0.0f, 0.0f, 0.0f));
}

// The glow over the last few painted cells, from level 2 on.
void RifGameFieldControl::UpdateFewPiecesFlare(float dt)
{
    if (_isLevelStarted && _fewPiecesFlare) {
        _fewPiecesFlare->Update(dt);
    } else if (_allPaints <= _tuning.tooLittlePieces && !_fewPiecesFlare && _levelNumber->Get() != 1) {
        _fewPiecesFlare = HardPointer<FlarePosition>(
            new FlarePosition(FEW_PIECES_LIFE, false, FEW_PIECES_PAUSE, FEW_PIECES_PAUSE, FEW_PIECES_FIRST));
    }
}

// Pieces, mechanics and landings of one frame of play.
void RifGameFieldControl::Play(float dt)
{
    bool anyIdle = false;
    bool anyMoving = false;
    UpdatePieces(dt, anyIdle, anyMoving);
    if (anyMoving) {
        _stableTime = 0.0f;
    } else {
        _stableTime += dt;
        if (_stableTime > STABLE_TIME && _allPaints > 0 && _levelNumber->Get() == 1) {
            ShowClearHint();
        }
    }
    bool exploding = _timeCounter->GetProgress() > 0.0f && UpdateExplosions(dt);
    if (anyIdle) {
        ResolveFrame(exploding);
    } else if (!anyMoving && HasFedEmptyCell()) {
        // A board that starts with holes (a level of preset chips) begins
        // to fill: later passes follow as its pieces land.
        Settle();
    }
    LandPieces();
}

void RifGameFieldControl::UpdatePieces(float dt, bool& anyIdle, bool& anyMoving)
{
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            GameFieldCell& cell = _index.At(x).At(y);
            WeakPointer<RifPiece> piece = GetPiece(x, y);
            if (cell._color == GameFieldCell::NO_CELL || piece == NULL) {
                continue;
            }
            cell._speed = piece->GetFallSpeed();
            _wasMoving.At(x).At(y) = piece->HasMover();
            if (!piece->Update(dt)) {
                anyIdle = true;
            }
            if (piece->HasMover()) {
                anyMoving = true;
            }
            cell._idleTime -= dt;
        }
    }
}

bool RifGameFieldControl::IsAnyPieceMoving() const
{
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            WeakPointer<RifPiece> piece = GetPiece(x, y);
            if (IsCell(x, y) && piece != NULL && piece->HasMover()) {
                return true;
            }
        }
    }
    return false;
}

// A frame in which some mover finished: the player's swap, matches,
// falling, the lightning and the move search.
void RifGameFieldControl::ResolveFrame(bool exploding)
{
    bool pairResolved = false;
    bool matched = false;
    bool exploded = false;
    bool swappedBack = false;
    if (IsSwapArrived()) {
        ResolveSwap(matched, exploded, swappedBack);
        pairResolved = true;
    } else if (!IsAnyPieceMoving() && _isLightningArmed && _allPaints > 0) {
        PlaceLightning();
    }
    if (HasFedEmptyCell()) {
        Settle();
    }
    if (!pairResolved) {
        matched = ProcessMatches();
    }
    if (matched || exploding || exploded) {
        Settle();
    }
    if (!IsAnyPieceMoving() && !_hasMovesCached && !_isReshuffleAnnounced) {
        _hasMovesCached = HasMove();
        if (!_hasMovesCached && !swappedBack && !exploded && _allPaints > 0 && !HasFedEmptyCell() &&
            _timeCounter->GetProgress() > 0.0f) {
            Reshuffle(true, false);
        }
        _helpIdleTime = _isHelpShown ? -_helpFadeTime : 0.0f;
        _isHelpShown = false;
    }
}

bool RifGameFieldControl::IsSwapArrived() const
{
    if (_selection.size() != 2) {
        return false;
    }
    for (const Point& cell : _selection) {
        WeakPointer<RifPiece> piece = GetPiece(cell.x, cell.y);
        if (piece != NULL && piece->HasMover()) {
            return false;
        }
    }
    return true;
}

// A bonus in the pair goes off (a lightning takes the other piece's colour,
// or lets the other bonus go off first); otherwise the swap stays only when
// it made a run.
void RifGameFieldControl::ResolveSwap(bool& matched, bool& exploded, bool& swappedBack)
{
    Point p0 = _selection[0];
    Point p1 = _selection[1];
    if (_index.At(p0.x).At(p0.y)._bonus == BONUS_NONE && _index.At(p1.x).At(p1.y)._bonus != BONUS_NONE) {
        std::swap(p0, p1);
    }
    GameFieldCell& bonusCell = _index.At(p0.x).At(p0.y);
    GameFieldCell& other = _index.At(p1.x).At(p1.y);
    if (bonusCell._bonus != BONUS_NONE) {
        int target = NO_TARGET_COLOR;
        if (bonusCell._bonus == BONUS_LIGHTING) {
            if (other._bonus == BONUS_NONE) {
                target = other._color;
            } else {
                Detonate(p1.x, p1.y, other._bonus, NO_TARGET_COLOR);
            }
        }
        Detonate(p0.x, p0.y, bonusCell._bonus, target);
        exploded = true;
    }
    matched = ProcessMatches();
    if (matched && _swapMatched) {
        _helpIdleTime = _isHelpShown ? -_helpFadeTime : 0.0f;
        _isHelpShown = false;
        Sound::GetSoundSystem().PlaySample("item_success");
        Settle();
        _swapMatched = false;
    } else if (!exploded) {
        SwapBack(_selection[0].x, _selection[0].y, _selection[1].x, _selection[1].y);
        swappedBack = true;
    }
    _selection.clear();
}

// A piece that has come down on a cell that holds it hops.
void RifGameFieldControl::LandPieces()
{
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            WeakPointer<RifPiece> piece = GetPiece(x, y);
            if (!IsCell(x, y) || piece == NULL || piece->HasMover() || !_wasMoving.At(x).At(y) ||
                _index.At(x).At(y)._speed <= RifPiece::GetPieceSpeed()) {
                continue;
            }
            WeakPointer<RifPiece> below = GetPiece(x, y + 1);
            bool held = !IsCell(x, y + 1) ||
                        (_index.At(x).At(y + 1)._color != GameFieldCell::EMPTY_CELL && !(below != NULL && below->HasMover()));
            if (held) {
                SetPieceState(x, y, PIECE_LANDING);
                Sound::GetSoundSystem().PlaySample("item_fall");
            }
        }
    }
}

void RifGameFieldControl::RunLevelTimer(float dt)
{
    if (!PermanentStorage::GetLocalBoolOrDef("Relaxed game mode", false)) {
        _timeLeft -= dt / _timeMultiplier->GetFactor();
    }
    _timeCounter->SetProgress(Math::max(0.0f, _timeLeft) / _levelTime);
    _timeCounter->Update(dt);
    if (_timeLeft / _levelTime < HURRY_UP_SHARE) {
        _timeCounter->SetShining(true);
        if (!_isHurryUpShown) {
            Sound::GetSoundSystem().PlaySample("time_is_out");
            MessageServer::SendMessage("FieldHurryUpScreen", "template HurryUpTemplate");
            MessageServer::SendMessage("FieldHurryUpScreen", "create top instance");
            _isHurryUpShown = true;
        }
    }
}

// The last painted cell is gone: the result screen opens and the lap bonus
// rolls into the money; the booking waits for the board to rest.
void RifGameFieldControl::CompleteLevel()
{
    MessageServer::SendMessage("FieldHurryUpScreen", "clear children list");
    MessageServer::SendMessage("Statistics modal dialog", "instantiate RifFieldStatisticTemplate");
    float lap = static_cast<float>(PermanentStorage::GetLocalIntOrDef("Lap Number", 0));
    _moneyCounter.Add(Math::round(GetScore("krugMoneyAddon") * lap));
    _allPaints = -1;
}

void RifGameFieldControl::WinLevel()
{
    BookLevelMoney();
    Sound::GetSoundSystem().PlaySample("field_hide");
    _levelTime = 0;
    StartDisappear();
    _timeMultiplier->Adjust(*_timeCounter);
    _timeCounter->SwitchShineOff();
    PermanentStorage::SetLocalInt("LevelNumber", PermanentStorage::GetLocalIntOrDef("LevelNumber", 1) + 1);
    MessageServer::SendMessage("RifFieldStatistic", "continue");
    _resultTimer = HardPointer<FlarePosition>(new FlarePosition(RESULT_LIFE, true, 0.0f, 0.0f, RESULT_DELAY));
}

// The time is up with painted cells left: the attempt's money and score
// are lost and the board goes away behind the "TimeIsUp" dialog.
void RifGameFieldControl::LoseLevel()
{
    Sound::GetSoundSystem().PlaySample("time_out");
    PermanentStorage::SetLocalInt("levelMoney", 0);
    PermanentStorage::SetLocalInt("levelScore", 0);
    ScriptMap::CallLuaFunctionTexts("OkDialog", "Game field modal dialog", "220", "TimeIsUp", FIELD_RECEIVER_NAME,
        "Lose money ok");
    PermanentStorage::SetLocalInt("Levels lost", PermanentStorage::GetLocalIntOrDef("Levels lost", 0) + 1);
    _levelTime = 0;
    _isAttemptLost = true;
    StartDisappear();
    _timeCounter->SwitchShineOff();
}

void RifGameFieldControl::UpdateDisplays(float dt)
{
    if (_scoreCounter.Update(dt)) {
        SetDisplayVariable(_scoreId, Int::ToString(_scoreCounter.GetScore()));
    }
    if (_moneyCounter.Update(3.0f * dt)) {
        SetDisplayVariable(_moneyId, _moneyPrefix + Int::ToString(_moneyCounter.GetScore()) + _moneySuffix);
    }
}

void RifGameFieldControl::UpdateFieldEffects(float dt) { _fieldEffects->Update(dt); }

ParticleEffect* RifGameFieldControl::AddParticleEffect(const std::string& name, float x, float y)
{
    ParticleEffect* effect = _particleEffects.AddEffect(name);
    effect->_x = x;
    effect->_y = y;
    effect->Restart();
    return effect;
}
