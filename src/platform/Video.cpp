#include "platform/Video.h"

#include "platform/ErrorText.h"
#include "platform/Events.h"
#include "platform/ForeignWindow.h"
#include "platform/GL.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sched.h>

namespace platform {

namespace {

bool videoInitialised = false;

// "major.minor..." at the start of GL_VERSION, read without the C locale.
bool ParseGlVersion(const char* text, int& major, int& minor)
{
    major = minor = 0;
    if (!text) {
        return false;
    }
    const char* p = text;
    if (*p < '0' || *p > '9') {
        return false;
    }
    while (*p >= '0' && *p <= '9') {
        major = major * 10 + (*p++ - '0');
    }
    if (*p++ != '.' || *p < '0' || *p > '9') {
        return false;
    }
    while (*p >= '0' && *p <= '9') {
        minor = minor * 10 + (*p++ - '0');
    }
    return true;
}

bool HasExtension(const char* name)
{
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list) {
        return false;
    }
    const size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
        bool startsWord = p == list || p[-1] == ' ';
        bool endsWord = p[length] == '\0' || p[length] == ' ';
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

// The render device needs OpenGL 2.1 and framebuffer objects (core from 3.0).
bool CheckContext(std::string* error)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    if (!ParseGlVersion(version, major, minor)) {
        SetError(error, std::string("Unknown OpenGL version: ") + (version ? version : "(none)"));
        return false;
    }
    if (major < 2 || (major == 2 && minor < 1)) {
        SetError(error, std::string("OpenGL 2.1 is required, the driver offers ") + version);
        return false;
    }
    if (major < 3 && !HasExtension("GL_ARB_framebuffer_object")) {
        SetError(error, std::string("OpenGL framebuffer objects are required, the driver offers ") + version);
        return false;
    }
    return true;
}

// The driver reads its thread count when it loads; a count the player set
// is kept, and other drivers ignore the setting.
void LimitSoftwareRasterThreads()
{
    const int threads = SoftwareRasterThreads();
    if (threads > 0) {
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
    }
}

} // namespace

// The software GL driver rasterises on a thread per core unless told
// otherwise, and wakes every one of them for each frame it draws and again
// for the present. At the game's 800 x 600 the waking and waiting of eight
// threads took the idle main screen more processor time than the drawing
// they shared (measured on eight cores: 75 to 79 % of a core with eight
// threads, 65 % with four, the same frames). Four still draw a tank of 200
// fish within a 60 Hz frame. A process kept to fewer processors than the
// machine has (taskset, a container's share) gains nothing from threads for
// the others: they would only take turns on its own.
int SoftwareRasterThreads()
{
    const int MAX_RASTER_THREADS = 4;
    const int machine = SDL_GetCPUCount();
    int allowed = machine;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) {
        allowed = std::min(allowed, CPU_COUNT(&set));
    }
    const int threads = std::min(allowed, MAX_RASTER_THREADS);
    return machine > threads ? threads : 0;
}

bool InitVideo(std::string* error, bool forHostWindow)
{
    if (videoInitialised) {
        return true;
    }
    if (forHostWindow) {
        // A hint gives way to $SDL_VIDEODRIVER.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SetError(error, std::string("Cannot start SDL video: ") + SDL_GetError());
        return false;
    }
    // The driver reads its thread count when it loads.
    LimitSoftwareRasterThreads();
    // Keep the GL driver loaded while video runs: SDL would unload it with
    // the last window, and a window is recreated on every device reset and
    // full-screen switch. Loading the driver (with its compiler) each time is
    // slow, and Mesa leaks a little on every unload.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        SetError(error, std::string("Cannot load the OpenGL library: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    videoInitialised = true;
    return true;
}

void ShutdownVideo()
{
    if (!videoInitialised) {
        return;
    }
    SDL_GL_UnloadLibrary();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInitialised = false;
}

bool IsVideoInitialised() { return videoInitialised; }

namespace {

// The GL 2.1 compatibility context the render device needs. Its back buffer
// is a framebuffer object of its own, so a host window's visual needs no
// depth or stencil bits.
void SetContextAttributes(bool ownWindow)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, ownWindow ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, ownWindow ? 8 : 0);
}

} // namespace

