// The frame loop's steps: one event or one frame, the load screen's steps
// while the start script runs, and what a frame draws over the screen.
#include "app/Application.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"
#include "app/ControllerManager.h"
#include "app/Cursor.h"
#include "app/EventReplay.h"
#include "app/FramePacer.h"
#include "app/InputHub.h"
#include "app/ScreenShade.h"
#include "app/ScriptMap.h"
#include "controls/ControlContainer.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "render/OldTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/TextSettings.h"

#include <cstdlib>
#include <thread>

namespace {

// The load screen draws at most this often; its steps come much faster.
constexpr double LOAD_FRAME_SECONDS = 1.0 / 60.0;
// In screensaver mode a mouse move of more than this many pixels stops the
// load, and afterwards the screensaver.
constexpr int LOAD_MOUSE_TOLERANCE = 5;

const char* const INTERRUPTED_BY_CLOSE = "Ignore next line error - Interruption of loading WM_CLOSE or WM_QUIT message";
const char* const INTERRUPTED_BY_CLICK =
    "Ignore next line error - Interruption of loading WM_LBUTTONDOWN or WM_RBUTTONDOWN message";
const char* const INTERRUPTED_BY_MOVE = "Ignore next line error - Interruption of loading - WM_MOUSEMOVE message";

void BeginFrame()
{
    Render::RenderDevice& device = Render::device;
    device.BeginScene();
    device.Begin2D();
    device.EnableAlphaBlend(true);
    device.SetBlendMode(0);
}

void DrawScreen()
{
    HardPointer<ControlContainer> root = Core::GetRootContainer();
    if (root != NULL) {
        root->Draw();
    }
}

} // namespace

void Application::ProcessFrame(bool ignorePause, bool splashCursor)
{
    if (_frameRequested) {
        _frameRequested = false;
    } else {
        platform::Event event;
        if (TakeEvent(event, IsWaiting(ignorePause))) {
            _cursor->SetNormal();
            if (event.type == platform::EventType::Quit) {
                _running = false;
            } else {
                DispatchEvent(event);
                EndScreensaverOnInput(event);
            }
            return;
        }
    }
    if (Render::device.IsDeviceLost()) {
        return;
    }
    ActivatePendingControllers();
    const float dt = TakeTimeStep(_timeScale->Get());
    // A time scale of 0 stands the world still; the frame is drawn all the
    // same.
    if (dt > 0.0f) {
        UpdateWorld(dt);
    }
    ActivatePendingControllers();
    DrawFrame(ignorePause, splashCursor);
    ActivatePendingControllers();
    if (_options.frameLimit >= 0 && _frameCount >= _options.frameLimit) {
        _running = false;
    }
    PaceFrame();
}

// The replayed events of the frames reached are queued first. A program that
// waits draws no frames, so while it waits the next replayed event is due at
// once. Events the game has no use for (SDL's own notices) take no step.
bool Application::TakeEvent(platform::Event& event, bool wait)
{
    PushReplayedEvents();
    const int codePage = GetCodePage();
    if (!wait) {
        while (platform::PollEvent(event, codePage)) {
            if (event.type != platform::EventType::None) {
                return true;
            }
        }
        return false;
    }
    if (_options.events && !_options.events->IsDone()) {
        std::string error;
        if (!_options.events->PushEventsUpTo(_options.events->GetNextFrame(), _window->GetHandle()->GetId(), &error)) {
            LogError(error);
        }
    }
    TimePauser pauser;
    while (platform::WaitEvent(event, codePage)) {
        if (event.type != platform::EventType::None) {
            return true;
        }
    }
    return false;
}

void Application::PushReplayedEvents()
{
    if (!_options.events || !_window) {
        return;
    }
    std::string error;
    if (!_options.events->PushEventsUpTo(_frameCount, _window->GetHandle()->GetId(), &error)) {
        LogError(error);
    }
}

void Application::DispatchEvent(const platform::Event& event) { _window->HandleEvent(event); }

float Application::TakeTimeStep(float scale)
{
    float seconds = _timer.GetElapsed();
    _timer.Start();
    if (_options.fixedStep > 0.0f) {
        seconds = _options.fixedStep;
    }
    _clockSeconds += seconds;
    return seconds * scale;
}

void Application::UpdateWorld(float dt)
{
    Core::controllerManager.Update(dt);
    Sound::GetSoundSystem().Update(dt);
    HardPointer<ControlContainer> root = Core::GetRootContainer();
    if (root != NULL) {
        root->Update(dt);
    }
}

void Application::ActivatePendingControllers()
{
    if (Core::controllerManager.HasPending()) {
        Core::controllerManager.ActivatePending();
    }
}

void Application::DrawFrame(bool ignorePause, bool splashCursor)
{
    BeginFrame();
    DrawScreen();
    DrawCursor(splashCursor);
    if (_paused && !ignorePause) {
        DrawPauseOverlay();
    }
    Render::device.End2D();
    Present();
}

