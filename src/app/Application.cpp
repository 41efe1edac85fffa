#include "app/Application.h"

#include "Utilites/Assert.h"
#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Random.h"
#include "app/ControllerManager.h"
#include "app/Cursor.h"
#include "app/EffectScripting.h"
#include "app/FramePacer.h"
#include "app/InputHub.h"
#include "app/ScriptMap.h"
#include "app/ShellClasses.h"
#include "app/SplashesControl.h"
#include "app/StartupProgressControl.h"
#include "controls/ControlCoreClasses.h"
#include "controls/CursorLook.h"
#include "controls/EffectClasses.h"
#include "controls/EffectObserver.h"
#include "controls/MessageServer.h"
#include "controls/ResourceSections.h"
#include "controls/ScriptCalls.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/GfxFileInfo.h"
#include "render/ImageLoader.h"
#include "render/LoadScreen.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "widgets/WidgetClasses.h"

namespace Core {

Application* appInstance = nullptr;

} // namespace Core

namespace {

template <class T>
HardPointer<Variable<T>> GlobalOrDef(const std::string& name, const T& defaultValue)
{
    return HardPointer<Variable<T>>(new PermanentVariableOrDef<Global, T>(name, defaultValue));
}

void SelectCursorLook(Cursor& cursor, Core::CursorLook look)
{
    switch (look) {
    case Core::CursorLook::Normal: cursor.SetNormal(); break;
    case Core::CursorLook::Active: cursor.SetActive(); break;
    case Core::CursorLook::Pressed: cursor.SetPressed(); break;
    case Core::CursorLook::Text: cursor.SetText(); break;
    }
}

// The services the lower layers reach through hooks, and the script engine
// with its bindings.
void RegisterServices()
{
    GfxFileInfoSettings gfxSettings;
    gfxSettings.locale = [] { return PermanentStorage::GetGlobalStringOrDef("temp:locale", ""); };
    gfxSettings.useGfxFileInfo = [] { return PermanentStorage::GetGlobalBoolOrDef("temp:useGfxFileInfo", true); };
    gfxSettings.dev = [] { return PermanentStorage::GetGlobalBoolOrDef("temp:dev", false); };
    GfxFileInfo::SetSettings(gfxSettings);
    Render::RenderDevice::SetForcePow2Reader([] { return PermanentStorage::GetGlobalBoolOrDef("force pow2", false); });
    RegisterControlCoreClasses();
    RegisterWidgetClasses();
    RegisterResourceSections();
    RegisterShellClasses();
    RegisterEffectClasses();

    ScriptMap::CreateLuaState();
    ScriptMap::RegisterBindings();
    ScriptMap::RegisterCallHooks();
    PermanentStorage::SetScriptCall(&ScriptMap::CallLuaFunction);
    PermanentStorage::SetPendingWritesWait(&ImageLoader::WaitForWrites);
    RegisterEffectHooks();
    Core::SetLoadScreenHook([] {
        if (Core::appInstance) {
            Core::appInstance->UpdateLoadScreen();
        }
    });
}

// The hooks go before the script engine: nothing calls into it afterwards.
void UnregisterServices()
{
    Core::SetLoadScreenHook(nullptr);
    Core::SetCursorLookHook(nullptr);
    UnregisterEffectHooks();
    Core::SetScriptCallHooks(Core::ScriptCallHooks());
    PermanentStorage::SetScriptCall(nullptr);
    PermanentStorage::SetPendingWritesWait(nullptr);
    Render::RenderDevice::SetForcePow2Reader(nullptr);
    ScriptMap::CloseLuaState();
}

} // namespace

Application::Application(const ApplicationOptions& options)
    : _running(true)
    , _frameRequested(false)
    , _screensaverMode(new PermanentVariable<Global, bool>("temp:ScreensaverMode"))
    , _loading(false)
    , _updateLoadScreenCalls(0)
    , _inSplashes(true)
    , _paused(false)
    , _hidden(false)
    , _isCursorCustom(new PermanentGlobalLocalVariable<bool>("isCursorCustom", false))
    , _timer(GlobalOrDef<bool>("useSingleCore", false))
    , _timeScale(GlobalOrDef<float>("temp:Time scale", 1.0f))
    , _gameStarted(false)
    , _options(options)
    , _frameCount(0)
    , _clockSeconds(0.0)
    , _lastLoadFrameSeconds(0.0)
    , _inLoadStep(false)
    , _loadInterrupted(false)
    , _hasLoadMousePoint(false)
    , _loadMouseX(0)
    , _loadMouseY(0)
    , _isShutDown(false)
{
    // The load's length, for the load bar of the next start.
    _loadCallsVariable = GlobalOrDef<int>(_screensaverMode->Get() ? StartupProgressControl::LOAD_CALLS_IN_SCREENSAVER
                                                                  : StartupProgressControl::LOAD_CALLS,
        1);
    if (options.hasSeed) {
        Math::SeedRandom(options.seed);
    } else {
        Math::SeedRandomAtStartup();
    }
    HtmlLog::Instance().Write("Application start!", "Green");
    RegisterServices();
    GfxFileInfo::LoadIfEnabled();
    Core::appInstance = this;
    Core::SetRunningQuery([] { return Core::appInstance != nullptr && Core::appInstance->IsRunning(); });
    _timer.Start();
    try {
        CreateWindow(options.fullScreen);
    } catch (...) {
        // Without a window nothing can run: the services go again and the
        // failure goes on to the program's entry.
        Core::appInstance = nullptr;
        UnregisterServices();
        throw;
    }
    _cursor.reset(new Cursor());
    Core::SetCursorLookHook([this](Core::CursorLook look) { SelectCursorLook(*_cursor, look); });
    Sound::GetSoundSystem().Init();
    if (_screensaverMode->Get()) {
        Cursor::HideSystemCursor();
        LoadControlTree("Empty.xml");
    } else {
        Cursor::ShowSystemCursor();
        ShowSplashes();
    }
    if (_running) {
        RunStartScript();
    }
}

