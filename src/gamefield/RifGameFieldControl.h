#pragma once

#include "Utilites/DynamicArray2D.h"
#include "Utilites/ParamSpline.h"
#include "Utilites/Point.h"
#include "Utilites/StaticArray2D.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/EffectBase.h"
#include "controls/FlarePosition.h"
#include "controls/MessageReceiver.h"
#include "controls/MousePosRememberer.h"
#include "controls/ParticleEffect.h"
#include "gamefield/BackgroundDecor.h"
#include "gamefield/FieldEditor.h"
#include "gamefield/FieldHintMessage.h"
#include "gamefield/GameFieldCell.h"
#include "gamefield/LevelFile.h"
#include "gamefield/BoardChip.h"
#include "gamefield/ScoreCounter.h"
#include "gamefield/TimeMultiplier.h"
#include "render/Texture.h"
#include "storage/PlayerChangeListener.h"
#include "widgets/DelayedMessageList.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class AnimationService;
class GameTimeCounter;
class KeyDownEvent;
class XmlDocumentRead;
class XmlElement;

// The match-3 board of the game screen ("GameField" among the UI files'
// controls): the cells of the level being played with their colours, locks,
// paint and bonuses, one visual piece per cell, the level's tuning, timers
// and counters, and the mechanics that fill, swap and reshuffle the board.
//
// Board coordinates: column x grows to the right, row y grows downwards
// (row 0 is the top row). Field coordinates: origin at the board's lower-left
// corner, y upwards, cells of CELL_SIZE units; the field's screen position is
// that corner.
class RifGameFieldControl : public Control, public MousePosRememberer, public MessageReceiver, public FieldHintMessage {
public:
    static constexpr int MAX_COLUMNS = 17;
    static constexpr int MAX_ROWS = 13;
    static constexpr int CELL_SIZE = 38;
    static constexpr int PIECE_SIZE = RifPiece::PIECE_SIZE;
    // Chip kinds "0" .. "9" and "A" .. "H" of the chip sets.
    static constexpr int CHIP_KINDS = 18;
    static constexpr int BONUS_KINDS = 5;
    // The field's receiver name: scripts, the reminder and the field itself
    // send it messages.
    static const char* const FIELD_RECEIVER_NAME;
    // The reminder control that times the reshuffle.
    static const char* const REMINDER_NAME;

    RifGameFieldControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~RifGameFieldControl() override;

    // --- Control ---------------------------------------------------------
    // A press selects a piece and starts a drag, a drag or a press on a
    // neighbour swaps, a double press sets off a bomb, a right press drops
    // the selection, hovering shines; developer keys with "temp:dev".
    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    // The frame around the board, the cells, glows, decor, pieces, locks,
    // the move help, the effects, the timer and the result darkening.
    void Draw() override;
    // One frame of the level: its start, play, the timer, the win and the
    // time out.
    void Update(float dt) override;

    // --- Messages to "GameField" -----------------------------------------------
    void AcceptMessage(const std::string& message) override;

    // --- Player profile --------------------------------------------------
    // Called around every change of the active player and every storage
    // commit (the field listens through a member: its bases already hold
    // the object model's base once each).
    void BeforePlayerChange();
    // Loads the level of the active player.
    void AfterPlayerChange();
    // A level is being played: its board goes into the profile.
    bool IsLevelInProgress() const;

    // --- Input and drawing ------------------------------------------------
    // The mouse in field coordinates: x from the board's left edge, y from
    // its top edge downwards.
    Point GetMouseFieldPoint() const;
    // The frame tile kind at corner (i, j) (0 none, 1 one tile, 2 two tiles,
    // 4 a tall tile) and its sheet column and row.
    int GetCornerTile(int i, int j, int& tx, int& ty) const;
    void DrawBackgroundDecor();
    void DrawLocks(int x, int y, int px, int py);
    void DrawMoveHelp(int x, int y);
    bool IsInDragging() const { return _isInDragging; }
    // Plays the start sequence through at once; false when it cannot end
    // (the level is over, the field paused or edited).
    bool FinishStartSequence();

