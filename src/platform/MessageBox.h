#pragma once

#include <string>
#include <vector>

// Modal message boxes on the game window. Box types and answers use the
// classic numeric codes the game's callers pass around.
namespace platform {

enum MessageBoxType : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};

enum MessageBoxAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};

struct RecordedMessageBox {
    std::string text;
    std::string caption;
    unsigned type;
};

// Shows the box and waits for the answer. In log-only mode (tests, headless
// runs) nothing is shown: the box is recorded and the configured answer (by
// default the box's first button) is returned at once. Under SDL's offscreen
// or dummy video driver (the current one, else the one $SDL_VIDEODRIVER
// names) the box's caption and text go to standard error and its default
// button, the first, answers at once.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type);

void SetMessageBoxesLogOnly(bool logOnly);
bool AreMessageBoxesLogOnly();
// 0 restores the default: the first button of the box.
void SetLogOnlyAnswer(int answer);
const std::vector<RecordedMessageBox>& RecordedMessageBoxes();
void ClearRecordedMessageBoxes();

} // namespace platform
