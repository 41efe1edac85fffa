/*
 * Builds and serves the match-3 board control. The constructor clears the board, reads its child
 * elements, scores from "GameplayCost.xml" and tuning from "ini.xml", caches textures and bonus
 * prototypes, then loads the active player's level through AfterPlayerChange. Geometry helpers
 * turn board cells into field and screen positions, with row 0 drawn highest. Cell helpers share
 * _index (the cells), _pieces (one piece per position) and _sizeX/_sizeY. Pieces are created with
 * a colour that avoids ready-made runs, and SaveCell/LoadCell carry a cell to and from a "Cell"
 * element.
 */
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Math.h"
#include "Utilites/Random.h"
#include "controls/AnimationService.h"
#include "controls/EffectBase.h"
#include "controls/XmlFiles.h"
#include "gamefield/FieldEditor.h"
#include "gamefield/GameTimeCounter.h"
#include "gamefield/ChipEffects.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

namespace {

// The looks of the bonus pieces, in kind order (fire cracker .. lightning).
const char* const BONUS_ANIMATIONS[RifGameFieldControl::BONUS_KINDS] = {
    "fire_cracker_ani", "black_bomb_ani", "dynamit_ani", "nuke_ani", "lightning_ani"};

// Keys of "GameplayCost.xml" read as integers into the score table.
const char* const INT_SCORE_KEYS[] = {"doubleLock", "lock", "clearMatch3", "clearMatch4", "clearMatch5",
    "clearMatch6", "clearMatch7", "fireCrackerClear", "blackBombClear", "multiplelExploids", "dynamitClear",
    "nukeClear", "lightningClear"};
// The lap bonus may be a fraction: the money counter gets it rounded after
// multiplying by the lap, the shares of the booking round it first.
const char* const FLOAT_SCORE_KEYS[] = {"silver", "golden", "krugMoneyAddon"};
// These are read as integers into the separate _exploidScores table, not into _scores.
const char* const EXPLOID_SCORE_KEYS[] = {"pieceExploid", "lockExploid", "excellentTime", "terrificTime",
    "spectacularTime"};

// The textures of the field; the frame sheet's id follows the background.
const char* const TEXTURE_IDS[] = {"locks", "cell_glow", "silver", "golden", "blue", "left_arrow", "down_arrow",
    "right_arrow", "up_arrow", "lock_pieces", "silver_glow", "golden_glow"};

// The scope offset used until ReadScopeOffset reads the element's own.
const Point DEFAULT_SCOPE_OFFSET(8, 8);

// The glint over the painted cells: 0.75 s every 40 to 50 s, the first
// after 15 s.
const float GLINT_LIFE = 0.75f;
const float GLINT_PAUSE_MIN = 40.0f;
const float GLINT_PAUSE_MAX = 50.0f;
const float GLINT_FIRST = 15.0f;

} // namespace

const char* const RifGameFieldControl::FIELD_RECEIVER_NAME = "GameField";
const char* const RifGameFieldControl::REMINDER_NAME = "fieldReminder";

// Forwards the player-change callbacks to the field it references. The field calls
// PrepareForDestruction on it in its destructor.
class RifGameFieldControl::ProfileListener : public PlayerChangeListener {
public:
    explicit ProfileListener(RifGameFieldControl& field) : _field(field) {}

    void BeforePlayerChange() override { _field.BeforePlayerChange(); }
    void AfterPlayerChange() override { _field.AfterPlayerChange(); }

private:
    RifGameFieldControl& _field;
};