    // --- Geometry ----------------------------------------------------------
    // The lower-left corner of a resting piece in field coordinates.
    float GetCellX(int column) const;
    float GetCellY(int row) const;
    // Inside the level's board and part of it.
    bool IsCell(int column, int row) const;
    static int GetDistance(int dx, int dy);
    // The stereo pan (-100 left .. 100 right) of sounds of the column.
    int GetCellPan(int column) const;

    // --- The board -----------------------------------------------------
    int GetSizeX() const { return _sizeX; }
    int GetSizeY() const { return _sizeY; }
    int GetColorCount() const { return _colorCount; }
    // A position of the 17 x 13 board; one outside is a failed check.
    GameFieldCell& GetCell(int column, int row);
    const GameFieldCell& GetCell(int column, int row) const;
    // The piece of a position of the level's board, or null.
    WeakPointer<RifPiece> GetPiece(int column, int row) const;

    // A new piece in the cell with the locks and paint; with randomColor a
    // colour that completes no run of three with the two cells above or the
    // two to the left (any colour when every colour would), else the colour.
    void CreatePiece(int column, int row, int locks, int paint, bool randomColor, int color);
    // The cell's paint set anew, with the level's counts of painted cells
    // (those the level is won by) kept.
    void RepaintCell(int column, int row, int paint);
    // The cell as its profile element "Cell", and back.
    HardPointer<XmlElement> SaveCell(int column, int row) const;
    void LoadCell(int column, int row, const WeakPointer<XmlElement>& element);

    // --- Swaps and cell queries ---------------------------------------------
    bool SelectCell(int x, int y);
    void StartSwap(int x, int y);
    // Exchanges the pieces, colours, bonuses, hide and idle times; locks,
    // paint, born marks and speeds stay with the cells.
    void SwapCells(int x0, int y0, int x1, int y1);
    void SwapBack(int x0, int y0, int x1, int y1);
    bool IsCellUnderMouse() const;
    // For the settle pass: FIXED, MAY_FALL, BORN_EMPTY or HOLE.
    int ClassifyCell(int x, int y) const;
    static constexpr int HOLE = -1;
    static constexpr int MAY_FALL = -3;
    static constexpr int FIXED = -4;
    static constexpr int BORN_EMPTY = -5;
    // Whether falling pieces can reach the cell (marks _isReachable).
    bool CanBeRefilled(int x, int y);
    // Whether born cells lie above the cell, locks aside (marks _isFed).
    bool IsFedFromAbove(int x, int y);
    bool HasFedEmptyCell() const;
    // A cell is born when nothing above it can feed it.
    void RecomputeBornCells();

    // --- Falling and refilling ----------------------------------------------
    // Moves pieces down into the holes, one cell each, creates pieces in
    // empty born cells and lets pieces slide into holes nothing can fall into
    // straight; every moved piece gets a mover to its new cell.
    void Settle();

    // --- Piece motion ---------------------------------------------------------
    enum PieceState { PIECE_RESET = 0, PIECE_IDLE_SHINE = 1, PIECE_SELECTED = 2, PIECE_LANDING = 3, PIECE_SWAP = 4 };
    void SetPieceState(int x, int y, int state);
    void DrawCellPiece(int x, int y, int screenX, int screenY);
    // The shine that sweeps over the board now and then.
    void UpdateSweep(float dt);
    // The appear delays of the cells: the board comes into view in a wave
    // from a random cell.
    void StartAppearWave();

    // --- Move search and reshuffle ----------------------------------------
    bool HasMove();
    void Reshuffle(bool announce, bool quiet);
    // The cells were changed other than by the settle pass (the editor): a
    // move must be looked for again.
    void BoardChanged();
    // The last reshuffle found no colouring with a move.
    bool HasNoPossibleMove() const { return _hasNoPossibleMove; }

