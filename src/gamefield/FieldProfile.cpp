// The player's place in the game: the field saved into the active player's
// XML variable "Game field" around every player change and commit, and
// rebuilt from it. A level being played is stored cell by cell; otherwise
// only the name of the level to play next.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "app/ScriptMap.h"
#include "controls/MessageServer.h"
#include "gamefield/FieldEditor.h"
#include "gamefield/GameTimeCounter.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace {

const char* const FIELD_VARIABLE = "Game field";
// Set true when an in-progress level is saved, and false when only a level name is saved.
const char* const DIALOG_FLAG = "Need restart/continue level dialog";
const float HURRY_UP_MARK = 0.25f;
// Marks a help coordinate that was not stored; it is also the lowest value the reader accepts for
// one.
const int NO_HELP = -1;

// "0" .. "9", then "A" onward.
char ChipChar(int kind) { return static_cast<char>(kind < 10 ? '0' + kind : 'A' + kind - 10); }

// Nothing is logged unless the global bool "betaLog" is true.
void WritePlayLog(const std::string& text)
{
    if (PermanentStorage::GetGlobalBoolOrDef("betaLog", false)) {
        WriteToLog(text);
    }
}

// Reads a stored field state before anything of it is used: every value
// must be there and make sense, else the first problem is kept.
class SavedFieldReader {
public:

    // The range is inclusive. Out-of-range text is still parsed into value before failing, so
    // value is only meaningful on true.
    bool ReadInt(const WeakPointer<XmlElement>& element, const char* name, int lo, int hi, int& value)
    {
        WeakPointer<XmlAttribute> attribute = element->GetAttribute(name);
        if (attribute == NULL) {
            return Fail(std::string("\"") + name + "\" is missing");
        }
        std::string text = attribute->PeekValue();
        if (!Int::CanParse(text)) {
            return Fail(std::string("\"") + name + "\" is not a whole number: '" + text + "'");
        }
        value = Int::Parse(text);
        if (value < lo || value > hi) {
            return Fail(std::string("\"") + name + "\" = " + text + " is outside " + Int::ToString(lo) + " .. " +
                        Int::ToString(hi));
        }
        return true;
    }

    // An absent attribute succeeds with the fallback; a present but bad one fails like ReadInt.
    bool ReadIntOr(const WeakPointer<XmlElement>& element, const char* name, int lo, int hi, int fallback, int& value)
    {
        value = fallback;
        return !element->HasAttribute(name) || ReadInt(element, name, lo, hi, value);
    }

    bool ReadFloat(const WeakPointer<XmlElement>& element, const char* name, float& value)
    {
        WeakPointer<XmlAttribute> attribute = element->GetAttribute(name);
        if (attribute == NULL) {
            return Fail(std::string("\"") + name + "\" is missing");
        }
        std::string text = attribute->PeekValue();
        // Infinity and NaN fail as well as unparsable text.
        if (!utils::TryStringToFloat(text, value) || !std::isfinite(value)) {
            return Fail(std::string("\"") + name + "\" is not a number: '" + text + "'");
        }
        return true;
    }

    bool ReadBool(const WeakPointer<XmlElement>& element, const char* name, bool& value)
    {
        WeakPointer<XmlAttribute> attribute = element->GetAttribute(name);
        // A missing attribute reads as empty text, so it fails with the same message. Only the
        // exact lowercase words pass.
        std::string text = attribute != NULL ? attribute->PeekValue() : std::string();
        if (text != "true" && text != "false") {
            return Fail(std::string("\"") + name + "\" is not true or false");
        }
        value = text == "true";
        return true;
    }

    // Any text passes here, including an empty value.
    bool ReadText(const WeakPointer<XmlElement>& element, const char* name, std::string& value)
    {
        if (!element->HasAttribute(name)) {
            return Fail(std::string("\"") + name + "\" is missing");
        }
        value = element->GetAttributeValue(name);
        return true;
    }

    // Only the first problem is kept, so the report names the earliest failure. It always returns
    // false, so callers can return it or assign it.
    bool Fail(const std::string& problem)
    {
        if (_problem.empty()) {
            _problem = problem;
        }
        return false;
    }

