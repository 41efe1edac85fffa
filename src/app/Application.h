#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Timer.h"
#include "Utilites/Variable.h"
#include "app/ControlTree.h"
#include "app/Window.h"
#include "render/Screenshot.h"

#include <chrono>
#include <cstdint>
#include <memory>

class Cursor;
class FramePacer;
class EventReplay;

// How a run is driven besides the player's input: the switches of the
// command line that tests and benchmarks use.
struct ApplicationOptions {
    bool fullScreen = false;
    // Above 0: each frame (and each load-screen step) advances the clock by
    // this many seconds, whatever the wall clock says, and frames follow each
    // other without waiting.
    float fixedStep = 0.0f;
    // 0 or more: the run ends once that many frames have been drawn (frames
    // of the load screen count; a load is never cut short by it).
    long frameLimit = -1;
    // The random generator's seed instead of the clock's.
    bool hasSeed = false;
    std::uint32_t seed = 0;
    // Input events put into the event queue when their frame comes (not
    // owned; may be null).
    EventReplay* events = nullptr;
    // Another program's window to draw in instead of opening one (the
    // screensaver under XScreenSaver); the run ends when it goes.
    platform::HostWindow hostWindow;
    // The window's caption: the start-up settings' "title".
    std::string title = DEFAULT_WINDOW_TITLE;
};

// The program object. Its constructor brings the system up in order (timer,
// script engine, window, cursor, sound, the first screen), shows the splash
// phase and runs the start script behind the load screen; Run turns the
// frame loop until something stops the program; Shutdown takes the services
// down again, leaving no screen, receiver, template, controller, script
// state or texture behind. One exists at a time, reachable as
// Core::appInstance.
class Application : private WindowListener {
public:
    explicit Application(const ApplicationOptions& options);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void Run();
    // One step of the loop: one window event, or one whole frame. The splash
    // phase ignores the pause and leaves the custom cursor out.
    void ProcessFrame(bool ignorePause, bool splashCursor);
    // One step of the load screen while the start script runs; loaders take
    // one per item they load. Closing the window (or, in screensaver mode, a
    // click or a mouse move) interrupts the load: the step throws
    // ScriptInterruption, which stops the script.
    void UpdateLoadScreen();
    // Runs a script while the screen is the load screen: every load step of
    // the script moves the screen on (the start script runs this way).
    // Answers the number of load steps it took.
    int RunScriptBehindLoadScreen(const std::string& fileName);
    // Called once after Run.
    void Shutdown();

    // Focus changes of the window.
    void Activate() override;
    void Deactivate() override;
    // The program ends after the current step.
    void Stop();
    // From now on losing the focus pauses the game, not only the sound.
    void StartGame();
    // The splash control says the splashes are over.
    void EndSplashes();

    // A picture of the screen (rect in logical units): with a file name the
    // current screen is drawn once and the JPEG goes to the data folder
    // under that name; with keepTexture the picture also comes back as an
    // uploaded texture the caller owns. Without either nothing happens (see
    // Render::TakeScreenshot).
    Render::ScreenshotResult TakeScreenshot(const std::string& fileName, bool keepTexture, const Rect& rect);

    Window* GetWindow() const { return _window.get(); }
    bool IsRunning() const { return _running; }
    bool IsPaused() const { return _paused; }
    bool IsHidden() const { return _hidden; }
    bool IsLoading() const { return _loading; }
    // Load-screen steps of the running load so far.
    int GetLoadStepCount() const { return _updateLoadScreenCalls; }
    bool IsInSplashes() const { return _inSplashes; }
    bool IsGameStarted() const { return _gameStarted; }
    // Frames drawn so far, load-screen frames included.
    long GetFrameCount() const { return _frameCount; }

private:
    // The rest of the window procedure.
    void RequestFrame() override;
    void SetVisible(bool visible) override;
    void Close() override;
    // While paused or unseen the world stands still: the loop waits for the
    // next event, and draws only when one asks for a frame.
    bool IsWaiting(bool ignorePause) const { return (_paused || _hidden) && !ignorePause; }

    void CreateWindow(bool fullScreen);
    void ShowSplashes();
    void RunStartScript();
    // One event of the queue, waiting for it when asked; false when none.
    bool TakeEvent(platform::Event& event, bool wait);
    void DispatchEvent(const platform::Event& event);
    void PushReplayedEvents();
    // The time step of a frame: the timer's seconds (or the fixed step) times
    // the scale; the timer starts again.
    float TakeTimeStep(float scale);
    void UpdateWorld(float dt);
    void DrawFrame(bool ignorePause, bool splashCursor);
    void DrawCursor(bool splashCursor);
    void DrawPauseOverlay();
    void Present();
    // Runs for the player, not a test's count of frames or fixed step: their
    // frames wait for the display, or are paced to its rate.
    bool IsPaced() const { return _options.fixedStep <= 0.0f && _options.frameLimit < 0; }
    // Where the display does not pace the presents itself, waits until the
    // next frame is due (FramePacer).
    void PaceFrame();
    // Screensaver mode: whether the mouse went farther than the tolerance
    // from its reference point (which follows the smaller moves).
    bool IsMouseMovedAway(const platform::Event& event);
    // Screensaver mode: a click or a mouse move away ends the run, as a key.
    void EndScreensaverOnInput(const platform::Event& event);
    // Whether the event interrupts the load, and the notice it logs.
    bool IsLoadInterruption(const platform::Event& event, const char*& notice);
    void InterruptLoading(const char* notice);
    // Seconds by which the load screen paces its frames: the frame clock with
    // a fixed step, else the wall clock.
    double LoadClock() const;
    void ActivatePendingControllers();

    std::unique_ptr<Window> _window;
    bool _running;
    bool _frameRequested;
    HardPointer<Variable<bool>> _screensaverMode;
    std::unique_ptr<Cursor> _cursor;
    bool _loading;
    HardPointer<Variable<int>> _loadCallsVariable;
    int _updateLoadScreenCalls;
    bool _inSplashes;
    bool _paused;
    bool _hidden;
    HardPointer<Variable<bool>> _isCursorCustom;
    Timer _timer;
    HardPointer<Variable<float>> _timeScale;
    bool _gameStarted;

    ApplicationOptions _options;
    RootInputTarget _rootInput;
    long _frameCount;
    // Seconds on the frame clock, and when the load screen last finished a
    // frame (LoadClock).
    double _clockSeconds;
    double _lastLoadFrameSeconds;
    // Set in paced runs.
    std::unique_ptr<FramePacer> _pacer;
    // Inside a load step (a nested one does nothing), and whether the load
    // has been interrupted (every later step interrupts again).
    bool _inLoadStep;
    bool _loadInterrupted;
    // Screensaver mode: the mouse's reference point.
    bool _hasLoadMousePoint;
    int _loadMouseX;
    int _loadMouseY;
    bool _isShutDown;
};

namespace Core {

// The application while it exists.
extern Application* appInstance;

} // namespace Core