RifGameFieldControl::RifGameFieldControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
    , MessageReceiver(FIELD_RECEIVER_NAME)
    , _levelElementName("imposiible it can't be level name")
    , _scopeOffset(DEFAULT_SCOPE_OFFSET)
    , _timeMultiplier(new TimeMultiplier())
{
    // The board is cleared before the element check, so a field built without an element still has
    // an empty board of size 0 x 0.
    ResetBoard();
    // Sized to CHIP_KINDS so the range check in GetChipPrototype matches the vector.
    _chipPrototypes.resize(CHIP_KINDS);
    // The board of a new field has appeared: the timer ends at the first
    // update.
    _appearTimer = HardPointer<FlarePosition>(new FlarePosition(0.0f, true, 0.0f, 0.0f, 0.0f));
    _glintTimer = HardPointer<FlarePosition>(
        new FlarePosition(GLINT_LIFE, false, GLINT_PAUSE_MIN, GLINT_PAUSE_MAX, GLINT_FIRST));
    // Without an element the constructor stops here. No tuning, textures, prototypes, level number
    // or profile listener exist, and the destructor's null check covers the listener.
    if (xe == NULL) {
        return;
    }
    _boomText = ResourceManager::GetString("BoomText");
    ReadChildren(xe);
    // The countdown falls between the two pauses: a Math::random(1.0f) of 0.4 gives 45 - 15 * 0.4
    // = 39 s.
    _sweepCountdown = _sweepPauseMax - (_sweepPauseMax - _sweepPauseMin) * Math::random(1.0f);
    LookUpTextures();
    BuildPrototypes();
    ReadIni();
    _selection.clear();
    // A player with no stored level number starts at level 1.
    _levelNumber = HardPointer<Variable<int>>(new PermanentVariableOrDef<Local, int>("LevelNumber", 1));
    _profileListener = HardPointer<ProfileListener>(new ProfileListener(*this));
    // The level is loaded last, once textures, prototypes and tuning it may need are in place.
    AfterPlayerChange();
}

RifGameFieldControl::~RifGameFieldControl()
{
    if (_profileListener) {
        _profileListener->PrepareForDestruction();
    }
}

// All 17 x 13 positions are reset whatever the last level's size was, and the piece grid is
// emptied.
void RifGameFieldControl::ResetBoard()
{
    for (int x = 0; x < MAX_COLUMNS; ++x) {
        for (int y = 0; y < MAX_ROWS; ++y) {
            _index.At(x).At(y) = GameFieldCell();
            _appearState.At(x).At(y) = 0.0f;
        }
    }
    _pieces = DynamicArray2D<HardPointer<RifPiece>>();
    _sizeX = 0;
    _sizeY = 0;
}

void RifGameFieldControl::ReadChildren(const WeakPointer<XmlElement>& xe)
{
    // The timer keeps its own place on the screen: the field moves with the
    // size of each level's board.
    _timeCounter = HardPointer<GameTimeCounter>(
        new GameTimeCounter(WeakPointer<Control>(), xe->GetChildElement("GameTimeCounter")));
    _scopeOffset = ReadScopeOffset(xe);
    _editor = HardPointer<FieldEditor>(new FieldEditor(xe->GetChildElement("FieldEditor")));
    _levelName.clear();
    // The position is recorded before any level moves the field.
    _startPosition = GetPosition();
    // Each optional element that is absent leaves its members at their defaults.
    if (WeakPointer<XmlElement> toExit = xe->GetChildElement("toExit")) {
        _exitReceiver = toExit->GetAttributeValue("receiver");
        _exitMessage = toExit->GetAttributeValue("message");
    }
    if (WeakPointer<XmlElement> prefix = xe->GetChildElement("levelPrefix")) {
        _levelPrefix = ResourceManager::GetString(prefix->GetAttributeValue("resourceName"));
    }
    ReadLockPieces(xe);
    ReadGameplayCost();
    if (WeakPointer<XmlElement> score = xe->GetChildElement("scorePosition")) {
        _scorePosition = Point(score->GetIntAttribute("x"), score->GetIntAttribute("y"));
    }
    if (WeakPointer<XmlElement> fieldStart = xe->GetChildElement("fieldStart")) {
        _fieldStartTime = fieldStart->GetFloatAttribute("startTime");
    }
    if (WeakPointer<XmlElement> readyGo = xe->GetChildElement("readyGoEffectStart")) {
        _readyGoTime = readyGo->GetFloatAttribute("startTime");
    }
    // The countdowns start from the times just read; for an absent element that is 0.
    _fieldStartLeft = _fieldStartTime;
    _readyGoLeft = _readyGoTime;
    _readyGoFade = _readyGoTime;
    if (WeakPointer<XmlElement> receivers = xe->GetChildElement("receivers")) {
        _hidePanelId = receivers->GetAttributeValue("hidePanelId");
        _scoreId = receivers->GetAttributeValue("scoreId");
        _moneyId = receivers->GetAttributeValue("moneyId");
        _levelId = receivers->GetAttributeValue("levelId");
    }
}