    const std::string& GetProblem() const { return _problem; }

private:
    std::string _problem;
};

// The cells of the stored board, one "Cell" per column in each "Line".
struct SavedCell {
    // A default cell is no cell at all and carries no paint, locks or bonus.
    int color = GameFieldCell::NO_CELL;
    bool born = false;
    int paint = 0;
    int locks = 0;
    int bonus = 0;
};

bool ReadCell(SavedFieldReader& reader, const WeakPointer<XmlElement>& element, int colorCount, SavedCell& cell)
{
    if (element->PeekName() != "Cell") {
        return reader.Fail("a row holds '" + element->PeekName() + "' where a \"Cell\" belongs");
    }
    if (!reader.ReadInt(element, "color", GameFieldCell::NO_CELL, GameFieldCell::FIRST_BONUS_COLOR - 1 + BONUS_LIGHTING,
            cell.color) ||
        !reader.ReadBool(element, "born", cell.born)) {
        return false;
    }
    if (cell.color >= colorCount && cell.color < GameFieldCell::FIRST_BONUS_COLOR) {
        return reader.Fail("colour " + Int::ToString(cell.color) + " is not one of the level's " +
                           Int::ToString(colorCount));
    }
    // Every cell except NO_CELL needs "painted". Negative colours stop after that, because they
    // carry no locks or bonus.
    if (cell.color != GameFieldCell::NO_CELL && !reader.ReadInt(element, "painted", PAINT_BLUE, PAINT_GOLDEN, cell.paint)) {
        return false;
    }
    if (cell.color < 0) {
        return true;
    }
    if (!reader.ReadInt(element, "locked", 0, 2, cell.locks) || !reader.ReadInt(element, "bonus", BONUS_NONE, BONUS_LIGHTING, cell.bonus)) {
        return false;
    }
    // The bonus must match the colour: FIRST_BONUS_COLOR needs bonus 1, the next one bonus 2, and
    // a plain colour needs BONUS_NONE.
    int bonusOfColor = cell.color >= GameFieldCell::FIRST_BONUS_COLOR ? cell.color - GameFieldCell::FIRST_BONUS_COLOR + 1
                                                                      : BONUS_NONE;
    if (cell.bonus != bonusOfColor) {
        return reader.Fail("bonus " + Int::ToString(cell.bonus) + " does not fit colour " + Int::ToString(cell.color));
    }
    return true;
}

} // namespace

// ------------------------------------------------------------------ save

bool RifGameFieldControl::IsLevelInProgress() const
{
    // In progress means paint is left to apply, a level with time is loaded and not lost, and the
    // timer has moved or the state was restored.
    if (_allPaints <= 0 || !HasLevel() || _levelTime <= 0 || _isAttemptLost) {
        return false;
    }
    return _timeCounter->GetProgress() > 0.0f || _isStateRestored;
}

void RifGameFieldControl::BeforePlayerChange()
{
    // A refused level leaves the player's place as it was.
    if (!HasLevel()) {
        return;
    }
    // The variable is overwritten on every path below, either with the whole board or with only a
    // level element.
    HardPointer<XmlElement> field(new XmlElement("Field"));
    if (IsLevelInProgress()) {
        SaveInProgress(*field);
        PermanentStorage::SetLocalXml(FIELD_VARIABLE, field);
        return;
    }
    PermanentStorage::SetLocalBool(DIALOG_FLAG, false);
    // A won level is booked, then its name advances to the next level.
    if (_allPaints <= 0) {
        BookPendingWin();
        // Each flag that stands at 0 becomes 1; an undefined flag (default -1) is left undefined.
        for (const char* made : {"haveCrakerLastLevelFallIn", "haveBlackBombLastLevelDone"}) {
            if (PermanentStorage::GetLocalIntOrDef(made, -1) == 0) {
                PermanentStorage::SetLocalInt(made, 1);
            }
        }
        WritePlayLog("Leaved game field level " + _levelName + " success");
        _levelName = GetNextLevelName(_levelName);
    } else if (_isAttemptLost) {
        // The time ran out: the loss slows the timer down once; a level not
        // started yet keeps its name and changes nothing.
        WritePlayLog("Leaved game field level " + _levelName + " lose");
        _timeMultiplier->Adjust(*_timeCounter);
        _isAttemptLost = false;
    }
    // When no level is in progress, only the name of the level to play next is stored.
    HardPointer<XmlElement> level(new XmlElement("level"));
    level->SetAttribute("name", _levelName);
    field->AppendChild(level);
    PermanentStorage::SetLocalXml(FIELD_VARIABLE, field);
}