    // --- Matching, clearing and bonuses --------------------------------------
    // One pass over the board: every group of three or more chips of one
    // colour in a row or column (crossing runs join) is scored and cleared,
    // a group of five or more leaves a bonus. True when a run was found, even
    // one left for later because a piece of it still moves.
    bool ProcessMatches();
    using ScoreGroup = std::vector<Point>;
    using TakenMask = StaticArray2D<bool, MAX_COLUMNS, MAX_ROWS>;
    bool CollectGroup(int x, int y, int color, TakenMask& mask, ScoreGroup& group) const;
    bool CollectColumnRun(int x, int y, int color, TakenMask& mask, ScoreGroup& group) const;
    bool CollectRowRun(int x, int y, int color, TakenMask& mask, ScoreGroup& group) const;
    // A hit on the cell: a lock loses a level, paint pays and loses a level,
    // a piece hides, scores the key and sets off its bonus. pieceHidden: the
    // lightning already hid the piece.
    void ClearCell(int x, int y, const std::string& key, bool pieceHidden);
    // Sets off the bonus at (x, y); color is a lightning's target colour, -2
    // for none.
    void Detonate(int x, int y, int kind, int color);
    static constexpr int NO_TARGET_COLOR = -2;
    // Grows the running blast waves; true when a cell was cleared.
    bool UpdateExplosions(float dt);
    // The screen centre of the first resting bonus of that name.
    bool FindBonusPosition(const std::string& name, Point& out) const;
    // Turns a random free cell into a lightning; false (and the lightning
    // stays armed) when no cell qualifies.
    bool PlaceLightning();
    struct Explosion {
        int column;
        int row;
        float radius;
        int kind;
        std::vector<Point> reached;
    };
    const std::vector<Explosion>& GetExplosions() const { return _explosions; }
    const EffectCollection& GetFieldEffects() const { return *_fieldEffects; }
    static float GetBlastRadius(int kind);
    static const char* GetBonusScoreKey(int kind);
    bool IsLightningArmed() const { return _isLightningArmed; }
    void ArmLightning() { _isLightningArmed = true; }
    int GetLightningCount() const { return _lightningCount; }
    float GetPiecePoints() const { return _piecePoints; }
    float GetLockPoints() const { return _lockPoints; }
    const ScoreCounter& GetScoreCounter() const { return _scoreCounter; }
    const ScoreCounter& GetMoneyCounter() const { return _moneyCounter; }
    bool IsSwapMatched() const { return _swapMatched; }
    // The player name that slows the field down after a big match; empty
    // (nobody) unless a build or a test sets it.
    static std::string& SlowMotionPlayerName();

    // --- The frame's state ------------------------------------------------------
    bool IsPaused() const { return _isPaused; }
    bool IsHintShown() const { return _isHintShown; }
    bool IsRestartPending() const { return _restartTimer != NULL; }
    // The board grows in (or shrinks away once the level is over).
    bool IsAppearFlaring() const { return _appearTimer != NULL && _appearTimer->IsFlaring(); }
    bool IsAppearDone() const { return _appearTimer == NULL || _appearTimer->IsDone(); }
    bool IsHurryUpShown() const { return _isHurryUpShown; }
    // The time ran out in this attempt (until the next level load).
    bool IsAttemptLost() const { return _isAttemptLost; }
    bool HasResultTimer() const { return _resultTimer != NULL; }

    // The field's timers, null while not running: the fade of a pending
    // restart, the board's appear (and disappear), the recurring glint of
    // the painted cells, the glow over the last few painted cells, the
    // hidden slow motion, the glow under a hint and the darkening behind the
    // result screen.
    WeakPointer<FlarePosition> GetRestartTimer() const { return _restartTimer; }
    WeakPointer<FlarePosition> GetAppearTimer() const { return _appearTimer; }
    WeakPointer<FlarePosition> GetGlintTimer() const { return _glintTimer; }
    WeakPointer<FlarePosition> GetFewPiecesFlare() const { return _fewPiecesFlare; }
    WeakPointer<FlarePosition> GetSlowMotionFlare() const { return _slowMotionFlare; }
    WeakPointer<FlarePosition> GetHintFlare() const { return _hintFlare; }
    WeakPointer<FlarePosition> GetResultTimer() const { return _resultTimer; }

