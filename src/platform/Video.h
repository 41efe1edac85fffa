#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

// The video half of the platform layer: SDL's video subsystem and the one
// game window with its OpenGL 2.1 compatibility context. Works with SDL's
// offscreen driver (a real GL context on Mesa, no display) for tests.
// OpenGL itself is reached through platform/GL.h, which explains how.
namespace platform {

struct Size {
    int width = 0;
    int height = 0;
};

class ForeignWindow;

// An existing window of another program to draw in instead of opening one
// (see ForeignWindow.h).
struct HostWindow {
    enum class Kind { None, Root, Id };
    Kind kind = Kind::None;
    // The X window id with Kind::Id.
    unsigned long id = 0;
    // What named the window, for messages: "--root", "--window-id",
    // "$XSCREENSAVER_WINDOW".
    std::string origin;

    bool IsSet() const { return kind != Kind::None; }
};

// Start video once and stop it at the end of the program. Stopping unloads
// the GL driver, so a restart reloads it (slow), and a sanitizer build cannot
// attribute what the driver leaves behind on unload: tests keep video up.
// forHostWindow: the game will draw in another program's X window, so SDL's
// X11 driver is taken unless $SDL_VIDEODRIVER names a driver.
bool InitVideo(std::string* error = nullptr, bool forHostWindow = false);
void ShutdownVideo();
bool IsVideoInitialised();

// The raster threads the software GL driver is told to use when video
// starts, unless the player has set a count: as many as the processors the
// process may run on, four at most; 0 when even a thread for each of the
// machine's processors would be no more than that.
int SoftwareRasterThreads();

// The frame the window system draws around a window's client area, in
// window coordinates.
struct Borders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

struct WindowSettings {
    std::string title = "Aquarium";
    int width = 800;  // client size in windowed mode
    int height = 600;
    bool fullScreen = false; // desktop full screen: no mode switch
    bool hidden = false;
    // Ask the driver to wait for the display at each swap (adaptively where
    // it can); false swaps at once.
    bool vsync = true;
    // When set, the game draws in that window instead of opening one; it
    // counts as full screen, the other settings do not apply.
    HostWindow host;
};

class GameWindow {
public:
    // Creates the window (or takes the host window) and makes its GL context
    // current; null with the reason in *error when either fails.
    static std::unique_ptr<GameWindow> Create(const WindowSettings& settings, std::string* error = nullptr);
    ~GameWindow();

    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    SDL_Window* GetHandle() const { return _window; }
    // Whether the game draws in another program's window. Such a window is
    // left as it is: its size, place, title, icon and stacking are the other
    // program's, and its size is the display's.
    bool IsHosted() const { return _host != nullptr; }
    bool IsFullScreen() const { return _fullScreen; }
    bool SetFullScreen(bool fullScreen);
    // Pixels of the GL drawable (differs from the window size on HiDPI).
    Size GetDrawableSize() const;
    // The client area in window coordinates (points), the unit of mouse
    // positions.
    Size GetSize() const;
    unsigned GetId() const;
    // The desktop mode of the display the window is on.
    Size GetDisplaySize() const;
    // Its refresh rate in frames a second; 0 when the system does not tell.
    int GetRefreshRate() const;
    // Whether the driver took the request to wait for the display at each
    // swap (WindowSettings::vsync). Some drivers take it and still return at
    // once.
    bool HasVsync() const { return _vsync; }
    // Zero where the window system does not tell (no frame, or offscreen).
    Borders GetBorders() const;
    // The client area's size and its top-left corner on the desktop; a
    // window in full screen keeps them for when it is a window again.
    void SetClientSize(const Size& size);
    void SetClientPosition(int x, int y);
    void GetClientPosition(int* x, int* y) const;
    void SetTitle(const std::string& title);
    // Pixels as 0xAARRGGBB, rows from the top.
    void SetIcon(const std::vector<std::uint32_t>& pixels, int width, int height);
    void SetAlwaysOnTop(bool onTop);
    // Brings the window to the front with the input focus.
    void Raise();
    // Whether the mouse is over the client area (see platform/Events.h).
    bool IsMouseInside() const;
    void MakeCurrent();
    void SwapBuffers();

private:
    GameWindow(SDL_Window* window, void* context, bool fullScreen, std::unique_ptr<ForeignWindow> host);
    static std::unique_ptr<GameWindow> CreateInHost(const WindowSettings& settings, std::string* error);
    static std::unique_ptr<GameWindow> Finish(std::unique_ptr<GameWindow> window, bool vsync, std::string* error);

    SDL_Window* _window;
    void* _context;
    bool _fullScreen;
    bool _vsync = false;
    std::unique_ptr<ForeignWindow> _host;
};

} // namespace platform
