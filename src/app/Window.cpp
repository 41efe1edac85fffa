#include "app/Window.h"

#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "platform/MessageBox.h"

namespace {

int ShowWindowBox(const std::string& text, const std::string& caption, unsigned type)
{
    return Window::MessageBox(nullptr, text, caption, type);
}

} // namespace

int& Window::OpenMessageBoxCount()
{
    static int count = 0;
    return count;
}

int Window::MessageBox(void*, const std::string& text, const std::string& caption, unsigned type)
{
    if (platform::AreMessageBoxesLogOnly()) {
        WriteToLog("Message box \"" + caption + "\": " + text);
    }
    // Counted while shown, also if showing fails by an exception.
    struct OpenBox {
        OpenBox() { ++OpenMessageBoxCount(); }
        ~OpenBox() { --OpenMessageBoxCount(); }
    } openBox;
    return platform::ShowMessageBox(text, caption, type);
}

void Window::RegisterMessageBoxHook() { Core::SetMessageBoxHook(&ShowWindowBox); }