    // The field's particle effects: those of the board (the start, the
    // bombs, the reshuffle), which a hint balloon leaves running, and a
    // second list drawn over everything, which every pause freezes.
    EffectList& GetParticleEffects() { return _particleEffects; }
    EffectList& GetTopParticleEffects() { return _topParticleEffects; }
    // The board's particle effects at the screen point, started.
    ParticleEffect* AddParticleEffect(const std::string& name, float x, float y);
    float GetStableTime() const { return _stableTime; }
    float GetHintPauseLeft() const { return _hintPauseLeft; }
    float GetHelpIdleTime() const { return _helpIdleTime; }
    Point GetHintPosition() const { return _hintPosition; }
    bool IsTimerRisingPending() const { return _isTimerRisingPending; }
    // The player's first press on the board ends the wait for it.
    void EndTimerRising() { _isTimerRisingPending = false; }
    bool IsAnyPieceMoving() const;

    // --- Level money ----------------------------------------------------------
    // The cup bonus of the active player's tanks.
    int GetCupBonus();
    // The money per silver and golden cell with the lap's money shared in.
    struct PaintRates {
        float silver = 0.0f;
        float golden = 0.0f;
    };
    static PaintRates SharePaintMoney(int silverCount, float silverRate, int goldenCount, float goldenRate, int lap,
        float lapAddon);
    static int ComputeLevelMoney(int cupBonus, int scoreBonus, float scoreRate, int timeLeft, float timeRate,
        int counterMoney);
    // Money of a count at a rate: the product rounded up to whole money.
    static int Money(int count, float rate);
    // Books the won level into the player's variables and "Money".
    void BookLevelMoney();
    // Appends the won level's line to the player's statistics file when
    // "betaLog" is on.
    void WriteLevelStatistics();
    static std::string GetLocalDateTimeText();
    static std::string FormatDateTime(int day, int month, int year, int hour, int minute, int second);
    // The statistics file of the active player.
    static std::string GetStatisticsFileName();

    // --- Levels -----------------------------------------------------------------
    void SelectLevel(const std::string& name, bool force);
    // Always true; name receives the first level's id when it is empty.
    bool LoadLevel(std::string& name);
    void LoadChipSets();
    std::string GetNextLevelName(const std::string& name);
    void ListLevelIds(std::vector<std::string>& out);
    void DeleteLevel(const std::string& name);
    void SaveLevel(bool askOverwrite);

    // --- Background decor --------------------------------------------------
    Point ReadScopeOffset(const WeakPointer<XmlElement>& xe);
    void BuildBackgroundDecor();
    const std::vector<BackgroundDecor>& GetBackgroundDecor() const { return _backgroundDecor; }

    // --- State read by the screen and the other parts of the field -----------
    const std::string& GetLevelName() const { return _levelName; }
    int GetLevelTime() const { return _levelTime; }
    float GetTimeLeft() const { return _timeLeft; }
    bool IsLevelStarted() const { return _isLevelStarted; }
    bool HasLevel() const { return _sizeX > 0 && _sizeY > 0; }
    int GetAllPaints() const { return _allPaints; }
    int GetSilverTotal() const { return _silverTotal; }
    int GetGoldenTotal() const { return _goldenTotal; }
    float GetScore(const std::string& key) const;
    const std::vector<int>& GetChipKinds() const { return _chipKinds; }
    const std::vector<std::string>& GetChipSets() const { return _chipSets; }
    const std::vector<Point>& GetHelpCoord() const { return _helpcoord; }
    const std::vector<Point>& GetSelection() const { return _selection; }
    bool HasMovesCached() const { return _hasMovesCached; }
    bool IsReshuffling() const { return _isReshuffling; }
    int GetReshuffleCount() const { return _reshuffleCount; }
    WeakPointer<GameTimeCounter> GetTimeCounter() const;
    WeakPointer<FieldEditor> GetEditor() const;
    bool IsEditing() const;
    TimeMultiplier& GetTimeMultiplier() { return *_timeMultiplier; }
    float GetAppearState(int x, int y) const { return _appearState.At(x).At(y); }
    float GetAppearRate() const { return _appearRate; }
    int GetSweepDiagonal() const { return _sweepDiagonal; }
    WeakPointer<RifPiece> GetChipPrototype(int kind) const;
    WeakPointer<RifPiece> GetBonusPrototype(int kind) const;
    Point GetStartPosition() const { return _startPosition; }
    Point GetScopeOffset() const { return _scopeOffset; }

