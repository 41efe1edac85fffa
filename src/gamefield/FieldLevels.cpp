// Turning a level of the level file into a playable board.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/HostServices.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/Random.h"
#include "app/ScriptMap.h"
#include "controls/AnimationService.h"
#include "controls/XmlFiles.h"
#include "gamefield/FieldEditor.h"
#include "gamefield/GameTimeCounter.h"
#include "gamefield/LevelFile.h"
#include "platform/MessageBox.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

namespace {

const float FIRST_LEVEL_HELP_IDLE_TIME = 8.5f;
const float FIRST_PLAY_HINT_DELAY = 4.0f;
const float LEVEL_HINT_DELAY = 4.5f;

} // namespace

void RifGameFieldControl::SelectLevel(const std::string& name, bool force)
{
    if (name == _levelElementName && !force) {
        return;
    }
    std::string wanted = name;
    FindLevel(wanted);
}

// Holds a copy of the level of that name (the first level for an empty
// name, which the name then receives). False when the file holds no such
// level: the load that wanted it reports that, with the first level it
// plays instead or the file's lack of levels.
bool RifGameFieldControl::FindLevel(std::string& name)
{
    _levelElementName = LevelFile::NO_LEVEL_NAME;
    _levelElement = nullptr;
    HardPointer<XmlDocumentRead> document = LevelFile::Read();
    if (!document) {
        return false;
    }
    int position = 0;
    WeakPointer<XmlElement> levelXml = LevelFile::Find(document, name, position);
    if (levelXml == NULL) {
        return false;
    }
    _levelElementName = name;
    _levelElement = HardPointer<XmlElement>(new XmlElement(levelXml));
    _levelElement->VisitAll();
    PermanentStorage::SetLocalInt("LevelFileOrder", position);
    return true;
}

// A level the file no longer has (the game's levels changed since the
// player's place was stored) would refuse the player at every start: the
// first level is played instead, as after a won level of an unknown name.
bool RifGameFieldControl::FindFirstLevelInstead(std::string& name)
{
    std::string first;
    if (name.empty() || !FindLevel(first)) {
        return false;
    }
    ReportError("Level '" + name + "' is not in the level file: the first level '" + first + "' is played instead");
    name = first;
    return true;
}

bool RifGameFieldControl::LoadLevel(std::string& name)
{
    LevelFile::Shape shape;
    std::string problem;
    if (!HoldLevel(name, shape, problem)) {
        RefuseLevel(problem);
        return true;
    }
    _silverTotal = 0;
    _goldenTotal = 0;
    int levelNumber = PermanentStorage::GetLocalIntOrDef("LevelNumber", 1);
    SetDisplayVariable(_levelId, _levelPrefix + Int::ToString(levelNumber));
    SetDisplayVariable(_scoreId, "0");
    SetDisplayVariable(_moneyId, _moneyPrefix + "0" + _moneySuffix);
    StartLevelTime(LevelFile::ReadTime(_levelElement));
    ResetLevelState();
    std::string chips;
    if (!TakeChipSet(shape, chips, problem)) {
        RefuseLevel("Level '" + name + "': " + problem);
        return true;
    }
    _colorCount = static_cast<int>(chips.size());
    _allPaints = 0;
    if (_editor) {
        _editor->SetEditedId(name);
        _editor->SetEditedTime(_levelTime);
        _editor->SetEditedChips(chips);
    }
    BuildChipPrototypes(chips);
    int largestLocks = DecodeBoard(shape);
    FinishLevelLoad(largestLocks, levelNumber);
    return true;
}

// The element of the level (read again unless it is held already) and its
// rows; false with the problem when there is no such level or it makes no
// board.
bool RifGameFieldControl::HoldLevel(std::string& name, LevelFile::Shape& shape, std::string& problem)
{
    if ((name != _levelElementName || !_levelElement) && !FindLevel(name) && !FindFirstLevelInstead(name)) {
        problem = "The level file holds no level";
        return false;
    }
    if (!LevelFile::ReadShape(_levelElement, shape, problem)) {
        problem = "Level '" + name + "': " + problem;
        return false;
    }
    return true;
}