void RifGameFieldControl::ReadLockPieces(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> lockPieces = xe->GetChildElement("lockPieces");
    if (lockPieces == NULL) {
        return;
    }
    for (WeakPointer<XmlElement> pointXml = lockPieces->GetFirstChildElement(); pointXml != NULL;
         pointXml = pointXml->GetNextElement()) {
        // Every child of "lockPieces" is expected to be a "point".
        Assert(pointXml->GetName() == "point");
        _lockPieces.push_back(Point(pointXml->GetIntAttribute("x"), pointXml->GetIntAttribute("y")));
    }
}

void RifGameFieldControl::ReadGameplayCost()
{
    // If the file is missing, _scores stays empty and GetScore answers 0 for every key.
    HardPointer<XmlDocumentRead> document = ReadXmlFile("GameplayCost.xml");
    if (!document) {
        return;
    }
    WeakPointer<XmlElement> paintScores = document->GetRoot()->GetChildElement("paintScores");
    if (!Verify(paintScores != NULL)) {
        return;
    }
    for (const char* key : INT_SCORE_KEYS) {
        // Integer keys are stored as floats in the same table as the fractional ones.
        _scores[key] = static_cast<float>(paintScores->GetIntAttribute(key));
    }
    for (const char* key : FLOAT_SCORE_KEYS) {
        _scores[key] = paintScores->GetFloatAttribute(key);
    }
    for (const char* key : EXPLOID_SCORE_KEYS) {
        _exploidScores[key] = paintScores->GetIntAttribute(key);
    }
}

void RifGameFieldControl::ReadIni()
{
    HardPointer<XmlDocumentRead> document = ReadXmlFile("ini.xml");
    if (!document) {
        return;
    }
    WeakPointer<XmlElement> root = document->GetRoot();
    // Each value falls back to the current one, so an absent key keeps the default. Gravity and
    // piece speed are static settings, shared by every field.
    _tuning.hintPause = root->GetFloatAttributeOr("HINT_PAUSE", _tuning.hintPause);
    Transporter::SetGravity(root->GetFloatAttributeOr("GRAVITY", Transporter::GetGravity()));
    _tuning.hideTime = root->GetFloatAttributeOr("HIDE_TIME", _tuning.hideTime);
    RifPiece::SetPieceSpeed(root->GetFloatAttributeOr("PIECE_SPEED", RifPiece::GetPieceSpeed()));
    _tuning.deltaSpeed = root->GetFloatAttributeOr("DELTA_SPEED", _tuning.deltaSpeed);
    _tuning.soft = root->GetFloatAttributeOr("SOFT", _tuning.soft);
    _tuning.exchangeTime = root->GetFloatAttributeOr("EXCHANGE_TIME", _tuning.exchangeTime);
    _tuning.changeCellD = root->GetFloatAttributeOr("CHANGE_CELL_D", _tuning.changeCellD);
    _tuning.timeBeforeHelp = root->GetFloatAttributeOr("TIME_BEFORE_HELP", _tuning.timeBeforeHelp);
    _tuning.oneExploidTime = root->GetFloatAttributeOr("ONE_EXPLOID_TIME", _tuning.oneExploidTime);
    _tuning.toLightningEnough = root->GetIntAttributeOr("TO_LIGHNING_ENOUGH", _tuning.toLightningEnough);
    _tuning.cycleLevel = root->GetIntAttributeOr("CYCLE_LEVEL", _tuning.cycleLevel);
    _tuning.tooLittlePieces = root->GetIntAttributeOr("TOO_LITTLE_PIECES", _tuning.tooLittlePieces);
    // The tank manager reads its own keys of the same file.
    root->VisitAll();
}