void Application::DrawCursor(bool splashCursor)
{
    if (_screensaverMode->Get()) {
        Cursor::HideSystemCursor();
        return;
    }
    const bool fullScreen = _window->IsFullscreen();
    if (splashCursor) {
        if (fullScreen) {
            Cursor::HideSystemCursor();
        } else {
            Cursor::ShowSystemCursor();
        }
        return;
    }
    const bool inClient = _window->IsMouseInClient();
    if (_isCursorCustom->Get() && (fullScreen || inClient)) {
        _cursor->DrawCustom(Core::inputHub.x, Core::inputHub.y);
    } else {
        _cursor->UseSystem(inClient);
    }
}

void Application::DrawPauseOverlay()
{
    ShadeScreen(0.5f);
    Render::device.SetCurrentFont("Green_34");
    Render::device.PrintString(400.0f, 300.0f, ResourceManager::GetString("Paused"), 1.0f, Render::TEXT_ALIGN_CENTER,
        false);
}

void Application::Present()
{
    Render::device.EndScene();
    ++_frameCount;
}

void Application::PaceFrame()
{
    if (!_pacer) {
        return;
    }
    const FramePacer::Clock::time_point now = FramePacer::Clock::now();
    const FramePacer::Clock::time_point due = _pacer->After(now);
    if (due > now) {
        std::this_thread::sleep_until(due);
    }
}

void Application::UpdateLoadScreen()
{
    if (!_loading || _inLoadStep) {
        return;
    }
    if (_loadInterrupted) {
        // Something between the script and the step swallowed the first
        // interruption: the script stops at this step then.
        throw ScriptInterruption("Interruption of loading");
    }
    Assert(_updateLoadScreenCalls >= 0);
    ++_updateLoadScreenCalls;
    Assert(_updateLoadScreenCalls > 0);
    struct StepScope {
        explicit StepScope(bool& flag) : _flag(flag) { _flag = true; }
        ~StepScope() { _flag = false; }
        bool& _flag;
    } step(_inLoadStep);

    platform::Event event;
    if (TakeEvent(event, false)) {
        const char* notice = nullptr;
        if (IsLoadInterruption(event, notice)) {
            InterruptLoading(notice);
        }
        DispatchEvent(event);
        if (_screensaverMode->Get() && event.type == platform::EventType::MouseMove && IsMouseMovedAway(event)) {
            InterruptLoading(INTERRUPTED_BY_MOVE);
        }
        return;
    }
    const float dt = TakeTimeStep(1.0f);
    HardPointer<ControlContainer> root = Core::GetRootContainer();
    if (root != NULL) {
        root->Update(dt);
    }
    // Each step moves the screen on; a frame is shown at the display's pace,
    // and the loader always has that long between two frames, however long
    // a frame takes to draw.
    if (LoadClock() - _lastLoadFrameSeconds < LOAD_FRAME_SECONDS - 1e-6) {
        return;
    }
    BeginFrame();
    DrawScreen();
    Render::device.End2D();
    Present();
    _lastLoadFrameSeconds = LoadClock();
}

double Application::LoadClock() const
{
    if (_options.fixedStep > 0.0f) {
        return _clockSeconds;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The first mouse position seen is the reference point; a move within the
// tolerance of it becomes the new reference point, so that a slow drift
// (or the pointer's position told when the window appears) never counts.
bool Application::IsMouseMovedAway(const platform::Event& event)
{
    if (_hasLoadMousePoint && (std::abs(event.x - _loadMouseX) > LOAD_MOUSE_TOLERANCE
                                  || std::abs(event.y - _loadMouseY) > LOAD_MOUSE_TOLERANCE)) {
        return true;
    }
    _hasLoadMousePoint = true;
    _loadMouseX = event.x;
    _loadMouseY = event.y;
    return false;
}

// After the load, the screensaver ends on a mouse move or a click as on a
// key (Window): the game script hears "Screen saver done".
void Application::EndScreensaverOnInput(const platform::Event& event)
{
    if (!_screensaverMode->Get()) {
        return;
    }
    const bool click = event.type == platform::EventType::ButtonDown
                       && (event.button == platform::MouseButton::Left || event.button == platform::MouseButton::Right);
    if (click || (event.type == platform::EventType::MouseMove && IsMouseMovedAway(event))) {
        MessageServer::SendMessage("post:lua:GameFunc", "Screen saver done");
    }
}

bool Application::IsLoadInterruption(const platform::Event& event, const char*& notice)
{
    if (event.type == platform::EventType::Quit || event.type == platform::EventType::WindowClose) {
        notice = INTERRUPTED_BY_CLOSE;
        return true;
    }
    if (_screensaverMode->Get() && event.type == platform::EventType::ButtonDown
        && (event.button == platform::MouseButton::Left || event.button == platform::MouseButton::Right)) {
        notice = INTERRUPTED_BY_CLICK;
        return true;
    }
    return false;
}

void Application::InterruptLoading(const char* notice)
{
    _running = false;
    _loadInterrupted = true;
    WriteToLog(notice);
    throw ScriptInterruption("Interruption of loading");
}

Render::ScreenshotResult Application::TakeScreenshot(const std::string& fileName, bool keepTexture, const Rect& rect)
{
    return Render::TakeScreenshot(fileName, keepTexture, rect, DrawScreen);
}