    // Messages the field sends later (hints, the game panel's mode, the
    // lightning's cells), sent by the update cycle.
    const DelayedMessageList& GetDelayedMessages() const { return _delayedMessages; }

    // Tuning read from "ini.xml".
    struct Tuning {
        float hintPause = 1.0f;
        float hideTime = 0.3f;
        float deltaSpeed = 50.0f;
        float soft = 0.15f;
        float exchangeTime = 0.2f;
        float changeCellD = 8.0f;
        float timeBeforeHelp = 9.0f;
        float oneExploidTime = 0.1f;
        int toLightningEnough = 10;
        int cycleLevel = 33;
        int tooLittlePieces = 10;
    };
    const Tuning& GetTuning() const { return _tuning; }

private:
    // Where a hint balloon over the board stands: its height, and the least
    // x of one on the left of its arrow.
    static constexpr int HINT_BALLOON_Y = 300;
    static constexpr int HINT_BALLOON_LEFT = 400;
    // A clearing on the first levels asks for the three-in-a-row hint this
    // many seconds later.
    static constexpr float THREE_HINT_DELAY = 1.0f;
    // The strength of the water splash after a blast or a long chain.
    static constexpr float SPLASH_FACTOR = 0.4f;
    // The bonus kinds 1 .. BONUS_KINDS by name, as hints and scripts call them.
    static constexpr const char* BONUS_NAMES[BONUS_KINDS] = {"fire_cracker", "black_bomb", "dynamit", "nuke",
        "lighting"};
    // Per player: whether a black bomb was made in the level being played (0)
    // or in a completed one (1); -1 never.
    static constexpr const char* BLACK_BOMB_MADE = "haveBlackBombLastLevelDone";
    // A bonus's hint comes this many seconds after the bonus.
    static constexpr float BONUS_HINT_DELAY = 0.65f;
    // The level timer rises into view over this many seconds.
    static constexpr float TIMER_RISING_TIME = 1.2f;

    // Construction.
    void ReadChildren(const WeakPointer<XmlElement>& xe);
    void ReadLockPieces(const WeakPointer<XmlElement>& xe);
    void ReadGameplayCost();
    void ReadIni();
    void LookUpTextures();
    void BuildPrototypes();
    void ResetBoard();

    // Pieces.
    void SetPiece(int column, int row, HardPointer<RifPiece> piece);
    int DrawRandomColor(int column, int row) const;
    bool CompletesRun(int column, int row, int color) const;
    void TakeChipLook(int column, int row);
    void RestingCellValues(GameFieldCell& cell) const;

    // Feeding searches: 0 unknown, 1 yes, -1 no for each cell.
    using Known = StaticArray2D<signed char, MAX_COLUMNS, MAX_ROWS>;
    bool ReachedFromBirth(int x, int y, bool locksBlock, Known& known);
    bool CanTakePiece(int x, int y) const;

    // Settling.
    bool SettleStraight(StaticArray2D<bool, MAX_COLUMNS, MAX_ROWS>& blocked);
    bool SettleDiagonal(const StaticArray2D<bool, MAX_COLUMNS, MAX_ROWS>& blocked);
    void FallInto(int x, int top, int scanRow, StaticArray2D<bool, MAX_COLUMNS, MAX_ROWS>& blocked);
    void MoveBetweenCells(int x, int y, int fromX, int fromY, int toX, int toY, float duration, int mode);

    // Moves.
    int CountRun(int x, int y, int color, int dx, int dy) const;
    bool MakesRunAt(int x, int y) const;
    bool Recolour(int attempts);
    void ShowReshuffle(const std::vector<HardPointer<AnimationService>>& oldLooks);