void RifGameFieldControl::LookUpTextures()
{
    for (const char* id : TEXTURE_IDS) {
        _textures[id] = ResourceManager::GetTexture(id);
    }
    std::string background = PermanentStorage::GetLocalString("currentgamebackground");
    // The scope sheet's id is "scope_" followed by the player's stored background.
    _textures["scope"] = ResourceManager::GetTexture("scope_" + background);
    // Indexed by the paint kind, so drawing a cell needs no map lookup.
    _paintTextures[PAINT_BLUE] = _textures["blue"];
    _paintTextures[PAINT_SILVER] = _textures["silver"];
    _paintTextures[PAINT_GOLDEN] = _textures["golden"];
    _scopeSheet = _textures["scope"];
    _lockSheet = _textures["locks"];
}

void RifGameFieldControl::BuildPrototypes()
{
    // Prototypes follow BONUS_ANIMATIONS order, so bonus kind k sits at index k - 1, which
    // GetBonusPrototype relies on.
    for (const char* id : BONUS_ANIMATIONS) {
        _bonusPrototypes.push_back(
            HardPointer<RifPiece>(new RifPiece(AnimationService(ResourceManager::FindAnimation(id)))));
    }
    _silverFlare = HardPointer<AnimationService>(new AnimationService(ResourceManager::FindAnimation("silver_piece_flare")));
    _goldenFlare = HardPointer<AnimationService>(new AnimationService(ResourceManager::FindAnimation("golden_piece_flare")));
}

WeakPointer<GameTimeCounter> RifGameFieldControl::GetTimeCounter() const { return _timeCounter; }

WeakPointer<FieldEditor> RifGameFieldControl::GetEditor() const { return _editor; }

// False while no editor exists.
bool RifGameFieldControl::IsEditing() const { return _editor && _editor->IsEditing(); }

float RifGameFieldControl::GetScore(const std::string& key) const
{
    std::map<std::string, float>::const_iterator score = _scores.find(key);
    // An unknown key scores 0.
    return score != _scores.end() ? score->second : 0.0f;
}

WeakPointer<RifPiece> RifGameFieldControl::GetChipPrototype(int kind) const
{
    // A kind out of range gives a null pointer.
    return 0 <= kind && kind < CHIP_KINDS ? WeakPointer<RifPiece>(_chipPrototypes[kind]) : WeakPointer<RifPiece>();
}

WeakPointer<RifPiece> RifGameFieldControl::GetBonusPrototype(int kind) const
{
    // Kinds 1 .. the number of prototypes are valid: kind 5 reads index 4, the lightning, while
    // kind 0 (no bonus) gives null.
    return 1 <= kind && kind <= static_cast<int>(_bonusPrototypes.size()) ? WeakPointer<RifPiece>(_bonusPrototypes[kind - 1])
                                                                          : WeakPointer<RifPiece>();
}

// ------------------------------------------------------------------ geometry

float RifGameFieldControl::GetCellX(int column) const
{
    // The piece sits centred in its cell, with half the size difference on each side.
    return static_cast<float>(column * CELL_SIZE + (CELL_SIZE - PIECE_SIZE) / 2);
}

float RifGameFieldControl::GetCellY(int row) const
{
    // Rows are flipped because field y grows upwards. With _sizeY 8, row 7 starts at y 0 and row 0
    // at 7 * 38 = 266, plus the centring margin.
    return static_cast<float>((_sizeY - row - 1) * CELL_SIZE + (CELL_SIZE - PIECE_SIZE) / 2);
}

bool RifGameFieldControl::IsCell(int column, int row) const
{
    // A position inside the size but marked NO_CELL is not part of the board.
    return 0 <= column && column < _sizeX && 0 <= row && row < _sizeY &&
           _index.At(column).At(row)._color != GameFieldCell::NO_CELL;
}

