// The field's side of the level editor: painting and erasing cells, growing
// and shrinking the board, the editor's keys and its commands.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "app/ScriptMap.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "gamefield/FieldEditor.h"
#include "gamefield/GameTimeCounter.h"
#include "platform/VirtualKeys.h"
#include "storage/PermanentStorage.h"

namespace {

const char* const LIST = "File listbox";
const char* const NAME_EDIT = "Level name edit";
const char* const TIME_EDIT = "Level time edit";
const char* const EDIT_MOVER = "EditBoxDialogMover";
const char* const PANEL_MOVER = "Game field panel mover";
const char* const MODAL = "Game field modal dialog";
const char* const OVERWRITE_MODAL = "Overwrite confirmation modal dialog";
// The box that refuses a level time: its text's id and the height it needs.
const char* const TIME_REFUSED_TEXT = "EditorTimeRefused";
const char* const TIME_REFUSED_SIZE = "120";
const char* const NEW_LEVEL_ID = "noname";
const int CHIP_BOXES = 9;
// The time of the appear wave that F6 restarts, in seconds.
const int TEST_LEVEL_TIME = 30;

const int KEY_F2 = platform::vk::F1 + 1;
const int KEY_F3 = platform::vk::F1 + 2;
const int KEY_F5 = platform::vk::F1 + 4;
const int KEY_F6 = platform::vk::F1 + 5;

std::string Trimmed(const std::string& text)
{
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A whole decimal number and nothing else, within the int range.
bool ParseWholeNumber(const std::string& text, int& value)
{
    if (!Int::CanParse(text)) {
        return false;
    }
    value = Int::Parse(text);
    return true;
}

// The field's dialog stands in the edit box's mover, which the last edit
// box may have slid away: the dialogs that are no edit box bring it back.
void ShowDialogHolder()
{
    MessageServer::SendMessage(EDIT_MOVER, "move to in");
}

void CloseEditBox()
{
    MessageServer::SendMessage(EDIT_MOVER, "move to out");
    MessageServer::SendMessage(MODAL, "hide");
}

} // namespace

FieldEditor::CellValues RifGameFieldControl::ReadEditorCell(int column, int row) const
{
    FieldEditor::CellValues values;
    values.color = GameFieldCell::NO_CELL;
    if (IsCell(column, row)) {
        const GameFieldCell& cell = _index.At(column).At(row);
        values.born = cell._isBorn;
        values.color = cell._color;
        values.paint = cell._paint;
        values.locks = cell._locks;
    }
    return values;
}

void RifGameFieldControl::WriteEditorCell(int column, int row, const FieldEditor::CellValues& values)
{
    GameFieldCell& cell = _index.At(column).At(row);
    cell._isBorn = values.born;
    cell._color = values.color;
    cell._paint = values.paint;
    cell._locks = values.locks;
}

bool RifGameFieldControl::IsEditorColumnEmpty(int column) const
{
    for (int y = 0; y < _sizeY; ++y) {
        if (_index.At(column).At(y)._color != GameFieldCell::NO_CELL) {
            return false;
        }
    }
    return true;
}

bool RifGameFieldControl::IsEditorRowEmpty(int row) const
{
    for (int x = 0; x < _sizeX; ++x) {
        if (_index.At(x).At(row)._color != GameFieldCell::NO_CELL) {
            return false;
        }
    }
    return true;
}

// Moves every column by shift (positive: right); the columns it uncovers
// become new positions.
void RifGameFieldControl::ShiftEditorColumns(int shift)
{
    int first = shift > 0 ? MAX_COLUMNS - 1 : 0;
    int step = shift > 0 ? -1 : 1;
    for (int x = first; x >= 0 && x < MAX_COLUMNS; x += step) {
        int from = x - shift;
        for (int y = 0; y < MAX_ROWS; ++y) {
            _index.At(x).At(y) = from >= 0 && from < MAX_COLUMNS ? _index.At(from).At(y) : GameFieldCell();
        }
    }
}

// Moves every row by shift (positive: down); the rows it uncovers become
// new positions.
void RifGameFieldControl::ShiftEditorRows(int shift)
{
    int first = shift > 0 ? MAX_ROWS - 1 : 0;
    int step = shift > 0 ? -1 : 1;
    for (int y = first; y >= 0 && y < MAX_ROWS; y += step) {
        int from = y - shift;
        for (int x = 0; x < MAX_COLUMNS; ++x) {
            _index.At(x).At(y) = from >= 0 && from < MAX_ROWS ? _index.At(x).At(from) : GameFieldCell();
        }
    }
}

void RifGameFieldControl::ClearEditorPositions(int fromColumn, int toColumn, int fromRow, int toRow)
{
    for (int x = fromColumn; x <= toColumn && x < MAX_COLUMNS; ++x) {
        for (int y = fromRow; y <= toRow && y < MAX_ROWS; ++y) {
            _index.At(x).At(y) = GameFieldCell();
        }
    }
}

void RifGameFieldControl::ClearAllEditorChips()
{
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            GameFieldCell& cell = _index.At(x).At(y);
            if (cell._color != GameFieldCell::NO_CELL) {
                cell._color = GameFieldCell::EMPTY_CELL;
            }
        }
    }
}

