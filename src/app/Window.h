#pragma once

#include <string>

// The game's main window.
class Window {
public:
    // Shows a modal box on the main window and answers the button code. While
    // any box is open the window procedure runs no game logic.
    static int MessageBox(void* windowHandle, const std::string& text, const std::string& caption, unsigned type);
    static int& OpenMessageBoxCount();

    // Makes the lower layers' boxes (Core::ShowMessageBox) the window's own.
    static void RegisterMessageBoxHook();
};