int RifGameFieldControl::GetDistance(int dx, int dy)
{
    // Truncated, not rounded: (3, 4) gives 5 and (1, 1) gives 1.
    return Math::TruncateToInt(Math::sqrt(static_cast<float>(dx * dx + dy * dy)));
}

int RifGameFieldControl::GetCellPan(int column) const
{
    float x = static_cast<float>(GetScreenPos().x + CELL_SIZE / 2) + GetCellX(column) - GetCellX(0);
    // Screen x 0 .. 800 maps linearly to -100 .. 100, so x 400 gives 0 and x 600 gives 50.
    return Math::TruncateToInt(x / 800.0f * 200.0f - 100.0f);
}

FPoint RifGameFieldControl::GetCellCenterOnScreen(int x, int y) const
{
    Point screen = GetScreenPos();
    return FPoint(static_cast<float>(screen.x) + GetCellX(x) + PIECE_SIZE / 2,
                  static_cast<float>(screen.y) + GetCellY(y) + PIECE_SIZE / 2);
}

// ------------------------------------------------------------------ cells and pieces

GameFieldCell& RifGameFieldControl::GetCell(int column, int row) { return _index.At(column).At(row); }

const GameFieldCell& RifGameFieldControl::GetCell(int column, int row) const { return _index.At(column).At(row); }

WeakPointer<RifPiece> RifGameFieldControl::GetPiece(int column, int row) const
{
    // Bounds are checked against the piece grid, not _sizeX/_sizeY, and out-of-range positions
    // give null.
    if (!(0 <= column && column < _pieces.GetSize() && 0 <= row && row < _pieces.At(column).GetSize())) {
        return WeakPointer<RifPiece>();
    }
    return _pieces.At(column).At(row);
}

void RifGameFieldControl::SetPiece(int column, int row, HardPointer<RifPiece> piece)
{
    // An out-of-range position fails the check and the new piece is discarded.
    if (Verify(0 <= column && column < _pieces.GetSize() && 0 <= row && row < _pieces.At(column).GetSize())) {
        _pieces.At(column).At(row) = std::move(piece);
    }
}

void RifGameFieldControl::RestingCellValues(GameFieldCell& cell) const
{
    // These are the values of a piece at rest. CreatePiece and LoadCell both end a cell with them.
    cell._hideTime = _tuning.hideTime;
    cell._idleTime = 0.0f;
    cell._speed = RifPiece::GetPieceSpeed();
}

void RifGameFieldControl::CreatePiece(int column, int row, int locks, int paint, bool randomColor, int color)
{
    GameFieldCell& cell = _index.At(column).At(row);
    cell._locks = locks;
    cell._paint = paint;
    RestingCellValues(cell);
    cell._bonus = BONUS_NONE;
    SetPiece(column, row, HardPointer<RifPiece>(new RifPiece()));
    if (randomColor) {
        color = DrawRandomColor(column, row);
    } else {
        // A caller giving the colour must give a non-negative one.
        Assert(color >= 0);
    }
    cell._color = color;
    // Runs after the colour is stored, because the look is chosen from the cell's colour.
    TakeChipLook(column, row);
}

bool RifGameFieldControl::CompletesRun(int column, int row, int color) const
{
    // Only the two cells above and the two to the left are checked. IsCell keeps every index
    // inside the board before _index is read.
    bool above = IsCell(column, row - 1) && IsCell(column, row - 2) &&
                 _index.At(column).At(row - 1)._color == color && _index.At(column).At(row - 2)._color == color;
    bool left = IsCell(column - 1, row) && IsCell(column - 2, row) &&
                _index.At(column - 1).At(row)._color == color && _index.At(column - 2).At(row)._color == color;
    return above || left;
}