// The drag paints the position under the pointer and grows the board
// towards it, never beyond 17 x 13.
void RifGameFieldControl::PaintUnderMouse()
{
    Point mouse = GetMouseFieldPoint();
    int column = mouse.x / CELL_SIZE;
    int row = mouse.y / CELL_SIZE;
    FieldEditor::CellValues before = ReadEditorCell(column, row);
    FieldEditor::CellValues values = before;
    if (!_editor->EditCell(values, false)) {
        return;
    }
    _hasEditorChanges = true;
    bool changed = !IsCell(column, row) || before.color != values.color;
    if (mouse.y < 0) {
        --row;
    }
    if (row < 0 && _sizeY - row < MAX_ROWS) {
        int grow = -row;
        _sizeY += grow;
        ShiftEditorRows(grow);
        row = 0;
        changed = true;
    }
    if (mouse.x < 0) {
        --column;
    }
    if (column < 0 && _sizeX - column < MAX_COLUMNS) {
        int grow = -column;
        _sizeX += grow;
        ShiftEditorColumns(grow);
        _x -= CELL_SIZE * grow;
        column = 0;
        changed = true;
    }
    if (column < 0 || column >= MAX_COLUMNS || row < 0 || row >= MAX_ROWS) {
        return;
    }
    if (column >= _sizeX) {
        ClearEditorPositions(_sizeX, column, 0, MAX_ROWS - 1);
        _sizeX = column + 1;
        changed = true;
    }
    if (row >= _sizeY) {
        ClearEditorPositions(0, MAX_COLUMNS - 1, _sizeY, row);
        _y -= CELL_SIZE * (row - _sizeY + 1);
        _sizeY = row + 1;
        changed = true;
    }
    WriteEditorCell(column, row, values);
    if (changed) {
        RecomputeBornCells();
    }
}

// A right press erases one step of the cell under the pointer; the board
// shrinks to its used part and is centred again.
void RifGameFieldControl::EraseUnderMouse()
{
    Point mouse = GetMouseFieldPoint();
    int column = mouse.x >= 0 ? mouse.x / CELL_SIZE : -1;
    int row = mouse.y >= 0 ? mouse.y / CELL_SIZE : -1;
    if (!IsCell(column, row)) {
        return;
    }
    FieldEditor::CellValues values = ReadEditorCell(column, row);
    int colorBefore = values.color;
    bool changed = false;
    if (_editor->EditCell(values, true)) {
        _hasEditorChanges = true;
        changed = values.color != colorBefore;
        WriteEditorCell(column, row, values);
    }
    ShrinkEditedBoard();
    if (changed) {
        RecomputeBornCells();
    }
    CentreOnStartPosition();
}

void RifGameFieldControl::ShrinkEditedBoard()
{
    while (_sizeX > 0 && IsEditorColumnEmpty(0)) {
        ShiftEditorColumns(-1);
        --_sizeX;
    }
    while (_sizeX > 0 && IsEditorColumnEmpty(_sizeX - 1)) {
        --_sizeX;
    }
    while (_sizeY > 0 && IsEditorRowEmpty(0)) {
        ShiftEditorRows(-1);
        --_sizeY;
    }
    while (_sizeY > 0 && IsEditorRowEmpty(_sizeY - 1)) {
        --_sizeY;
    }
}

void RifGameFieldControl::CentreOnStartPosition()
{
    _x = _startPosition.x - _sizeX * CELL_SIZE / 2;
    _y = _startPosition.y - _sizeY * CELL_SIZE / 2;
}

// ------------------------------------------------------------------ keys

bool RifGameFieldControl::HandleEditorStartKey(int key)
{
    if (key == KEY_F3) {
        FillLevelList(_levelName);
    } else if (key == KEY_F5) {
        StartEditing();
    } else if (key == KEY_F6) {
        _levelTime = TEST_LEVEL_TIME;
        _isLevelStarted = true;
        StartAppearWave();
    } else {
        return false;
    }
    return true;
}

