/*
 * Creates the game's window and the render device on it, switches between desktop full screen and
 * an 800 x 600 window, and routes the platform's events. HandleEvent is the entry point. It sends
 * focus, visibility, paint and close events to the listener, and sends key presses through
 * HandleKeyDown, which handles the screensaver exit and Alt keys. All other input goes through
 * HandleInput to Core::inputHub. The static OpenMessageBoxCount is shared by every caller and
 * stops event handling while a modal box is up. UpdatePicture has to run again after every change
 * of mode or size so that the hub keeps mapping mouse positions correctly.
 */
#include "app/Window.h"

#include "app/InputHub.h"
#include "controls/MessageServer.h"
#include "platform/VirtualKeys.h"
#include "storage/PermanentStorage.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "platform/MessageBox.h"
#include "render/ImageBuffer.h"
#include "render/RenderDevice.h"

#include <unistd.h>

namespace {

// Has the signature Core::SetMessageBoxHook wants, so boxes raised by the lower layers also go
// through Window::MessageBox and are counted as open.
int ShowWindowBox(const std::string& text, const std::string& caption, unsigned type)
{
    return Window::MessageBox(nullptr, text, caption, type);
}

platform::Size MeasureDisplay()
{
    platform::gfx::GraphicsSystem* system = Render::device.GetGraphicsSystem();
    platform::Size size = system->MeasureDisplay(nullptr);
    // A non-positive measurement falls back to the adapter's display mode. If that also fails, the
    // non-positive size is returned as it is, and the callers treat it as a too-small display or
    // skip placement.
    if (size.width <= 0 || size.height <= 0) {
        platform::gfx::DisplayMode mode;
        if (system->GetAdapterDisplayMode(&mode) == platform::gfx::Result::Ok) {
            size = platform::Size{mode.width, mode.height};
        }
    }
    return size;
}

} // namespace

int& Window::OpenMessageBoxCount()
{
    // A function-local static, so every caller of OpenMessageBoxCount shares this one counter.
    static int count = 0;
    return count;
}

int Window::MessageBox(void*, const std::string& text, const std::string& caption, unsigned type)
{
    // In log-only mode the text is written to the log first, and the call to ShowMessageBox still
    // follows.
    if (platform::AreMessageBoxesLogOnly()) {
        WriteToLog("Message box \"" + caption + "\": " + text);
    }
    // Counted while shown, also if showing fails by an exception.
    struct OpenBox {
        OpenBox() { ++OpenMessageBoxCount(); }
        ~OpenBox() { --OpenMessageBoxCount(); }
    } openBox;
    return platform::ShowMessageBox(text, caption, type);
}

void Window::RegisterMessageBoxHook() { Core::SetMessageBoxHook(&ShowWindowBox); }

Window::Window(bool fullScreen, const platform::HostWindow& host, bool vsync, const std::string& title)
    : _isFullScreen(fullScreen || host.IsSet())
    , _displayWidth(0)
    , _displayHeight(0)
{
    platform::Size display = MeasureDisplay();
    _displayWidth = display.width;
    _displayHeight = display.height;
    // A failed measurement (0 x 0) also lands here. For example, 1024 x 576 fails on height (576 <
    // 600), so the game opens full screen whatever was asked.
    if (_displayWidth < 800 || _displayHeight < 600) {
        _isFullScreen = true;
    }
    platform::WindowSettings settings;
    settings.title = title;
    settings.fullScreen = _isFullScreen;
    settings.host = host;
    settings.vsync = vsync;
    std::string error;
    _handle = platform::GameWindow::Create(settings, &error);
    // Without a window nothing else can be built. The box tells the player, and ReportError under
    // the guard turns the error into the exception the caller receives, so CreateDevice never sees
    // a null handle.
    if (!_handle) {
        MessageBox(nullptr, error, "Error!", platform::MB_OK | platform::MB_ICONERROR);
        AssertThrowGuard guard;
        ReportError(error);
    }
    // The device needs the window to exist. UpdatePicture comes last because it reads the device's
    // present parameters and screen rect.
    CreateDevice();
    SetIcon();
    _handle->Raise();
    UpdatePicture();
}

// With the guard raised, a failure inside the device creation leaves it as an
// exception; the window is closed again before it goes on to the caller.
void Window::CreateDevice()
{
    try {
        AssertThrowGuard guard;
        if (!Render::device.CreateDevice(_handle.get(), _isFullScreen)) {
            ReportError("Cannot create the render device");
        }
    } catch (const AssertionFailedException& failure) {
        MessageBox(nullptr, failure.GetMessage(), "Error!", platform::MB_OK | platform::MB_ICONERROR);
        // If a constructor throws, its destructor does not run, so the device and window are
        // released here, device first, before the exception is rethrown.
        Render::device.Release();
        _handle.reset();
        throw;
    }
}