// The timer is made to rise to the level's time, which the scripts adjust
// unless the level is being edited.
void RifGameFieldControl::StartLevelTime(int fileTime)
{
    _isTimerRisingPending = true;
    _timerRisingLeft = 0.0f;
    _levelTime = fileTime;
    _isLevelStarted = false;
    PermanentStorage::SetLocalInt("LevelFileTime", fileTime);
    if (IsEditing()) {
        _isLevelStarted = true;
    } else {
        _levelTime = ScriptLevelTime(fileTime);
    }
    _timeLeft = static_cast<float>(_levelTime);
    if (_timeCounter) {
        _timeCounter->SwitchShineOff();
    }
}

// A set from the background's bag that the level's preset chips fit; it
// leaves the bag only when the level can be played with it.
bool RifGameFieldControl::TakeChipSet(const LevelFile::Shape& shape, std::string& chips, std::string& problem)
{
    LoadChipSets();
    if (_chipSets.empty()) {
        problem = "no chip set to play it with";
        return false;
    }
    chips = _chipSets[Math::random(static_cast<int>(_chipSets.size()))];
    if (!LevelFile::CheckPresets(shape, static_cast<int>(chips.size()), problem)) {
        return false;
    }
    TakeChipSetFromBag(chips);
    return true;
}

// The level time after the scripts' adjustment. A failing "LevelTime"
// answers 0, which would end the level before it is shown: the file's time
// stands then (the failure is reported by the script host).
int RifGameFieldControl::ScriptLevelTime(int fileTime)
{
    int scripted = Math::TruncateToInt(ScriptMap::CallLuaFunctionFloatArgs("LevelTime", static_cast<float>(fileTime)));
    if (scripted <= 0 && fileTime > 0) {
        ReportError("LevelTime gave " + Int::ToString(scripted) + " for " + Int::ToString(fileTime) +
                    " s; the level's own time is used");
        return fileTime;
    }
    return scripted;
}

void RifGameFieldControl::SetDisplayVariable(const std::string& name, const std::string& value)
{
    if (!name.empty()) {
        PermanentStorage::SetLocalString(name, value);
    }
}

void RifGameFieldControl::ResetLevelState()
{
    _scoreCounter.Reset();
    _moneyCounter.Reset();
    _matchCounter = 0;
    _delayedMessages.Clear();
    _selection.clear();
    _explosions.clear();
    _runningExplosions = 0;
    _isReshuffling = false;
    _isReshuffleAnnounced = false;
    _isAttemptLost = false;
    _isStateRestored = false;
    _resultTimer = nullptr;
    _fewPiecesFlare = nullptr;
    _swapMatched = false;
    _stableTime = 0.0f;
    _explosionsSinceLightning = 0;
    _combo = 0;
    _chipKinds.clear();
    _hasNoPossibleMove = false;
}

// An empty board and no level in progress.
void RifGameFieldControl::RefuseLevel(const std::string& problem)
{
    ReportError(problem);
    Core::ShowMessageBox(problem, LevelFile::ERROR_CAPTION, platform::MB_OK | platform::MB_ICONERROR);
    ResetBoard();
    _levelTime = 0;
    _timeLeft = 0.0f;
    _allPaints = 0;
    _initialPaints = 0;
    _silverTotal = 0;
    _goldenTotal = 0;
    _colorCount = 0;
    _chipKinds.clear();
    _hasMovesCached = false;
    _isLevelStarted = false;
}

// Each set is used once until the background's bag is empty.
void RifGameFieldControl::TakeChipSetFromBag(const std::string& chips)
{
    for (std::vector<std::string>::iterator set = _chipSets.begin(); set != _chipSets.end(); ++set) {
        if (*set == chips) {
            _chipSets.erase(set);
            break;
        }
    }
    WeakPointer<XmlElement> bag = ChipSetBag();
    if (bag == NULL) {
        return;
    }
    for (WeakPointer<XmlElement> set = bag->FindChildElement("set"); set != NULL; set = set->FindNextElement()) {
        if (set->GetStringAttributeOr("chips", "") == chips) {
            set->Unlink();
            return;
        }
    }
}

void RifGameFieldControl::BuildChipPrototypes(const std::string& chips)
{
    for (HardPointer<RifPiece>& prototype : _chipPrototypes) {
        prototype = nullptr;
    }
    for (char chip : chips) {
        int kind = LevelFile::ChipKind(chip);
        _chipKinds.push_back(kind);
        _chipPrototypes[kind] = HardPointer<RifPiece>(
            new RifPiece(AnimationService(ResourceManager::FindAnimation("chip_anim" + Int::ToString(kind)))));
    }
}

