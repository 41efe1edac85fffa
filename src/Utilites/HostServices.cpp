/*
 * Holds the shell's shared values in file-local variables, each set by a setter and read by a
 * getter. The running query and the box hook stay null until they are registered.
 */
#include "Utilites/HostServices.h"

#include "Utilites/HtmlLog.h"
#include "platform/MessageBox.h"

namespace Core {

namespace {
std::string dataFolder;
bool loading = false;
MessageBoxHook messageBoxHook = nullptr;
RunningQuery runningQuery = nullptr;
} // namespace

const std::string& GetDataFolder() { return dataFolder; }

void SetDataFolder(const std::string& folder)
{
    dataFolder = folder;
    // A separator is added only to a non-empty folder: "saves" becomes "saves/", while "saves\\"
    // and "" stay as they are.
    if (!dataFolder.empty() && dataFolder.back() != '/' && dataFolder.back() != '\\') {
        dataFolder += '/';
    }
}

bool IsLoading() { return loading; }
void SetLoading(bool value) { loading = value; }

void SetRunningQuery(RunningQuery query) { runningQuery = query; }
bool IsApplicationRunning() { return runningQuery != nullptr && runningQuery(); }

void SetMessageBoxHook(MessageBoxHook hook) { messageBoxHook = hook; }

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type)
{
    if (messageBoxHook) {
        return messageBoxHook(text, caption, type);
    }
    // Without a hook, log-only mode adds a log line, and the platform box still gives the answer.
    if (platform::AreMessageBoxesLogOnly()) {
        WriteToLog("Message box \"" + caption + "\": " + text);
    }
    return platform::ShowMessageBox(text, caption, type);
}

} // namespace Core
