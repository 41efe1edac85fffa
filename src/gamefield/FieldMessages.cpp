// The field's answers to the messages sent to "GameField".
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "Utilites/String.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "gamefield/GameTimeCounter.h"
#include "storage/PermanentStorage.h"

#include <cstdlib>

namespace {

// The length given to the restart fade's FlarePosition.
const float RESTART_TIME = 0.25f;
const float CONTINUE_DELAY_AFTER_RESHUFFLE = 1.0f;

// The rest of the text after the leading part, or false.
bool TakeRest(const std::string& message, const std::string& head, std::string& rest)
{
    // Compares the message's first head.size() characters. A message shorter than head compares
    // unequal, so the result is false.
    if (message.compare(0, head.size(), head) != 0) {
        return false;
    }
    rest = message.substr(head.size());
    return true;
}

bool ParseDecimal(const std::string& text, int& value)
{
    // At most 9 characters, so atoi never gets more than 999,999,999, which fits in an int.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    // One leading minus is allowed; a plus sign, blanks or a lone "-" are rejected. For example,
    // "-12" gives -12 and "1a" gives false.
    std::size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size()) {
        return false;
    }
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    value = std::atoi(text.c_str());
    return true;
}

// "column,row" in decimal, nothing else.
bool ParseCellArgument(const std::string& text, int& column, int& row)
{
    // Split at the first comma. "3,4" gives column 3 and row 4. "3,4,5" fails because "4,5" is not
    // decimal, and " 3,4" fails because of the blank.
    std::size_t comma = text.find(',');
    return comma != std::string::npos && ParseDecimal(text.substr(0, comma), column) &&
           ParseDecimal(text.substr(comma + 1), row);
}

const char* const EDITOR_COMMANDS[] = {"File listbox double click", "Overwrite level yes pressed",
    "Overwrite level no pressed", "Enter level name ok pressed", "Enter level name cancel pressed",
    "Editor new level", "Editor open level", "Editor save level", "Editor delete level", "Editor clear all chips",
    "Delete level yes pressed", "Delete level no pressed", "Editor set time", "Set level time ok pressed",
    "Set level time cancel pressed", "Level time refused ok pressed", "Editor reset born point",
    "Editor select level chips", "Select level chips ok"};

} // namespace

void RifGameFieldControl::AcceptMessage(const std::string& message)
{
    std::string rest;
    // A bare "Pause" leaves rest empty, so it is not a hint pause. Only "Pause hint" passes true.
    if (message == "Pause" || TakeRest(message, "Pause ", rest)) {
        Pause(rest == "hint");
    } else if (message == "Continue" || TakeRest(message, "Continue ", rest)) {
        Continue(rest == "hint");
    } else if (TakeRest(message, "Set timer shine ", rest)) {
        SetTimerShine(rest);
    } else if (TakeRest(message, "Set timer ", rest)) {
        SetTimerProgress(rest);
    } else if (message == "Restart") {
        StartRestart();
    } else if (message == "Reload") {
        SelectLevel(_levelName, true);
        StartRestart();
    } else if (message == "ContinueTimer") {
        _isReshuffling = false;
    } else if (TakeRest(message, "Clear cell ", rest)) {
        ClearCellByMessage(rest);
    } else if (message == "Reshufle") {
        // The reminder is set to send "ContinueTimer" back to GameField after 1.0, and the branch
        // above answers that message by clearing _isReshuffling.
        MessageServer::SendMessage(REMINDER_NAME, "set delay 1.0");
        MessageServer::SendMessage(REMINDER_NAME, "set message ContinueTimer");
        MessageServer::SendMessage(REMINDER_NAME, "report to GameField");
        Reshuffle(false, false);
        _isReshuffleAnnounced = false;
    } else if (message == "StatButtonOk") {
        MessageServer::SendMessage("Statistics modal dialog", "hide");
        SendExitMessage();
    } else if (message == "Lose money ok") {
        MessageServer::SendMessage("Game field modal dialog", "hide");
        SendExitMessage();
    } else if (IsEditorCommand(message)) {
        AcceptEditorMessage(message);
    } else if (_allPaints > 0 && AcceptHintRequest(message)) {
    } else if (message == "three_hint") {
        AcceptThreeHint();
    }
}

bool RifGameFieldControl::IsEditorCommand(const std::string& message)
{
    // Exact, case-sensitive comparison against each editor command, one after another.
    for (const char* command : EDITOR_COMMANDS) {
        if (message == command) {
            return true;
        }
    }
    return false;
}

// The field fades out and the level is loaded afresh; a second restart
// begins the fade again.
void RifGameFieldControl::StartRestart()
{
    // The new timer replaces any running one.
    _restartTimer = HardPointer<FlarePosition>(new FlarePosition(RESTART_TIME, true, 0.0f, 0.0f, 0.0f));
}

void RifGameFieldControl::Pause(bool forHint)
{
    _isPaused = true;
    // A hint pause leaves _particleEffects running and shows the hint instead. The top effects are
    // paused in both cases.
    if (forHint) {
        SetHintShowing(true);
    } else {
        _particleEffects.PauseAll();
    }
    _topParticleEffects.PauseAll();
}

// Pauses do not nest: one "Continue" ends them all.
void RifGameFieldControl::Continue(bool forHint)
{
    _isPaused = false;
    // Resuming always drops _isHintShown, whichever kind of pause came before.
    _isHintShown = false;
    if (forHint) {
        SetHintShowing(false);
    } else {
        _particleEffects.ResumeAll();
    }
    _topParticleEffects.ResumeAll();
}

void RifGameFieldControl::SetTimerProgress(const std::string& argument)
{
    float progress = 0.0f;
    // On a bad number the progress is left unchanged.
    if (!utils::TryStringToFloat(argument, progress)) {
        ReportError("'Set timer " + argument + "': not a number");
        return;
    }
    _timeCounter->SetProgress(progress);
}

void RifGameFieldControl::SetTimerShine(const std::string& word)
{
    if (word == "on") {
        _timeCounter->SetShining(true);
    } else if (word == "off") {
        _timeCounter->SetShining(false);
        // After switching the shine off, the phase is set to three quarters of the period: with a
        // period of 2.0 the phase becomes 1.5.
        _timeCounter->SetShinePhase(_timeCounter->GetShinePeriod() * 3.0f * 0.25f);
    } else {
        // Any word other than "on" or "off" only triggers the assertion and changes nothing.
        Assert(false);
    }
}

// Scripts may send it too: a text that is not two integers, or a cell off
// the board, is reported and changes nothing.
void RifGameFieldControl::ClearCellByMessage(const std::string& argument)
{
    int column = 0;
    int row = 0;
    if (!ParseCellArgument(argument, column, row)) {
        ReportError("'Clear cell " + argument + "': not a column and a row");
        return;
    }
    if (!(0 <= column && column < _sizeX && 0 <= row && row < _sizeY)) {
        ReportError("'Clear cell " + argument + "': the cell is not on the board");
        return;
    }
    // The hide time is set before ClearCell, so the clear uses the tuned time. Unlike the match
    // clears, this one passes true as the last argument.
    _index.At(column).At(row)._hideTime = _tuning.hideTime;
    ClearCell(column, row, "lightningClear", true);
    Sound::GetSoundSystem().PlaySample("item_lighting", Sound::SoundSystemImpl::DEFAULT_PAN, false);
}

void RifGameFieldControl::SendExitMessage()
{
    // With no exit receiver set, the dialog buttons send nothing.
    if (!_exitReceiver.empty()) {
        MessageServer::SendMessage(_exitReceiver, _exitMessage);
    }
}