// Answers the largest lock of the board.
int RifGameFieldControl::DecodeBoard(const LevelFile::Shape& shape)
{
    ResetBoard();
    _sizeX = shape.sizeX;
    _sizeY = shape.sizeY;
    _pieces.Resize(_sizeX, _sizeY, HardPointer<RifPiece>());
    int largestLocks = 0;
    // A level loaded for editing shows only its preset chips: the random
    // pieces of this load would be written back as presets.
    const bool onlyPresets = shape.hasPresets || IsEditing();
    for (int y = 0; y < _sizeY; ++y) {
        for (int x = 0; x < _sizeX; ++x) {
            DecodeCell(x, y, shape.lines[y][x], largestLocks);
            if (onlyPresets) {
                ApplyPreset(x, y, shape.hasPresets ? shape.Preset(x, y) : -1);
            }
        }
    }
    return largestLocks;
}

void RifGameFieldControl::DecodeCell(int x, int y, char code, int& largestLocks)
{
    LevelFile::CellCode cell = LevelFile::DecodeCell(code);
    GameFieldCell& target = _index.At(x).At(y);
    target._isBorn = cell.born;
    target._color = cell.isCell ? GameFieldCell::EMPTY_CELL : GameFieldCell::NO_CELL;
    target._locks = cell.locks;
    RepaintCell(x, y, cell.paint);
    largestLocks = Math::max(largestLocks, cell.locks);
    bool toFill = cell.isCell && (cell.locks > 0 || CanBeRefilled(x, y));
    if (toFill) {
        CreatePiece(x, y, cell.locks, cell.paint, true, 0);
        return;
    }
    RestingCellValues(target);
    target._bonus = BONUS_NONE;
    SetPiece(x, y, HardPointer<RifPiece>(new RifPiece()));
}

// A preset colour gives the cell that chip; a cell without one waits for
// the falling pieces when play starts. A lock, which nothing falls into,
// keeps the piece it was given, except in the editor.
void RifGameFieldControl::ApplyPreset(int x, int y, int color)
{
    GameFieldCell& cell = _index.At(x).At(y);
    if (color >= 0) {
        cell._color = color;
        TakeChipLook(x, y);
    } else if (cell._color != GameFieldCell::NO_CELL && (cell._locks == 0 || IsEditing())) {
        cell._color = GameFieldCell::EMPTY_CELL;
        SetPiece(x, y, HardPointer<RifPiece>(new RifPiece()));
    }
}

void RifGameFieldControl::FinishLevelLoad(int largestLocks, int levelNumber)
{
    _isHurryUpShown = false;
    PermanentStorage::SetLocalInt("silverCountInt", _silverTotal);
    PermanentStorage::SetLocalInt("goldenCountInt", _goldenTotal);
    PermanentStorage::SetLocalString("goldenCount", "x" + Int::ToString(_goldenTotal));
    PermanentStorage::SetLocalString("silverCount", "x" + Int::ToString(_silverTotal));
    _scores["timeBonus"] = ScriptMap::CallLuaFunctionFloatArgs("TimeBonusK", static_cast<float>(_levelTime));
    _scores["levelScoreBonusMul"] = ScriptMap::CallLuaFunctionFloatArgs("ScoreBonusK", 0.0f);
    QueueFirstPlayHints(largestLocks);
    _isHelpShown = false;
    _hasMovesCached = false;
    _hasMovesCached = HasMove();
    _helpIdleTime = levelNumber == 1 ? FIRST_LEVEL_HELP_IDLE_TIME : 0.0f;
    if (levelNumber == 2 && !PermanentStorage::GetLocalBoolOrDef("timer_hint", false) &&
        !PermanentStorage::GetLocalBoolOrDef("Relaxed game mode", false)) {
        QueueMessage(FIELD_RECEIVER_NAME, "timer_hint", LEVEL_HINT_DELAY);
    } else if (levelNumber == 3 && !PermanentStorage::GetLocalBoolOrDef("eye_hint", false)) {
        QueueMessage(FIELD_RECEIVER_NAME, "eye_hint", LEVEL_HINT_DELAY);
    }
    CenterBoard();
    StartAppearWave();
    _initialPaints = _allPaints;
    RecomputeFeedingMarks();
    // A board that the falling still fills (preset chips) is searched for a
    // move once it is full; a reshuffle now would recolour its presets.
    if (!_hasMovesCached && !IsEditing() && !HasFedEmptyCell()) {
        Reshuffle(false, true);
    }
    QueueMessage(_hidePanelId, _goldenTotal > 0 ? "Both" : "Silver only", 0.0f);
}