    // Levels.
    bool FindLevel(std::string& name);
    bool FindFirstLevelInstead(std::string& name);
    void RefuseLevel(const std::string& problem);
    int ScriptLevelTime(int fileTime);
    void SetDisplayVariable(const std::string& name, const std::string& value);
    void ResetLevelState();
    bool HoldLevel(std::string& name, LevelFile::Shape& shape, std::string& problem);
    void StartLevelTime(int fileTime);
    bool TakeChipSet(const LevelFile::Shape& shape, std::string& chips, std::string& problem);
    void TakeChipSetFromBag(const std::string& chips);
    WeakPointer<XmlElement> ChipSetBag() const;
    void BuildChipPrototypes(const std::string& chips);
    int DecodeBoard(const LevelFile::Shape& shape);
    void DecodeCell(int x, int y, char code, int& largestLocks);
    void ApplyPreset(int x, int y, int color);
    void FinishLevelLoad(int largestLocks, int levelNumber);
    void QueueFirstPlayHints(int largestLocks);
    void CenterBoard();
    void RecomputeFeedingMarks();
    void WriteLevel(const HardPointer<XmlDocumentRead>& document, const WeakPointer<XmlElement>& existing);
    // False, after the message box, when the file could not be written.
    bool WriteLevelFile(const HardPointer<XmlDocumentRead>& document);
    void QueueMessage(const std::string& receiver, const std::string& message, float delay,
        bool onlyIfRegistered = false);

    // Reshuffle show and field effects.
    void AddFieldEffect(HardPointer<EffectBase> effect, int layer);
    FPoint GetCellCenterOnScreen(int x, int y) const;

    // Matching and clearing.
    void ClearGroup(const ScoreGroup& group, const Point* swapped);
    bool PickBonusCell(const ScoreGroup& group, const Point* swapped, Point& cell) const;
    int ChooseBonusKind(int size, bool madeBySwap);
    void MakeBonus(const Point& cell, int kind);
    void StartSlowMotion();
    void QueueBonusHint(const Point& cell, int kind);
    Point GetCellCenter(int x, int y) const;
    int GetCenterPan(int x) const;
    void BreakLock(int x, int y, float& points);
    void ClearPaint(int x, int y);
    void HidePiece(int x, int y, const std::string& key, bool pieceHidden, float& points);
    void ShowPoints(int x, int y, float points, bool isLock, bool wasPainted);
    enum FloatingTextKind { MONEY_TEXT, POINTS_TEXT };
    void ShowFloatingText(int x, int y, const std::string& text, FloatingTextKind kind);
    void RecomputeReachable();
    void DetonateBomb(int x, int y, int kind);
    void DetonateLightning(int x, int y, int color);
    void CountRunningExplosion(int x, int y);

    // The frame.
    bool UpdateRestart(float dt);
    float SlowDown(float dt);
    void UpdateHelpIdleTime(float dt);
    bool UpdateStart(float dt);
    bool UpdateAppear(float dt);
    // The board goes away as it came, over the appear timer's life.
    void StartDisappear();
    void UpdateFieldEffects(float dt);
    void UpdateFewPiecesFlare(float dt);
    void Play(float dt);
    void UpdatePieces(float dt, bool& anyIdle, bool& anyMoving);
    void ResolveFrame(bool exploding);
    bool IsSwapArrived() const;
    void ResolveSwap(bool& matched, bool& exploded, bool& swappedBack);
    void LandPieces();
    void RunLevelTimer(float dt);
    void CompleteLevel();
    void WinLevel();
    void LoseLevel();
    void UpdateDisplays(float dt);

    // Input.
    float GetAppearLeft() const;
    void TakeFirstPress();
    bool ShowFirstMoveHint();
    void HandleDeveloperKey(int key);
    void ChangeCellBonus(int x, int y, int kind);

    // Drawing.
    struct DrawTimers;
    void ReadDrawTimers(DrawTimers& timers) const;
    void ReopenHint();
    void DrawCornerTiles(int i, int j);
    void DrawFrame(const DrawTimers& timers);
    void DrawCellBackgrounds(const DrawTimers& timers);
    void DrawCellBackground(int x, int y, int px, int py, const DrawTimers& timers);
    void DrawGlow(const DrawTimers& timers);
    void DrawPiecesAndLocks(const DrawTimers& timers);

