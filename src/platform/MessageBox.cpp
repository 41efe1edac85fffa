#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <string>

namespace platform {

namespace {

bool logOnly = false;
int logOnlyAnswer = 0;

std::vector<RecordedMessageBox>& Recorded()
{
    static std::vector<RecordedMessageBox> boxes;
    return boxes;
}

std::vector<SDL_MessageBoxButtonData> ButtonsFor(unsigned type)
{
    const Uint32 ret = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const Uint32 esc = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    switch (type & 0xF) {
    case MB_OKCANCEL: return {{ret, IDOK, "OK"}, {esc, IDCANCEL, "Cancel"}};
    case MB_YESNOCANCEL: return {{ret, IDYES, "Yes"}, {0, IDNO, "No"}, {esc, IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{ret, IDYES, "Yes"}, {esc, IDNO, "No"}};
    default: return {{ret | esc, IDOK, "OK"}};
    }
}

Uint32 FlagsFor(unsigned type)
{
    switch (type & 0xF0) {
    case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

// Under SDL's offscreen or dummy video driver nobody sees a box, and one
// put on a display that the environment still names could never be closed.
bool IsHeadless()
{
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : SDL_getenv("SDL_VIDEODRIVER");
    if (!driver) {
        return false;
    }
    // The variable may list drivers to try in turn: the first is taken.
    const std::string first = std::string(driver).substr(0, std::string(driver).find(','));
    return SDL_strcasecmp(first.c_str(), "offscreen") == 0 || SDL_strcasecmp(first.c_str(), "dummy") == 0;
}

} // namespace

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type)
{
    std::vector<SDL_MessageBoxButtonData> buttons = ButtonsFor(type);
    if (logOnly) {
        Recorded().push_back({text, caption, type});
        return logOnlyAnswer != 0 ? logOnlyAnswer : buttons.front().buttonid;
    }
    if (IsHeadless()) {
        std::fprintf(stderr, "Message box \"%s\": %s\n", caption.c_str(), text.c_str());
        std::fflush(stderr);
        return buttons.front().buttonid;
    }
    SDL_MessageBoxData data{};
    data.flags = FlagsFor(type);
    data.window = SDL_GL_GetCurrentWindow();
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int answer = 0;
    if (SDL_ShowMessageBox(&data, &answer) != 0 || answer < 0) {
        // No display to show it on: behave as if the default was chosen.
        return buttons.front().buttonid;
    }
    return answer;
}

void SetMessageBoxesLogOnly(bool value) { logOnly = value; }
bool AreMessageBoxesLogOnly() { return logOnly; }
void SetLogOnlyAnswer(int answer) { logOnlyAnswer = answer; }
const std::vector<RecordedMessageBox>& RecordedMessageBoxes() { return Recorded(); }
void ClearRecordedMessageBoxes() { Recorded().clear(); }

} // namespace platform