void RifGameFieldControl::SaveInProgress(XmlElement& field)
{
    if (IsHintShowing()) {
        HardPointer<XmlElement> hints(new XmlElement("hints"));
        hints->SetAttribute("message", GetHintId());
        hints->SetIntAttribute("x", GetHintArrowX());
        hints->SetIntAttribute("y", GetHintArrowY());
        hints->SetFloatAttribute("angle", GetHintAngle());
        // The help pair is written only when exactly two cells are set; on reload, all four values
        // must be present to restore it.
        if (_helpcoord.size() == 2) {
            hints->SetIntAttribute("help_x1", _helpcoord[0].x);
            hints->SetIntAttribute("help_y1", _helpcoord[0].y);
            hints->SetIntAttribute("help_x2", _helpcoord[1].x);
            hints->SetIntAttribute("help_y2", _helpcoord[1].y);
        }
        field.AppendChild(hints);
    }
    // Score and money go to their own local ints, not into the element; AfterPlayerChange reads
    // them back for either form.
    PermanentStorage::SetLocalInt("levelScore", _scoreCounter.GetRealScore());
    PermanentStorage::SetLocalInt("levelMoney", _moneyCounter.GetRealScore());
    field.SetIntAttribute("matchCounter", _matchCounter);
    field.SetIntAttribute("sizeX", _sizeX);
    field.SetIntAttribute("sizeY", _sizeY);
    field.SetAttribute("levelName", _levelName);
    field.SetIntAttribute("levelTime", _levelTime);
    field.SetFloatAttribute("levelTimeCounter", _timeLeft);
    std::string chips;
    // ChipChar turns the kinds 3 and 11 into "3B".
    for (int kind : _chipKinds) {
        chips += ChipChar(kind);
    }
    field.SetAttribute("chips", chips);
    // Rows are written from y = 0, one "Line" each, holding one "Cell" per column in x order;
    // RestoreInProgress reads them in that order.
    for (int y = 0; y < _sizeY; ++y) {
        HardPointer<XmlElement> line(new XmlElement("Line"));
        for (int x = 0; x < _sizeX; ++x) {
            HardPointer<XmlElement> cell = SaveCell(x, y);
            // This must follow SaveCell, because it overwrites the colour and bonus SaveCell
            // wrote.
            UndoSwapInSavedCell(x, y, *cell);
            line->AppendChild(cell);
        }
        field.AppendChild(line);
    }
    WritePlayLog("Leaved game field level " + _levelName + " interrupt");
    PermanentStorage::SetLocalBool(DIALOG_FLAG, true);
}

// A swap under way has exchanged the pieces of its two cells already;
// whether it stays is decided when it arrives. A restored board has no swap
// left to decide, so the board is kept as it stood before the swap: the
// cells of the pair take back their own pieces (both hold pieces without
// locks while they swap).
void RifGameFieldControl::UndoSwapInSavedCell(int column, int row, XmlElement& cell) const
{
    // Only a pair under way has swapped its pieces; a single selection leaves the board as it is.
    if (_selection.size() != 2) {
        return;
    }
    const Point here(column, row);
    const bool first = _selection[0] == here;
    if (!first && !(_selection[1] == here)) {
        return;
    }
    const Point& other = first ? _selection[1] : _selection[0];
    const GameFieldCell& partner = _index.At(other.x).At(other.y);
    // The partner cell now holds this cell's own piece, so its colour and bonus are what this cell
    // had before the swap.
    cell.SetIntAttribute("color", partner._color);
    cell.SetIntAttribute("bonus", partner._bonus);
}

