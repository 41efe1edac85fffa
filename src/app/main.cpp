// Program entry: reads the start-up settings, refuses a second copy,
// prepares the data folder, the log and the storage, builds, runs and
// destroys the application, saves the storage, packs the log when asked and
// checks that nothing was left behind. The switches of the command line are
// in app/CommandLine.h.
#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/String.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/EventReplay.h"
#include "app/LogArchive.h"
#include "app/ModuleClasses.h"
#include "app/Startup.h"
#include "app/Window.h"
#include "platform/ForeignWindow.h"
#include "platform/MessageBox.h"
#include "platform/SingleInstance.h"
#include "platform/SystemCursor.h"
#include "platform/UserFolders.h"
#include "platform/Video.h"
#include "render/PackLoader.h"
#include "render/RenderDevice.h"
#include "storage/PermanentStorage.h"
#include "storage/StorageStartup.h"

#include <clocale>
#include <string>
#include <unistd.h>

namespace {

// The lock's name: the window's class and the title, which may not name a
// folder.
std::string InstanceName(const std::string& title)
{
    std::string name = "BrimoraVanticSplashWindow-" + title;
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return name;
}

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
int RunApplication(ApplicationOptions options, platform::SingleInstance& instance)
{
    std::string error;
    if (!platform::InitVideo(&error, options.hostWindow.IsSet())) {
        LogError(error);
        Window::MessageBox(nullptr, error, "Error", platform::MB_OK | platform::MB_ICONERROR);
        return 1;
    }
    instance.WatchRaiseRequests();
    Render::device.SetUtf8Text(true);
    // Dates and times follow the user's locale; numbers never do.
    std::setlocale(LC_TIME, "");
    int status = 0;
    try {
        Application application(options);
        application.Run();
        application.Shutdown();
    } catch (const AssertionFailedException&) {
        // The window could not be made; the box has told the player.
        status = 1;
    }
    instance.StopWatching();
    platform::ReleaseSystemCursors();
    platform::ShutdownVideo();
    return status;
}

// The screensaver draws in the window XScreenSaver gives, by a switch or by
// $XSCREENSAVER_WINDOW; the game always in its own. False (logged) when the
// variable names no window.
bool ChooseHostWindow(const CommandLine& line, platform::HostWindow& host)
{
    host = line.options.hostWindow;
    if (!line.screensaver) {
        if (host.IsSet()) {
            WriteToLog(host.origin + " is for the screensaver (-screensaver): the game opens its own window");
        }
        host = platform::HostWindow();
        return true;
    }
    std::string error;
    if (!host.IsSet() && !platform::HostWindowFromEnvironment(host, &error)) {
        LogError(error);
        return false;
    }
    if (host.IsSet()) {
        // A box would stay hidden under the other program's window and wait
        // there for ever.
        platform::SetMessageBoxesLogOnly(true);
    }
    return true;
}

// The run between the log's opening and closing; *zipLog tells whether the
// player asked for the log archive ("zipLog").
int Run(const CommandLine& line, const StartupSettings& settings, platform::SingleInstance& instance, bool* zipLog)
{
    ApplicationOptions options = line.options;
    if (!ChooseHostWindow(line, options.hostWindow)) {
        return 2;
    }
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
        const std::string problem = DescribeUnreadableStorage(
            PermanentStorage::GetFileName(), utils::GetStartDirectoryString(), utils::GetCurrentDirectoryString());
        LogError(problem);
        Window::MessageBox(nullptr, problem, "Error", platform::MB_OK | platform::MB_ICONERROR);
        return 1;
    }
    SetStartupVariables(settings, line.screensaver);
    options.fullScreen = ReadFullScreenWish(line.screensaver);
    options.title = settings.title;
    const int status = RunApplication(options, instance);
    *zipLog = PermanentStorage::GetGlobalBoolOrDef("zipLog", false);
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
    StartupSettings settings;
    std::string settingsProblem;
    ReadStartupSettings("settings.xml", settings, &settingsProblem);
    // A folder that cannot be entered leaves the start folder current.
    if (::chdir(settings.path.c_str()) != 0) {
        settingsProblem +=
            (settingsProblem.empty() ? "" : "\n") + ("Cannot enter \"" + utils::Excerpt(settings.path) + "\"");
    }
    UseLocaleWithTexts("", settings, settingsProblem);
    const std::string dataFolder = settings.useAppData ? platform::GetUserDataFolder() : std::string();
    if (!dataFolder.empty()) {
        utils::CreateDirectories(dataFolder);
    }
    platform::SingleInstance instance;
    std::string lockProblem;
    if (!instance.Acquire(platform::GetLockFolder(dataFolder), InstanceName(settings.title), &lockProblem)) {
        // The copy that runs raises its window.
        return 0;
    }
    Core::SetDataFolder(dataFolder);
    HtmlLog::Instance().Open(settings.recreateLog);
    for (const std::string& problem : {settingsProblem, lockProblem}) {
        if (!problem.empty()) {
            LogError(problem);
        }
    }
    CommandLine line;
    std::string error;
    int status = 2;
    bool zipLog = false;
    if (!ParseCommandLine(argc, argv, line, &error)) {
        LogError(error + "\n" + GetCommandLineUsage());
    } else {
        status = Run(line, settings, instance, &zipLog);
    }
    ReleaseModuleServices();
    CheckTexturesReleased();
    HtmlLog::Instance().Write("Application shutdown!", "DarkBlue");
    if (zipLog) {
        Core::ZipLog(Core::GetLogArchiveFolder(), dataFolder);
    }
    CheckObjectsReleased();
    HtmlLog::Instance().Close();
    return status;
}
