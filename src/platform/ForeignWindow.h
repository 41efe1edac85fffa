#pragma once

#include "platform/Video.h"

#include <memory>
#include <string>

struct _XDisplay;

// Another program's X window that the game draws in instead of opening its
// own: XScreenSaver gives its display hacks the window to draw in by
// "--window-id ID", by "--root" (the root window, or the virtual root a
// screensaver has laid over it) or by $XSCREENSAVER_WINDOW. The game only
// draws in the window; the window, its size and its lifetime are the other
// program's.
namespace platform {

// The variable in which XScreenSaver names its window.
constexpr const char* SCREENSAVER_WINDOW_VARIABLE = "XSCREENSAVER_WINDOW";

// An X window id as XScreenSaver writes it: decimal, or hexadecimal after
// "0x"; whole, above 0 and at most 32 bits.
bool ParseWindowId(const std::string& text, unsigned long& id);

// The window $XSCREENSAVER_WINDOW names; an unset host window when the
// variable is unset or empty. False with the reason in *error when it
// names no window id.
bool HostWindowFromEnvironment(HostWindow& host, std::string* error);

class ForeignWindow {
public:
    // Connects to the X display ($DISPLAY), finds the window and starts
    // watching its size and its end. Null with the reason in *error when the
    // display cannot be reached or the window does not exist or cannot be
    // drawn in.
    static std::unique_ptr<ForeignWindow> Open(const HostWindow& host, std::string* error);
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    unsigned long GetId() const { return _id; }
    // The size as last heard from the window system.
    Size GetSize() const { return _size; }
    // Takes the window system's news: a new size, or the window's end (it
    // was destroyed, or a request on it found it gone).
    void Update();
    bool IsGone() const { return _gone; }

private:
    friend class HostWindowWatch;

    ForeignWindow(_XDisplay* display, unsigned long id, Size size);

    _XDisplay* _display;
    unsigned long _id;
    Size _size;
    bool _gone = false;
    // Whether TakeHostWindowLoss has told the end.
    bool _lossTold = false;
};

// Whether a host window has gone since the last call (each end is told
// once): the event loop's cue to close the game's window.
bool TakeHostWindowLoss();

} // namespace platform