// Uniform among the colours that complete no run; with fewer than three
// colours every colour may complete one, and then any colour will do.
int RifGameFieldControl::DrawRandomColor(int column, int row) const
{
    // With no colours the check fails and colour 0 is returned.
    if (!Verify(_colorCount > 0)) {
        return 0;
    }
    std::vector<int> allowed;
    for (int color = 0; color < _colorCount; ++color) {
        if (!CompletesRun(column, row, color)) {
            allowed.push_back(color);
        }
    }
    if (allowed.empty()) {
        return Math::NextRandom() % _colorCount;
    }
    // With 4 colours where 1 and 3 would complete runs, allowed is {0, 2} and NextRandom() % 2
    // picks between them.
    return allowed[Math::NextRandom() % static_cast<int>(allowed.size())];
}

void RifGameFieldControl::TakeChipLook(int column, int row)
{
    WeakPointer<RifPiece> piece = GetPiece(column, row);
    int color = _index.At(column).At(row)._color;
    // Nothing happens without a piece or with a colour that has no chip kind.
    if (piece == NULL || !Verify(0 <= color && color < static_cast<int>(_chipKinds.size()))) {
        return;
    }
    // The colour picks a chip kind through _chipKinds, and that kind's prototype gives the look. A
    // missing prototype leaves the look unchanged.
    WeakPointer<RifPiece> prototype = GetChipPrototype(_chipKinds[color]);
    if (prototype != NULL) {
        piece->SetPrototype(*prototype);
    }
}

HardPointer<XmlElement> RifGameFieldControl::SaveCell(int column, int row) const
{
    const GameFieldCell& cell = _index.At(column).At(row);
    HardPointer<XmlElement> element(new XmlElement("Cell"));
    element->SetIntAttribute("color", cell._color);
    element->SetBoolAttribute("born", cell._isBorn);
    // A NO_CELL position stores only colour and born. An empty cell adds its paint, and a chip
    // adds locks and bonus as well; LoadCell reads back the same fields.
    if (cell._color != GameFieldCell::NO_CELL) {
        element->SetIntAttribute("painted", cell._paint);
    }
    if (cell._color != GameFieldCell::NO_CELL && cell._color != GameFieldCell::EMPTY_CELL) {
        element->SetIntAttribute("locked", cell._locks);
        element->SetIntAttribute("bonus", cell._bonus);
    }
    return element;
}

void RifGameFieldControl::LoadCell(int column, int row, const WeakPointer<XmlElement>& element)
{
    GameFieldCell& cell = _index.At(column).At(row);
    // Every loaded position gets a fresh piece, including a NO_CELL one.
    SetPiece(column, row, HardPointer<RifPiece>(new RifPiece()));
    cell._color = element->GetIntAttribute("color");
    cell._isBorn = element->GetBoolAttribute("born");
    if (cell._color != GameFieldCell::NO_CELL) {
        cell._paint = element->GetIntAttribute("painted");
        if (cell._paint > 0) {
            // _allPaints is only increased here, so a whole board's count relies on it being
            // cleared before the load.
            ++_allPaints;
        }
    }
    if (cell._color != GameFieldCell::NO_CELL && cell._color != GameFieldCell::EMPTY_CELL) {
        cell._locks = element->GetIntAttribute("locked");
        cell._bonus = element->GetIntAttribute("bonus");
    } else {
        // Cells without a chip get no locks and no bonus whatever the element holds.
        cell._locks = 0;
        cell._bonus = BONUS_NONE;
    }
    // Only non-negative colours are chips and get a look.
    if (cell._color >= 0) {
        WeakPointer<RifPiece> piece = GetPiece(column, row);
        WeakPointer<RifPiece> bonus = GetBonusPrototype(cell._bonus);
        if (cell._bonus == BONUS_NONE) {
            TakeChipLook(column, row);
        } else if (bonus != NULL && piece != NULL) {
            piece->SetPrototype(*bonus);
            if (cell._bonus == BONUS_LIGHTING) {
                piece->StartAnimation(0, 31, 4, 0.0f, RifPiece::FRAME_RATE);
            }
        }
    }
    // Every loaded cell ends with the resting values, whatever it held before.
    RestingCellValues(cell);
}
