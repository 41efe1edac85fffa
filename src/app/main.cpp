// Program entry: prepares the data folder, the log and the storage, builds,
// runs and destroys the application, saves the storage and checks that
// nothing was left behind. The switches of the command line are in
// app/CommandLine.h.
#include "Utilites/Assert.h"
#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/EventReplay.h"
#include "app/ModuleClasses.h"
#include "app/Startup.h"
#include "app/Window.h"
#include "platform/MessageBox.h"
#include "platform/SystemCursor.h"
#include "platform/Video.h"
#include "render/PackLoader.h"
#include "render/RenderDevice.h"
#include "storage/PermanentStorage.h"
#include "storage/StorageStartup.h"

#include <string>

namespace {

bool LoadStorage()
{
    Core::CopyFirstRunFiles();
    try {
        Core::LoadStorage();
    } catch (const AssertionFailedException&) {
        // The reader has reported why.
        return false;
    }
    return PermanentStorage::IsLoaded();
}

// 0 after a run; 1 when the game could not start.
int RunApplication(ApplicationOptions options)
{
    std::string error;
    if (!platform::InitVideo(&error)) {
        LogError(error);
        Window::MessageBox(nullptr, error, "Error", platform::MB_OK | platform::MB_ICONERROR);
        return 1;
    }
    options.fullScreen = PermanentStorage::GetGlobalBoolOrDef("isFullScreen", false);
    Render::device.SetUtf8Text(true);
    int status = 0;
    try {
        Application application(options);
        application.Run();
        application.Shutdown();
    } catch (const AssertionFailedException&) {
        // The window could not be made; the box has told the player.
        status = 1;
    }
    platform::ReleaseSystemCursors();
    platform::ShutdownVideo();
    return status;
}

int Run(const CommandLine& line)
{
    ApplicationOptions options = line.options;
    EventReplay events;
    if (!line.eventsFile.empty()) {
        std::string error;
        if (!events.Load(line.eventsFile, &error)) {
            LogError(error);
            return 2;
        }
        options.events = &events;
    }
    if (!LoadStorage()) {
        Window::MessageBox(nullptr, "Cannot read \"" + PermanentStorage::GetFileName() + "\"", "Error",
            platform::MB_OK | platform::MB_ICONERROR);
        return 1;
    }
    SetStartupVariables();
    const int status = RunApplication(options);
    PermanentStorage::GetLocalIntOrDef("LevelNumber", 1);
    Core::ShutdownStorage();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    Window::RegisterMessageBoxHook();
    PackLoader::RegisterWithFileLayer();
    RegisterModuleClasses();
    // The data files live in the current folder.
    Core::SetDataFolder("");
    HtmlLog::Instance().Open(true);
    CommandLine line;
    std::string error;
    int status = 2;
    if (!ParseCommandLine(argc, argv, line, &error)) {
        LogError(error + "\n" + GetCommandLineUsage());
    } else {
        status = Run(line);
    }
    CheckTexturesReleased();
    HtmlLog::Instance().Write("Application shutdown!", "DarkBlue");
    CheckObjectsReleased();
    HtmlLog::Instance().Close();
    return status;
}