void Window::SetIcon()
{
    ImageBuffer picture;
    // An icon file that is not there or cannot be loaded leaves the window's default icon, with no
    // error from here.
    if (::access(utils::ResolvePath("textures/icon.png").c_str(), R_OK) != 0 || !picture.Load("textures/icon.png")) {
        return;
    }
    // Shared pixels are B, G, R, A bytes from the bottom row up.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.width) * picture.height);
    for (int row = 0; row < picture.height; ++row) {
        // Output rows are taken bottom-up, so with a height of 32, output row 0 reads stored row
        // 31.
        const unsigned char* source = SharedPixelBuffer + static_cast<std::size_t>(picture.height - 1 - row) * picture.width * 4;
        for (int x = 0; x < picture.width; ++x, source += 4) {
            // Packs B into bits 0-7, G into 8-15, R into 16-23 and A into 24-31, one 32-bit value
            // per pixel.
            pixels[static_cast<std::size_t>(row) * picture.width + x] = static_cast<std::uint32_t>(source[0])
                | static_cast<std::uint32_t>(source[1]) << 8 | static_cast<std::uint32_t>(source[2]) << 16
                | static_cast<std::uint32_t>(source[3]) << 24;
        }
    }
    _handle->SetIcon(pixels, picture.width, picture.height);
}

Window::~Window()
{
    // The device sits on the window, so it is released before the window goes.
    Render::device.Release();
    _handle.reset();
}

void Window::SetFullscreen()
{
    if (_isFullScreen) {
        return;
    }
    // The flag is set even if the platform switch fails below; the failure is only logged, and the
    // device still goes full screen.
    _isFullScreen = true;
    if (!_handle->SetFullScreen(true)) {
        WriteToLog("The window could not switch to full screen");
    }
    _handle->Raise();
    Render::device.SetWindowed(false);
    UpdatePicture();
}

void Window::SetWindowed()
{
    if (!_isFullScreen) {
        return;
    }
    _isFullScreen = false;
    if (!_handle->SetFullScreen(false)) {
        WriteToLog("The window could not leave full screen");
    }
    // Leaving full screen drops the always-on-top state and restores the 800 x 600 client area
    // before it is placed.
    _handle->SetAlwaysOnTop(false);
    _handle->SetClientSize(platform::Size{800, 600});
    _handle->Raise();
    Render::device.SetWindowed(true);
    PlaceWindowed();
    UpdatePicture();
}

Point Window::WindowedFramePosition(const platform::Size& display, const platform::Borders& borders)
{
    const int borderWidth = borders.left + borders.right;
    const int borderHeight = borders.top + borders.bottom;
    // Example: on a display 800 wide with a 31-pixel top and bottom border total, the frame goes
    // to (0, -31).
    if (display.width == 800) {
        return Point(0, -borderHeight);
    }
    // Example: on 1920 x 1080 with borders of left 1, right 1, top 30 and bottom 1, the client is
    // 798 x 569. The frame goes to (960 - 399, 540 - 284) = (561, 256).
    const int clientWidth = 800 - borderWidth;
    const int clientHeight = 600 - borderHeight;
    return Point(display.width / 2 - clientWidth / 2, display.height / 2 - clientHeight / 2);
}

void Window::PlaceWindowed()
{
    const platform::Size display = MeasureDisplay();
    // A failed measurement leaves the window wherever the platform put it.
    if (display.width <= 0 || display.height <= 0) {
        return;
    }
    const platform::Borders borders = _handle->GetBorders();
    const Point frame = WindowedFramePosition(display, borders);
    // Adding the left and top borders turns the frame position into the client position; in the
    // example above that is (562, 286).
    _handle->SetClientPosition(frame.x + borders.left, frame.y + borders.top);
}

// Reports false while there is no window.
bool Window::IsMouseInClient() const { return _handle && _handle->IsMouseInside(); }

void Window::SetTopmost() { _handle->SetAlwaysOnTop(true); }

void Window::SetNotTopmost() { _handle->SetAlwaysOnTop(false); }

void Window::UpdatePicture()
{
    // The window size, the drawable size, the back buffer size and the device's screen rect
    // together let LocatePicture work out where the logical screen lies in the window.
    const platform::gfx::PresentParameters& present = Render::device.GetPresentParameters();
    Core::inputHub.SetPicture(LocatePicture(_handle->GetSize(), _handle->GetDrawableSize(),
        platform::Size{present.backBufferWidth, present.backBufferHeight}, Render::device.GetScreenRect()));
}

namespace {

bool IsScreensaverMode()
{
    // Before the storage is loaded this is always false.
    return PermanentStorage::IsLoaded() && PermanentStorage::GetGlobalBoolOrDef("temp:ScreensaverMode", false);
}

} // namespace