void RifGameFieldControl::StartEditing()
{
    MessageServer::SendMessage(PANEL_MOVER, "move to out");
    _editor->SetEditing(true);
    _hasEditorChanges = false;
    AcceptMessage("Reload");
    _isLevelStarted = true;
    if (_appearTimer) {
        _appearTimer->Update(_appearTimer->GetCountdown() + _appearTimer->GetFlareLife() + 1.0f);
    }
}

void RifGameFieldControl::HandleEditorKey(const WeakPointer<KeyDownEvent>& event)
{
    int key = event->GetKeyCode();
    if (key == KEY_F5) {
        MessageServer::SendMessage(PANEL_MOVER, "move to in");
        // The field's own dialogs share the edit box's dialog.
        ShowDialogHolder();
        // A level left as it was loaded is not written again: the file
        // keeps its bytes.
        if (_hasEditorChanges) {
            SaveLevel(false);
        }
        event->SetHandled();
        _editor->SetEditing(false);
        AcceptMessage("Reload");
        BuildBackgroundDecor();
    } else if (key == KEY_F2) {
        AcceptEditorMessage("Editor save level");
        event->SetHandled();
    } else if (key == KEY_F3) {
        FillLevelList(_levelName);
        event->SetHandled();
    }
}

// The list of the file's levels, the named one active; with no name the
// first level is.
void RifGameFieldControl::FillLevelList(const std::string& active)
{
    std::vector<std::string> ids;
    ListLevelIds(ids);
    MessageServer::SendMessage(LIST, "clear");
    for (const std::string& id : ids) {
        MessageServer::SendMessage(LIST, "add normal " + id);
    }
    if (!active.empty()) {
        MessageServer::SendMessage(LIST, "set active " + active);
    } else if (!ids.empty()) {
        MessageServer::SendMessage(LIST, "set active " + ids.front());
    }
}

// ------------------------------------------------------------------ commands

bool RifGameFieldControl::AcceptEditorMessage(const std::string& message)
{
    if (message == "Editor new level") {
        _hasEditorChanges = true;
        _editor->SetEditedId(NEW_LEVEL_ID);
        _sizeX = 0;
        _sizeY = 0;
        _x = _startPosition.x;
        _y = _startPosition.y;
    } else if (message == "Editor open level") {
        FillLevelList(std::string());
    } else if (message == "File listbox double click") {
        OpenListedLevel();
    } else if (message == "Editor save level") {
        OpenEditBox(NAME_EDIT, "ENTER LEVEL NAME", "Enter level name", _editor->GetEditedId());
    } else if (message == "Enter level name ok pressed") {
        AcceptLevelName();
    } else if (message == "Enter level name cancel pressed" || message == "Set level time cancel pressed") {
        CloseEditBox();
    } else if (message == "Overwrite level yes pressed") {
        MessageServer::SendMessage(OVERWRITE_MODAL, "hide");
        ReplaceLevel();
    } else if (message == "Overwrite level no pressed") {
        MessageServer::SendMessage(OVERWRITE_MODAL, "hide");
        // The name box slid out with its OK, but its dialog still holds the
        // field: it comes back for another name or Cancel.
        MessageServer::SendMessage(EDIT_MOVER, "move to in");
        MessageServer::SendMessage(NAME_EDIT, "capture focus");
    } else if (message == "Editor delete level") {
        AskDeleteLevel();
    } else if (message == "Delete level yes pressed") {
        MessageServer::SendMessage(MODAL, "hide");
        DeleteLevel(MessageServer::SendMessageReply(LIST, "get active"));
        MessageServer::SendMessage(LIST, "remove active");
    } else if (message == "Delete level no pressed") {
        MessageServer::SendMessage(MODAL, "hide");
    } else if (message == "Editor set time") {
        OpenEditBox(TIME_EDIT, "SET LEVEL TIME", "Set level time", Int::ToString(_editor->GetEditedTime()));
    } else if (message == "Set level time ok pressed") {
        AcceptLevelTime();
    } else if (message == "Level time refused ok pressed") {
        MessageServer::SendMessage(OVERWRITE_MODAL, "hide");
        MessageServer::SendMessage(TIME_EDIT, "capture focus");
    } else if (message == "Editor select level chips") {
        ShowChipBoxes();
    } else if (message == "Select level chips ok") {
        AcceptChipBoxes();
    } else if (message == "Editor reset born point") {
        _hasEditorChanges = true;
        RecomputeBornCells();
    } else if (message == "Editor clear all chips") {
        _hasEditorChanges = true;
        ClearAllEditorChips();
    } else {
        return false;
    }
    return true;
}