void RifGameFieldControl::QueueFirstPlayHints(int largestLocks)
{
    auto queueUnlessShown = [this](const char* hint) {
        if (!PermanentStorage::GetLocalBoolOrDef(hint, false)) {
            QueueMessage(FIELD_RECEIVER_NAME, hint, FIRST_PLAY_HINT_DELAY);
        }
    };
    if (_goldenTotal > 0) {
        queueUnlessShown("double_hint");
    }
    if (largestLocks == 1) {
        queueUnlessShown("lock_hint");
    } else if (largestLocks == 2) {
        queueUnlessShown("double_lock_hint");
    }
}

// The field's position in its file is the board's centre.
void RifGameFieldControl::CenterBoard()
{
    _x = _startPosition.x - _sizeX * CELL_SIZE / 2;
    _y = _startPosition.y - _sizeY * CELL_SIZE / 2;
}

void RifGameFieldControl::RecomputeFeedingMarks()
{
    for (int y = 0; y < _sizeY; ++y) {
        for (int x = 0; x < _sizeX; ++x) {
            CanBeRefilled(x, y);
            IsFedFromAbove(x, y);
        }
    }
}

void RifGameFieldControl::QueueMessage(const std::string& receiver, const std::string& message, float delay,
    bool onlyIfRegistered)
{
    _delayedMessages.Add(receiver, message, delay, onlyIfRegistered);
}

// ------------------------------------------------------------------ chip sets

WeakPointer<XmlElement> RifGameFieldControl::ChipSetBag() const
{
    std::string background = PermanentStorage::GetLocalString("currentgamebackground");
    if (!LevelFile::IsPlainName(background)) {
        return WeakPointer<XmlElement>();
    }
    std::string name = "ChipSets_" + background;
    return PermanentStorage::IsLocalNameDefined(name) ? PermanentStorage::GetLocalXml(name) : WeakPointer<XmlElement>();
}

void RifGameFieldControl::LoadChipSets()
{
    std::string background = PermanentStorage::GetLocalString("currentgamebackground");
    _chipSets.clear();
    // The background becomes part of a file name.
    if (!LevelFile::IsPlainName(background)) {
        ReportError("Background '" + background + "' is no plain name: it has no chip sets");
        return;
    }
    std::string name = "ChipSets_" + background;
    WeakPointer<XmlElement> bag =
        PermanentStorage::GetLocalXmlOrDef(name, HardPointer<XmlElement>(new XmlElement("NULL")));
    if (bag == NULL || bag->PeekName() == "NULL") {
        PermanentStorage::SetLocalXml(name, HardPointer<XmlElement>(new XmlElement("Sets")));
        LoadChipSets();
        return;
    }
    LevelFile::TakeChipSets(bag, _chipSets, nullptr);
    if (!_chipSets.empty()) {
        return;
    }
    HardPointer<XmlDocumentRead> file = ReadXmlFile(name + ".xml");
    if (file) {
        LevelFile::TakeChipSets(file->GetRoot(), _chipSets, bag);
    }
}

// ------------------------------------------------------------------ level order

std::string RifGameFieldControl::GetNextLevelName(const std::string& name)
{
    HardPointer<XmlDocumentRead> document = LevelFile::Read();
    if (!document) {
        return std::string();
    }
    std::vector<std::string> ids = LevelFile::ListIds(document, false);
    if (ids.empty()) {
        ReportError("The level file holds no level");
        return std::string();
    }
    std::vector<std::string>::const_iterator current = std::find(ids.begin(), ids.end(), name);
    if (current == ids.end()) {
        return ids.front();
    }
    if (current + 1 != ids.end()) {
        return *(current + 1);
    }
    PermanentStorage::SetLocalInt("Lap Number", PermanentStorage::GetLocalIntOrDef("Lap Number", 0) + 1);
    int cycle = _tuning.cycleLevel;
    if (cycle <= 1 || cycle > static_cast<int>(ids.size())) {
        return ids.front();
    }
    return ids[cycle - 1];
}

void RifGameFieldControl::ListLevelIds(std::vector<std::string>& out)
{
    out.clear();
    HardPointer<XmlDocumentRead> document = LevelFile::Read();
    if (document) {
        out = LevelFile::ListIds(document, true);
    }
}