    // The profile.
    void SaveInProgress(XmlElement& field);
    void UndoSwapInSavedCell(int column, int row, XmlElement& cell) const;
    void BookPendingWin();
    bool RestoreInProgress(const WeakPointer<XmlElement>& field);
    void StartAfresh(const std::string& levelName);
    void FinishReload();

    // Messages and hints.
    static bool IsEditorCommand(const std::string& message);

    // The editor's side on the field (FieldEditing.cpp).
    FieldEditor::CellValues ReadEditorCell(int column, int row) const;
    void WriteEditorCell(int column, int row, const FieldEditor::CellValues& values);
    bool IsEditorColumnEmpty(int column) const;
    bool IsEditorRowEmpty(int row) const;
    void ShiftEditorColumns(int shift);
    void ShiftEditorRows(int shift);
    void ClearEditorPositions(int fromColumn, int toColumn, int fromRow, int toRow);
    void ClearAllEditorChips();
    void PaintUnderMouse();
    void EraseUnderMouse();
    void ShrinkEditedBoard();
    void CentreOnStartPosition();
    bool HandleEditorStartKey(int key);
    void StartEditing();
    void HandleEditorKey(const WeakPointer<KeyDownEvent>& event);
    void FillLevelList(const std::string& active);
    bool AcceptEditorMessage(const std::string& message);
    void OpenEditBox(
        const std::string& edit, const std::string& caption, const std::string& replyHead, const std::string& value);
    void AcceptLevelName();
    void AcceptLevelTime();
    void AskDeleteLevel();
    void ShowChipBoxes();
    void AcceptChipBoxes();
    void OpenListedLevel();
    void ReplaceLevel();
    void DrawEditorMarks();
    void StartRestart();
    void Pause(bool forHint);
    void Continue(bool forHint);
    void SetTimerProgress(const std::string& argument);
    void SetTimerShine(const std::string& word);
    void ClearCellByMessage(const std::string& argument);
    void SendExitMessage();
    bool AcceptHintRequest(const std::string& message);
    void AskHint(const std::string& message, int x, int y, const std::string& id, const Point& arrow, float angle);
    void AskCellHint(const std::string& message);
    int GetBalloonX(int pointX, int left) const;
    void AcceptThreeHint();
    void ShowClearHint();

    // The board.
    StaticArray2D<GameFieldCell, MAX_COLUMNS, MAX_ROWS> _index;
    DynamicArray2D<HardPointer<RifPiece>> _pieces;
    int _sizeX = 0;
    int _sizeY = 0;

    // Looks.
    std::vector<HardPointer<RifPiece>> _chipPrototypes;
    std::vector<int> _chipKinds;
    int _colorCount = 0;
    std::vector<HardPointer<RifPiece>> _bonusPrototypes;
    HardPointer<AnimationService> _silverFlare;
    HardPointer<AnimationService> _goldenFlare;
    std::map<std::string, UsingPointer<Render::Texture>> _textures;
    // Those the board draws for every cell and corner, held apart from the
    // map: a lookup by name per cell would cost each frame.
    UsingPointer<Render::Texture> _paintTextures[PAINT_GOLDEN + 1];
    UsingPointer<Render::Texture> _scopeSheet;
    UsingPointer<Render::Texture> _lockSheet;
    std::vector<Point> _lockPieces;
    std::string _boomText;
    std::string _levelPrefix;
    std::string _moneyPrefix;
    std::string _moneySuffix;

    // Tuning and money tables.
    Tuning _tuning;
    std::map<std::string, float> _scores;
    std::map<std::string, int> _exploidScores;

    // Counters.
    ScoreCounter _scoreCounter;
    ScoreCounter _moneyCounter;