void RifGameFieldControl::OpenEditBox(
    const std::string& edit, const std::string& caption, const std::string& replyHead, const std::string& value)
{
    ScriptMap::CallLuaFunctionTexts(
        "EditorEditBoxDialog", MODAL, edit, caption, replyHead + " ok pressed", replyHead + " cancel pressed");
    MessageServer::SendMessage(EDIT_MOVER, "move to in");
    MessageServer::SendMessage(edit, "set value " + value);
    // Typing replaces the value shown: the box takes the keys with its
    // text selected.
    MessageServer::SendMessage(edit, "capture focus");
}

// An id of spaces could never be listed: it is refused and the dialog
// stays for another try.
void RifGameFieldControl::AcceptLevelName()
{
    std::string id = Trimmed(MessageServer::SendMessageReply(NAME_EDIT, "get value"));
    if (id.empty()) {
        ReportError("The level needs a name");
        return;
    }
    MessageServer::SendMessage(EDIT_MOVER, "move to out");
    _editor->SetEditedId(id);
    SaveLevel(true);
}

// A time that is no whole number, or not above 0 (a level over before it
// starts), is refused; the previous time stays. A box over the dialog says
// what a time must be; its OK leaves the dialog for another try.
void RifGameFieldControl::AcceptLevelTime()
{
    std::string text = MessageServer::SendMessageReply(TIME_EDIT, "get value");
    int time = 0;
    if (!ParseWholeNumber(text, time) || time <= 0) {
        ScriptMap::CallLuaFunctionTexts("OkDialog", OVERWRITE_MODAL, TIME_REFUSED_SIZE, TIME_REFUSED_TEXT, "GameField",
            "Level time refused ok pressed");
        ReportError("'" + text + "' is no level time: a whole number of seconds above 0 is needed");
        return;
    }
    _editor->SetEditedTime(time);
    _hasEditorChanges = true;
    CloseEditBox();
}

void RifGameFieldControl::AskDeleteLevel()
{
    if (MessageServer::SendMessageReply(LIST, "is empty") == "true") {
        return;
    }
    std::string id = MessageServer::SendMessageReply(LIST, "get active");
    ShowDialogHolder();
    ScriptMap::CallLuaFunctionTexts(
        "YesNoDialog", MODAL, "hack:delete " + id + "?", "GameField", "Delete level yes pressed", "Delete level no pressed");
}

void RifGameFieldControl::ShowChipBoxes()
{
    ShowDialogHolder();
    MessageServer::SendMessage(MODAL, "instantiate ChipsDialogSelectTemplate");
    for (int i = 0; i < CHIP_BOXES; ++i) {
        PermanentStorage::SetLocalBool("editor_chip" + Int::ToString(i), false);
    }
    for (char kind : _editor->GetEditedChips()) {
        PermanentStorage::SetLocalBool(std::string("editor_chip") + kind, true);
    }
}

void RifGameFieldControl::AcceptChipBoxes()
{
    std::string chips;
    for (int i = 0; i < CHIP_BOXES; ++i) {
        if (PermanentStorage::GetLocalBoolOrDef("editor_chip" + Int::ToString(i), false)) {
            chips += static_cast<char>('0' + i);
        }
    }
    _editor->SetEditedChips(chips);
    _hasEditorChanges = true;
    MessageServer::SendMessage(MODAL, "hide");
}

void RifGameFieldControl::OpenListedLevel()
{
    std::string id = MessageServer::SendMessageReply(LIST, "get active");
    int oldOrder = PermanentStorage::GetLocalIntOrDef("LevelFileOrder", 0);
    std::string name = id;
    LoadLevel(name);
    int levelNumber = PermanentStorage::GetLocalIntOrDef("LevelNumber", 0);
    PermanentStorage::SetLocalInt(
        "LevelNumber", levelNumber - oldOrder + PermanentStorage::GetLocalIntOrDef("LevelFileOrder", 0));
    BuildBackgroundDecor();
    MessageServer::SendMessage(LIST, "clear");
    _levelName = id;
    _editor->SetEditedId(id);
    _hasEditorChanges = false;
    _timeCounter->SetProgress(0.0f);
    _timerRisingLeft = TIMER_RISING_TIME;
}

// The yes of the overwrite question: the level is replaced where it stands.
void RifGameFieldControl::ReplaceLevel()
{
    MessageServer::SendMessage(MODAL, "hide");
    SaveLevel(false);
}