std::unique_ptr<GameWindow> GameWindow::Create(const WindowSettings& settings, std::string* error)
{
    if (!videoInitialised) {
        SetError(error, "Cannot create the window: video is not started");
        return nullptr;
    }
    if (settings.host.IsSet()) {
        return CreateInHost(settings, error);
    }
    SetContextAttributes(true);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (settings.fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          settings.width, settings.height, flags);
    if (!window) {
        SetError(error, std::string("Cannot create the window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SetError(error, std::string("Cannot create the OpenGL context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return Finish(std::unique_ptr<GameWindow>(new GameWindow(window, context, settings.fullScreen, nullptr)),
        settings.vsync, error);
}

// SDL takes the X window as a window of its own without changing it (it is
// neither moved, nor resized, nor destroyed with ours).
std::unique_ptr<GameWindow> GameWindow::CreateInHost(const WindowSettings& settings, std::string* error)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) {
        SetError(error, std::string("Drawing in another program's window (") + settings.host.origin +
                            ") needs SDL's x11 video driver, not \"" + (driver ? driver : "") + "\"");
        return nullptr;
    }
    std::unique_ptr<ForeignWindow> host = ForeignWindow::Open(settings.host, error);
    if (!host) {
        return nullptr;
    }
    SetContextAttributes(false);
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(host->GetId()));
    if (!window) {
        SetError(error, "Cannot draw in the window given by " + settings.host.origin + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SetError(error, "Cannot create an OpenGL context in the window given by " + settings.host.origin + ": " +
                            SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return Finish(std::unique_ptr<GameWindow>(new GameWindow(window, context, true, std::move(host))),
        settings.vsync, error);
}

std::unique_ptr<GameWindow> GameWindow::Finish(std::unique_ptr<GameWindow> window, bool vsync, std::string* error)
{
    window->MakeCurrent();
    if (!CheckContext(error)) {
        return nullptr;
    }
    // Adaptive vsync where the driver offers it (a late frame is shown at
    // once), else plain vsync. Without it, or when the driver refuses it or
    // its swap does not wait, frames are paced by the caller.
    if (!vsync) {
        SDL_GL_SetSwapInterval(0);
    } else {
        window->_vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    }
    return window;
}

GameWindow::GameWindow(SDL_Window* window, void* context, bool fullScreen, std::unique_ptr<ForeignWindow> host)
    : _window(window), _context(context), _fullScreen(fullScreen), _host(std::move(host))
{
}

GameWindow::~GameWindow()
{
    if (SDL_GL_GetCurrentContext() == _context) {
        SDL_GL_MakeCurrent(_window, nullptr);
    }
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
}

bool GameWindow::SetFullScreen(bool fullScreen)
{
    if (fullScreen == _fullScreen) {
        return true;
    }
    if (_host) {
        return false;
    }
    // Desktop full screen keeps the display mode; the picture is scaled into it.
    if (SDL_SetWindowFullscreen(_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        return false;
    }
    _fullScreen = fullScreen;
    return true;
}

Size GameWindow::GetDrawableSize() const
{
    if (_host) {
        return _host->GetSize();
    }
    Size size;
    SDL_GL_GetDrawableSize(_window, &size.width, &size.height);
    return size;
}

Size GameWindow::GetDisplaySize() const
{
    if (_host) {
        return _host->GetSize();
    }
    Size size;
    int display = SDL_GetWindowDisplayIndex(_window);
    SDL_DisplayMode mode;
    if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0) {
        size.width = mode.w;
        size.height = mode.h;
    }
    return size;
}

int GameWindow::GetRefreshRate() const
{
    const int display = _host ? 0 : SDL_GetWindowDisplayIndex(_window);
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

Size GameWindow::GetSize() const
{
    if (_host) {
        return _host->GetSize();
    }
    Size size;
    SDL_GetWindowSize(_window, &size.width, &size.height);
    return size;
}

Borders GameWindow::GetBorders() const
{
    Borders borders;
    if (_host || SDL_GetWindowBordersSize(_window, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0) {
        borders = Borders();
    }
    return borders;
}

void GameWindow::SetClientSize(const Size& size)
{
    if (!_host) {
        SDL_SetWindowSize(_window, size.width, size.height);
    }
}

void GameWindow::SetClientPosition(int x, int y)
{
    if (!_host) {
        SDL_SetWindowPosition(_window, x, y);
    }
}

void GameWindow::GetClientPosition(int* x, int* y) const { SDL_GetWindowPosition(_window, x, y); }

unsigned GameWindow::GetId() const { return SDL_GetWindowID(_window); }

void GameWindow::SetTitle(const std::string& title)
{
    if (!_host) {
        SDL_SetWindowTitle(_window, title.c_str());
    }
}

void GameWindow::SetIcon(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    if (_host || width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height) {
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels.data()), width, height,
        32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon) {
        SDL_SetWindowIcon(_window, icon);
        SDL_FreeSurface(icon);
    }
}

void GameWindow::SetAlwaysOnTop(bool onTop)
{
    if (!_host) {
        SDL_SetWindowAlwaysOnTop(_window, onTop ? SDL_TRUE : SDL_FALSE);
    }
}

void GameWindow::Raise()
{
    if (!_host) {
        SDL_RaiseWindow(_window);
    }
}

bool GameWindow::IsMouseInside() const { return IsMouseInWindow(GetId()); }

void GameWindow::MakeCurrent() { SDL_GL_MakeCurrent(_window, _context); }

void GameWindow::SwapBuffers() { SDL_GL_SwapWindow(_window); }

} // namespace platform