Application::~Application()
{
    Shutdown();
    if (Core::appInstance == this) {
        Core::appInstance = nullptr;
        Core::SetRunningQuery(nullptr);
    }
}

// A full-screen window that cannot be made leaves a windowed one; a window
// that cannot be made at all stops the start. Another program's window
// leaves nothing to fall back to.
void Application::CreateWindow(bool fullScreen)
{
    const bool paced = IsPaced();
    if (_options.hostWindow.IsSet()) {
        _window.reset(new Window(true, _options.hostWindow, paced, _options.title));
    } else if (fullScreen) {
        try {
            AssertThrowGuard guard;
            _window.reset(new Window(true, platform::HostWindow(), paced, _options.title));
        } catch (const AssertionFailedException&) {
            // The next start reads the global wish: unless it goes too, a
            // display that cannot show full screen fails at every start.
            PermanentStorage::SetLocalBool("isFullScreen", false);
            PermanentStorage::SetGlobalBool("isFullScreen", false);
        }
    }
    if (!_window) {
        _window.reset(new Window(false, platform::HostWindow(), paced, _options.title));
    }
    if (paced) {
        platform::GameWindow* handle = _window->GetHandle();
        _pacer.reset(new FramePacer(handle->GetRefreshRate(), handle->HasVsync()));
    }
    _window->SetListener(this);
    Core::inputHub.Reset();
    Core::inputHub.SetTarget(&_rootInput);
}

// The splash phase ends when the splash control says so; a splash screen
// without one would never end.
void Application::ShowSplashes()
{
    LoadControlTree("Splashes.xml");
    if (SplashesControl::GetLiveCount() == 0) {
        ReportError("\"Splashes.xml\" shows no SplashesControl: the splash phase ends at once");
        _inSplashes = false;
    }
    while (_running && _inSplashes) {
        ProcessFrame(true, true);
    }
}

void Application::RunStartScript()
{
    const std::string fileName = PermanentStorage::GetGlobalStringOrDef("StartLuaFilename", "start.lua");
    _loadCallsVariable->Set(RunScriptBehindLoadScreen(fileName));
}

int Application::RunScriptBehindLoadScreen(const std::string& fileName)
{
    Assert(!_loading);
    _loading = true;
    Core::SetLoading(true);
    _updateLoadScreenCalls = 0;
    _timer.GetElapsed();
    _timer.Start();
    _lastLoadFrameSeconds = LoadClock();
    ScriptMap::RunLuaFile(fileName);
    Assert(_loading);
    _loading = false;
    Core::SetLoading(false);
    return _updateLoadScreenCalls;
}

void Application::Run()
{
    Core::EffectObserver::Start();
    Core::controllerManager.ActivatePending();
    // The start-up time does not count for the first frame.
    _timer.GetElapsed();
    _timer.Start();
    while (_running) {
        ProcessFrame(false, false);
    }
    Cursor::ShowSystemCursor();
}

// Under GL the render device lives in the window's context: the textures go
// before the window, the window (with the device) before the sound.
void Application::Shutdown()
{
    if (_isShutDown) {
        return;
    }
    _isShutDown = true;
    // The pictures written in the background are whole before the program
    // ends, and their failures reach the log while it is open.
    ImageLoader::WaitForWrites();
    GfxFileInfo::SaveIfDev();
    Core::ReleaseRootContainer();
    ShutdownEffects();
    ResourceManager::ReleaseAll();
    Core::SetCursorLookHook(nullptr);
    _cursor.reset();
    Core::inputHub.SetTarget(nullptr);
    _window.reset();
    Sound::GetSoundSystem().Shutdown();
    MessageServer::CheckNoReceiversLeft();
    TemplateLib::UnregisterAll();
    Core::controllerManager.DeleteAll();
    UnregisterServices();
}

void Application::Activate()
{
    Sound::GetSoundSystem().Resume();
    if (_paused) {
        WriteToLog("Game resumed");
    }
    _paused = false;
}

void Application::Deactivate()
{
    if (_paused || _inSplashes) {
        return;
    }
    Sound::GetSoundSystem().Pause();
    if (_gameStarted) {
        _paused = true;
        WriteToLog("Game paused");
    }
}

void Application::RequestFrame() { _frameRequested = true; }

void Application::SetVisible(bool visible)
{
    if (_hidden == !visible) {
        return;
    }
    _hidden = !visible;
    WriteToLog(visible ? "Window shown" : "Window hidden");
    _frameRequested = visible;
}

void Application::Close() { _running = false; }

void Application::Stop() { _running = false; }

void Application::StartGame() { _gameStarted = true; }

void Application::EndSplashes() { _inSplashes = false; }