// A won level whose money waits for the board to rest (a commit, a closed
// window in that moment) is paid before it is left; the result screen hears
// of it when it is there.
void RifGameFieldControl::BookPendingWin()
{
    // _allPaints of 0 means the win has not been paid yet. Setting it to -1 pays the addon only
    // once: an addon of 10 on lap 3 adds 30.
    if (_allPaints == 0) {
        float lap = static_cast<float>(PermanentStorage::GetLocalIntOrDef("Lap Number", 0));
        _moneyCounter.Add(Math::round(GetScore("krugMoneyAddon") * lap));
        _allPaints = -1;
    }
    // A level time of 0 means the win was already booked; the time is cleared at the end, so a
    // second call stops here.
    if (_levelTime <= 0) {
        return;
    }
    BookLevelMoney();
    _timeMultiplier->Adjust(*_timeCounter);
    // The stored level number advances by one; a missing number counts as 1, so it becomes 2.
    PermanentStorage::SetLocalInt("LevelNumber", PermanentStorage::GetLocalIntOrDef("LevelNumber", 1) + 1);
    if (MessageServer::IsReceiverRegistered("RifFieldStatistic")) {
        MessageServer::SendMessage("RifFieldStatistic", "continue");
    }
    _levelTime = 0;
}

// ------------------------------------------------------------------ reload

void RifGameFieldControl::AfterPlayerChange()
{
    _moneyPrefix = ResourceManager::GetString("MoneyPrefix");
    _moneySuffix = ResourceManager::GetString("MoneySuffix");
    _combo = 0;
    // A swap under way was saved undone (and a new board has none).
    _selection.clear();
    // The counters come from the ints SaveInProgress stored, or 0 when there are none.
    _scoreCounter.SetAll(PermanentStorage::GetLocalIntOrDef("levelScore", 0));
    _moneyCounter.SetAll(PermanentStorage::GetLocalIntOrDef("levelMoney", 0));
    _isStateRestored = false;
    if (!PermanentStorage::IsLocalNameDefined(FIELD_VARIABLE)) {
        // A new player starts at the first level of the file.
        StartAfresh("");
        return;
    }
    _hasMovesCached = false;
    WeakPointer<XmlElement> field = PermanentStorage::GetLocalXml(FIELD_VARIABLE);
    if (field == NULL) {
        StartAfresh("");
    } else if (WeakPointer<XmlElement> level = field->FindChildElement("level")) {
        _delayedMessages.Clear();
        StartAfresh(level->GetAttributeValue("name"));
    } else if (!RestoreInProgress(field)) {
        StartAfresh(field->GetStringAttributeOr("levelName", ""));
    }
    FinishReload();
}

// The level from the level file, its board new and its timer at 0.
void RifGameFieldControl::StartAfresh(const std::string& levelName)
{
    _isStateRestored = false;
    // The timer is zeroed, so IsLevelInProgress stays false until play moves it.
    _timeCounter->SetProgress(0.0f);
    _levelName = levelName;
    LoadLevel(_levelName);
}

