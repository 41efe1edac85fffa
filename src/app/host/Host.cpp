/*
 * Holds the shell's start-up state in file-level variables: the data folder, which always ends
 * with a separator unless empty, and the loading flag. It also creates chains of folders and
 * counts open message boxes through one static counter.
 */
#include "app/host/Host.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"
#include "platform/MessageBox.h"

#include <sys/stat.h>

namespace Core {

namespace {
std::string dataFolder;
bool loading = false;
} // namespace

const std::string& GetDataFolder() { return dataFolder; }

void SetDataFolder(const std::string& folder)
{
    dataFolder = folder;
    // "home/u" becomes "home/u/". Empty input stays empty, and a trailing '/' or '\\' is kept as
    // it is.
    if (!dataFolder.empty() && dataFolder.back() != '/' && dataFolder.back() != '\\') {
        dataFolder += '/';
    }
}

bool IsLoading() { return loading; }
void SetLoading(bool value) { loading = value; }

} // namespace Core

namespace utils {

void CreateDirectories(const std::string& path)
{
    for (size_t i = 0; i < path.size(); ++i) {
        // i > 0 skips a leading separator. For "/a/b/c" this makes "/a" and "/a/b"; the part after
        // the last separator is never created.
        if ((path[i] == '\\' || path[i] == '/') && i > 0) {
            std::string folder = path.substr(0, i);
            for (char& c : folder) {
                if (c == '\\') c = '/';
            }
            ::mkdir(folder.c_str(), 0755);
        }
    }
}

} // namespace utils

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
        // The count rises for as long as the box is shown and falls again on return or on an
        // exception.
        OpenBox() { ++OpenMessageBoxCount(); }
        ~OpenBox() { --OpenMessageBoxCount(); }
    } openBox;
    return platform::ShowMessageBox(text, caption, type);
}