    // The level being played.
    std::string _levelName;
    std::string _levelElementName;
    HardPointer<XmlElement> _levelElement;
    std::vector<std::string> _chipSets;
    DelayedMessageList _delayedMessages;
    int _levelTime = 0;
    float _timeLeft = 0.0f;
    bool _isTimerRisingPending = true;
    bool _isLevelStarted = false;
    int _allPaints = 0;
    int _initialPaints = 0;
    int _silverTotal = 0;
    int _goldenTotal = 0;
    int _matchCounter = 0;
    int _combo = 0;
    float _helpIdleTime = 0.0f;
    float _totalIdleTime = 0.0f;
    bool _isHelpShown = false;
    float _stableTime = 0.0f;
    bool _hasMovesCached = false;
    // No colouring of the board gives a move: no reshuffle is announced
    // until the board changes.
    bool _hasNoPossibleMove = false;
    std::vector<Point> _helpcoord;
    std::vector<Point> _selection;
    bool _isInDragging = false;
    bool _swapMatched = false;
    bool _isPaused = false;
    bool _isReshuffling = false;
    bool _isReshuffleAnnounced = false;
    int _reshuffleCount = 0;
    bool _isHurryUpShown = false;
    int _lightningCount = 0;
    bool _isLightningArmed = false;
    int _explosionsSinceLightning = 0;
    int _runningExplosions = 0;
    float _piecePoints = 0.0f;
    float _lockPoints = 0.0f;
    std::vector<Explosion> _explosions;
    ParamSpline _slowMotionCurve;
    // The board's effects by layer: -1 under the pieces, 1 and 2 over them.
    std::unique_ptr<EffectCollection> _fieldEffects{new EffectCollection()};
    EffectList _particleEffects;
    EffectList _topParticleEffects;
    // Timers, null while not running.
    HardPointer<FlarePosition> _restartTimer;
    HardPointer<FlarePosition> _appearTimer;
    HardPointer<FlarePosition> _glintTimer;
    HardPointer<FlarePosition> _fewPiecesFlare;
    HardPointer<FlarePosition> _slowMotionFlare;
    HardPointer<FlarePosition> _hintFlare;
    HardPointer<FlarePosition> _resultTimer;
    bool _isAttemptLost = false;
    StaticArray2D<bool, MAX_COLUMNS, MAX_ROWS> _wasMoving{};

    // The start of a level.
    float _fieldStartTime = 0.0f;
    float _readyGoTime = 0.0f;
    float _fieldStartLeft = 0.0f;
    float _readyGoLeft = 0.0f;
    float _readyGoFade = 0.0f;
    float _timerRisingLeft = 0.0f;

    // The hint balloon.
    Point _hintPosition;
    bool _isHintShown = false;
    float _hintPauseLeft = 0.0f;

    // The appear wave: each cell's appear value grows by _appearRate a
    // second while the appear timer flares.
    StaticArray2D<float, MAX_COLUMNS, MAX_ROWS> _appearState;
    float _appearRate = 0.0f;
    const float _appearTimeFactor = 0.3f;

    // The sweep.
    int _sweepDiagonal = -1;
    float _sweepCountdown = 0.0f;
    float _sweepTime = 0.0f;
    const float _sweepPauseMin = 30.0f;
    const float _sweepPauseMax = 45.0f;
    const float _idleAnimationPeriod = 1.2f;
    const float _helpFadeTime = 0.2f;

    // The screen around the board.
    Point _startPosition;
    Point _scopeOffset;
    std::vector<BackgroundDecor> _backgroundDecor;
    std::string _exitReceiver;
    std::string _exitMessage;
    std::string _hidePanelId;
    std::string _scoreId;
    std::string _moneyId;
    std::string _levelId;
    Point _scorePosition;

    // Input, drawing and the profile.
    Point _lastPress;
    Point _dragStart;
    Point _dragPoint;
    // The restored hint balloon opens again at the next draw.
    bool _reopenHint = false;
    // The board came from the profile and its timer has not risen yet.
    bool _isStateRestored = false;

    // Owned parts.
    class ProfileListener;
    HardPointer<ProfileListener> _profileListener;
    HardPointer<GameTimeCounter> _timeCounter;
    HardPointer<FieldEditor> _editor;
    // The edited level differs from the level as loaded or last written in
    // this editing period.
    bool _hasEditorChanges = false;
    std::unique_ptr<TimeMultiplier> _timeMultiplier;
    HardPointer<Variable<int>> _levelNumber;
};
