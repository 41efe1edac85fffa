#pragma once

#include "Utilites/Point.h"
#include "platform/Events.h"
#include "platform/Video.h"

#include <memory>
#include <string>

// Under SDL there is no window class; the name stays as the name of the
// single-instance lock, and the window's caption is the game's title.
constexpr const char* WINDOW_CLASS_NAME = "BrimoraVanticSplashWindow";
constexpr const char* DEFAULT_WINDOW_TITLE = "Brimora Vantic Splash";

// What the window tells its owner, the application.
class WindowListener {
public:
    virtual ~WindowListener() = default;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    // The window must be painted again: the next step draws a frame.
    virtual void RequestFrame() = 0;
    // Minimised or hidden (false), and seen again (true).
    virtual void SetVisible(bool visible) = 0;
    // The close button.
    virtual void Close() = 0;
};

// The game's one window with the render device on it. Its event handling
// (the window procedure) maps mouse positions to the logical 800 x 600
// screen and hands the input to the root control tree through the input hub.
class Window {
public:
    // Creates the window, windowed or full screen (a display smaller than
    // 800 x 600 always gets full screen), and the render device on it. When
    // either fails, a message box tells why, nothing is left behind and the
    // failure (AssertionFailedException) goes to the caller. With a host
    // window the game draws in that one as its full screen. vsync: the
    // swap is asked to wait for the display. The title is the caption.
    explicit Window(bool fullScreen, const platform::HostWindow& host = platform::HostWindow(), bool vsync = true,
        const std::string& title = DEFAULT_WINDOW_TITLE);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Desktop full screen; nothing when full screen already.
    void SetFullscreen();
    // A window again, its client area 800 x 600 and placed as
    // WindowedFramePosition says; nothing when a window already.
    void SetWindowed();
    bool IsFullscreen() const { return _isFullScreen; }
    platform::GameWindow* GetHandle() const { return _handle.get(); }
    bool IsMouseInClient() const;
    // Around a grab of the screen.
    void SetTopmost();
    void SetNotTopmost();

    // The window procedure, for every event but the session's quit: focus
    // changes, paint requests and the close button go to the listener, the
    // system keys (Alt held) are handled here, and the input goes on to
    // HandleInput. In screensaver mode (global "temp:ScreensaverMode") every
    // key press posts "Screen saver done" to "lua:GameFunc" instead. Nothing
    // is done while a message box is open.
    void HandleEvent(const platform::Event& event);
    void SetListener(WindowListener* listener) { _listener = listener; }

    // The input half of the window procedure: mouse, keys, characters and
    // the wheel go to the input hub. Dropped while a message box is open.
    void HandleInput(const platform::Event& event);
    // Tells the input hub where the picture lies now.
    void UpdatePicture();

    // Shows a modal box on the main window and answers the button code. While
    // any box is open the window procedure runs no game logic.
    static int MessageBox(void* windowHandle, const std::string& text, const std::string& caption, unsigned type);
    static int& OpenMessageBoxCount();

    // Makes the lower layers' boxes (Core::ShowMessageBox) the window's own.
    static void RegisterMessageBoxHook();

    // Where the frame of a window with an 800 x 600 client area goes: on a
    // display 800 pixels wide at the left edge with its caption and top
    // border above the screen, so the client area covers the screen; on
    // other displays centred by the client area an 800 x 600 frame holds.
    static Point WindowedFramePosition(const platform::Size& display, const platform::Borders& borders);

private:
    void CreateDevice();
    void PlaceWindowed();
    void SetIcon();
    void HandleButton(const platform::Event& event);
    void HandleKey(const platform::Event& event);
    void HandleKeyDown(const platform::Event& event);
    // Alt+Enter toggles the active player's full-screen wish; the options
    // screen that watches it switches the window.
    void HandleSystemKey(const platform::Event& event);

    std::unique_ptr<platform::GameWindow> _handle;
    bool _isFullScreen;
    int _displayWidth;
    int _displayHeight;
    WindowListener* _listener = nullptr;
};