// False, after the report, when the stored state is damaged: nothing of it
// has been used then.
bool RifGameFieldControl::RestoreInProgress(const WeakPointer<XmlElement>& field)
{
    field->VisitAll();
    SavedFieldReader reader;
    std::string name;
    std::string chips;
    int sizeX = 0;
    int sizeY = 0;
    int levelTime = 0;
    int matchCounter = 0;
    float timeLeft = 0.0f;
    // The && chain stops at the first failed read, and that failure is the problem kept.
    bool valid = reader.ReadText(field, "levelName", name) && reader.ReadInt(field, "sizeX", 1, MAX_COLUMNS, sizeX) &&
                 reader.ReadInt(field, "sizeY", 1, MAX_ROWS, sizeY) &&
                 reader.ReadInt(field, "levelTime", 1, Int::MAX_VALUE, levelTime) &&
                 reader.ReadFloat(field, "levelTimeCounter", timeLeft) &&
                 reader.ReadInt(field, "matchCounter", 0, Int::MAX_VALUE, matchCounter) && reader.ReadText(field, "chips", chips);
    if (valid && !(0.0f <= timeLeft && timeLeft <= static_cast<float>(levelTime))) {
        valid = reader.Fail("\"levelTimeCounter\" is outside 0 .. " + Int::ToString(levelTime));
    }
    // A chip set is also rejected when it holds more kinds than the last chip colour allows.
    if (valid && (!LevelFile::IsValidChipSet(chips) || chips.size() > GameFieldCell::LAST_CHIP_COLOR + 1u)) {
        valid = reader.Fail("\"chips\" = '" + chips + "' is no chip set");
    }
    // The first pass only checks rows and cells, reading them into scratch and discarding it.
    // Nothing of the field changes until every check has passed.
    SavedCell scratch;
    WeakPointer<XmlElement> line = field->FindChildElement("Line");
    // Rows are walked as siblings of the first "Line"; a sibling with another name counts as a
    // missing row.
    for (int y = 0; valid && y < sizeY; ++y) {
        if (line == NULL || line->PeekName() != "Line") {
            valid = reader.Fail("row " + Int::ToString(y) + " is missing");
            break;
        }
        WeakPointer<XmlElement> cell = line->FindFirstChildElement();
        for (int x = 0; valid && x < sizeX; ++x) {
            valid = cell != NULL ? ReadCell(reader, cell, static_cast<int>(chips.size()), scratch)
                                 : reader.Fail("row " + Int::ToString(y) + " is short");
            // The cursor stays null once the row runs out, so the next column reports a short row.
            cell = cell != NULL ? cell->FindNextElement() : cell;
        }
        if (valid && cell != NULL) {
            valid = reader.Fail("row " + Int::ToString(y) + " is long");
        }
        line = line->FindNextElement();
    }
    // A further "Line" after the last expected row is rejected; other elements may follow.
    if (valid && line != NULL && line->PeekName() == "Line") {
        valid = reader.Fail("it has more rows than " + Int::ToString(sizeY));
    }
    WeakPointer<XmlElement> hints = field->FindChildElement("hints");
    int help[4] = {NO_HELP, NO_HELP, NO_HELP, NO_HELP};
    int arrowX = 0;
    int arrowY = 0;
    float angle = 0.0f;
    std::string message;
    if (valid && hints != NULL) {
        const char* names[4] = {"help_x1", "help_y1", "help_x2", "help_y2"};
        valid = reader.ReadText(hints, "message", message) && reader.ReadIntOr(hints, "x", Int::MIN_VALUE, Int::MAX_VALUE, 0, arrowX) &&
                reader.ReadIntOr(hints, "y", Int::MIN_VALUE, Int::MAX_VALUE, 0, arrowY) && reader.ReadFloat(hints, "angle", angle);
        for (int i = 0; valid && i < 4; ++i) {
            // Even indexes hold x and odd ones hold y, each in NO_HELP .. size-1; for sizeX 8,
            // help_x1 may be -1 .. 7.
            valid = reader.ReadIntOr(hints, names[i], NO_HELP, (i % 2 == 0 ? sizeX : sizeY) - 1, NO_HELP, help[i]);
        }
    }
    if (!valid) {
        ReportErrorNoThrow("The stored game field is damaged (" + reader.GetProblem() + "): level '" + name +
                           "' starts afresh");
        return false;
    }

    // The level element, the level's caption and time.
    _levelName = name;
    // The level element is reselected only when another level is current.
    if (_levelName != _levelElementName) {
        SelectLevel(_levelName, false);
    }
    SetDisplayVariable(_levelId, _levelPrefix + Int::ToString(PermanentStorage::GetLocalIntOrDef("LevelNumber", 1)));
    if (_editor) {
        _editor->SetEditedId(_levelName);
    }
    // Score and money are carried across ResetLevelState.
    int score = _scoreCounter.GetRealScore();
    int money = _moneyCounter.GetRealScore();
    ResetLevelState();
    _scoreCounter.SetAll(score);
    _moneyCounter.SetAll(money);
    _levelTime = levelTime;
    _timeLeft = timeLeft;
    _matchCounter = matchCounter;
    _silverTotal = 0;
    _goldenTotal = 0;

    // The chips and the board.
    _colorCount = static_cast<int>(chips.size());
    BuildChipPrototypes(chips);
    ResetBoard();
    _sizeX = sizeX;
    _sizeY = sizeY;
    _pieces.Resize(_sizeX, _sizeY, HardPointer<RifPiece>());
    _allPaints = 0;
    line = field->FindChildElement("Line");
    // This pass follows rows and cells without null checks, relying on the first pass having found
    // every one of them.
    for (int y = 0; y < _sizeY; ++y, line = line->FindNextElement()) {
        WeakPointer<XmlElement> cell = line->FindFirstChildElement();
        for (int x = 0; x < _sizeX; ++x, cell = cell->FindNextElement()) {
            LoadCell(x, y, cell);
            int paint = _index.At(x).At(y)._paint;
            // Silver counts every painted cell and golden counts the golden ones, so a golden cell
            // counts toward both.
            _silverTotal += _index.At(x).At(y)._color != GameFieldCell::NO_CELL && paint > 0 ? 1 : 0;
            _goldenTotal += _index.At(x).At(y)._color != GameFieldCell::NO_CELL && paint == PAINT_GOLDEN ? 1 : 0;
        }
    }
    CenterBoard();
    RecomputeFeedingMarks();
    if (HasFedEmptyCell()) {
        Settle();
    }

    // The displays, the start and the open hint.
    PermanentStorage::SetLocalString("goldenCount", "x" + Int::ToString(_goldenTotal));
    PermanentStorage::SetLocalString("silverCount", "x" + Int::ToString(_silverTotal));
    SetDisplayVariable(_scoreId, Int::ToString(_scoreCounter.GetScore()));
    SetDisplayVariable(_moneyId, _moneyPrefix + Int::ToString(_moneyCounter.GetScore()) + _moneySuffix);
    StartAppearWave();
    _isLevelStarted = false;
    _timerRisingLeft = 0.0f;
    _isStateRestored = true;
    _reopenHint = hints != NULL;
    if (hints != NULL) {
        SetHintState(message, arrowX, arrowY, angle);
        // Help is restored only when all four coordinates are stored. Marking moves as cached then
        // keeps FinishReload from searching and picking another pair.
        if (help[0] >= 0 && help[1] >= 0 && help[2] >= 0 && help[3] >= 0) {
            _helpcoord = {Point(help[0], help[1]), Point(help[2], help[3])};
            _helpIdleTime = _tuning.timeBeforeHelp;
            _hasMovesCached = true;
        }
    }
    // A pending restart is consumed here, so it happens only once.
    if (PermanentStorage::GetLocalBoolOrDef("Restart level", false)) {
        AcceptMessage("Restart");
        PermanentStorage::SetLocalBool("Restart level", false);
    } else {
        FinishStartSequence();
    }
    _delayedMessages.Clear();
    QueueMessage(_hidePanelId, PermanentStorage::GetLocalIntOrDef("goldenCountInt", 0) > 0 ? "Both" : "Silver only", 0.0f);
    return true;
}

// Both forms end here: the decor, the move search, the level's bonus rates
// and whether the hurry-up has been shown.
void RifGameFieldControl::FinishReload()
{
    BuildBackgroundDecor();
    // A board whose moves are not yet known is searched once, which also picks a help pair.
    if (!_hasMovesCached && HasLevel()) {
        _hasMovesCached = HasMove();
    }
    _scores["timeBonus"] = ScriptMap::CallLuaFunctionFloatArgs("TimeBonusK", static_cast<float>(_levelTime));
    _scores["levelScoreBonusMul"] = ScriptMap::CallLuaFunctionFloatArgs("ScoreBonusK", 0.0f);
    WritePlayLog("Entered game field");
    // With 20 of 100 seconds left, 0.2 is under 0.25, so the hurry-up counts as already shown.
    _isHurryUpShown = _levelTime > 0 && _timeLeft / static_cast<float>(_levelTime) < HURRY_UP_MARK;
}