void Window::HandleEvent(const platform::Event& event)
{
    // Every event is dropped while a box is open, focus changes and the close button included.
    if (OpenMessageBoxCount() > 0) {
        return;
    }
    switch (event.type) {
    case platform::EventType::FocusGained:
        if (_listener) {
            _listener->Activate();
        }
        break;
    case platform::EventType::FocusLost:
        if (_listener) {
            _listener->Deactivate();
        }
        break;
    case platform::EventType::Exposed:
        if (_listener) {
            _listener->RequestFrame();
        }
        break;
    // Hidden and Shown share one call; the argument is true only for Shown.
    case platform::EventType::Hidden:
    case platform::EventType::Shown:
        if (_listener) {
            _listener->SetVisible(event.type == platform::EventType::Shown);
        }
        break;
    case platform::EventType::WindowClose:
        if (_listener) {
            _listener->Close();
        }
        break;
    case platform::EventType::RaiseRequest:
        // Raise requests bring the window to the front even without a listener.
        _handle->Raise();
        break;
    case platform::EventType::KeyDown:
        HandleKeyDown(event);
        break;
    default:
        HandleInput(event);
        break;
    }
}

void Window::HandleKeyDown(const platform::Event& event)
{
    // In screensaver mode any key ends it, and the key is not passed on as input.
    if (IsScreensaverMode()) {
        MessageServer::SendMessage("post:lua:GameFunc", "Screen saver done");
    } else if (event.modifiers.alt) {
        HandleSystemKey(event);
    } else {
        HandleInput(event);
    }
}

void Window::HandleSystemKey(const platform::Event& event)
{
    // Only Alt+Return does anything, and only once storage exists; other Alt keys are dropped.
    if (event.virtualKey != platform::vk::Return || !PermanentStorage::IsLoaded()) {
        return;
    }
    // The local wish defaults to the global one, which defaults to false. For example, with no
    // local value and a global true, the local value becomes false.
    const bool wish = PermanentStorage::GetLocalBoolOrDef("isFullScreen",
        PermanentStorage::GetGlobalBoolOrDef("isFullScreen", false));
    PermanentStorage::SetLocalBool("isFullScreen", !wish);
}

void Window::HandleInput(const platform::Event& event)
{
    // Because HandleInput is public and can be called directly, it checks the open-box count
    // itself too.
    if (OpenMessageBoxCount() > 0) {
        return;
    }
    switch (event.type) {
    case platform::EventType::MouseMove:
        // The picture is refreshed before each move so the position maps against the current
        // layout.
        UpdatePicture();
        Core::inputHub.MouseMove(event.x, event.y);
        break;
    case platform::EventType::ButtonDown:
    case platform::EventType::ButtonUp:
        HandleButton(event);
        break;
    case platform::EventType::Wheel:
        // With Shift or Ctrl held the wheel means something else elsewhere.
        if (!event.modifiers.shift && !event.modifiers.ctrl) {
            Core::inputHub.Wheel(event.wheelDelta);
        }
        break;
    case platform::EventType::KeyDown:
        HandleKey(event);
        break;
    case platform::EventType::Text:
        // Alt with a key is a system key, not typing.
        if (!event.modifiers.alt) {
            for (char c : event.text) {
                // Each byte is sent as its own press, so a multi-byte character arrives as several
                // presses. The unsigned cast keeps bytes above 127 positive, apart from the
                // negated virtual keys.
                Core::inputHub.KeyPress(static_cast<unsigned char>(c), ModifierFlags(event.modifiers));
            }
        }
        break;
    default:
        break;
    }
}

// The second press of a double click is the double click; the third is a
// plain press again.
void Window::HandleButton(const platform::Event& event)
{
    const bool down = event.type == platform::EventType::ButtonDown;
    // Counting clicks, 2 and 4 are double clicks while 1 and 3 are plain presses. Buttons other
    // than left and right are ignored.
    const bool doubleClick = down && event.clicks >= 2 && event.clicks % 2 == 0;
    if (event.button == platform::MouseButton::Left) {
        if (!down) {
            Core::inputHub.LeftUp();
        } else if (doubleClick) {
            Core::inputHub.LeftDoubleClick();
        } else {
            Core::inputHub.LeftDown();
        }
    } else if (event.button == platform::MouseButton::Right) {
        if (!down) {
            Core::inputHub.RightUp();
        } else if (doubleClick) {
            Core::inputHub.RightDoubleClick();
        } else {
            Core::inputHub.RightDown();
        }
    }
}

void Window::HandleKey(const platform::Event& event)
{
    if (event.modifiers.alt || event.virtualKey <= 0) {
        return;
    }
    const int modifiers = ModifierFlags(event.modifiers);
    // The virtual key is sent negated so the hub can tell it from a character. A key that also
    // yields a character sends a second, positive press, for example -vk followed by 'a'.
    Core::inputHub.KeyPress(-event.virtualKey, modifiers);
    if (event.character != 0) {
        Core::inputHub.KeyPress(event.character, modifiers);
    }
}
