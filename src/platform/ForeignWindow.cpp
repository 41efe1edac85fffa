/*
 * Lets the game draw in another program's X window and notice when that window changes size or
 * goes away. Open makes a separate Xlib connection and checks that the window exists and can be
 * drawn in. It subscribes to the window's structure notices and registers the window with
 * HostWindowWatch. HostWindowWatch installs one process-wide X error handler, which marks a
 * registered window gone when an error about its id signals its loss, and catches errors for code
 * holding a Trap. Update drains the window's own connection, and TakeHostWindowLoss walks the open
 * windows to report each loss once.
 */
#include "platform/ForeignWindow.h"

#include "platform/ErrorText.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// Formats an id for error messages, for example 4194305 as "0x400001".
std::string HexId(unsigned long id)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

} // namespace

// Every X error of the process passes here once a host window is open.
// Errors about a host window never end the program (Xlib's and SDL's
// handlers would exit): they are the other program's doing, and a window
// found missing has gone. Errors while a request is tried on purpose are
// caught for the one who tries. Anything else goes on to the handler
// before ours.
class HostWindowWatch {
public:
    // The handler is installed before the window is listed, so no error on the new window reaches
    // Xlib's default handler. Ids in Known are never removed, and an id already listed is not
    // added twice.
    static void Add(ForeignWindow* window)
    {
        Install();
        Open().push_back(window);
        // Requests of the program on the window may fail even after the
        // window has been let go (SDL's own connection reports late).
        if (std::find(Known().begin(), Known().end(), window->_id) == Known().end()) {
            Known().push_back(window->_id);
        }
    }

    // Only the open list shrinks: the id stays in Known, so late errors about it are still
    // swallowed.
    static void Remove(ForeignWindow* window)
    {
        Open().erase(std::remove(Open().begin(), Open().end(), window), Open().end());
    }

    // Updates the open windows in order and stops at the first loss not yet told, so each call
    // reports at most one loss and later windows wait for the next call.
    static bool TakeLoss()
    {
        for (ForeignWindow* window : Open()) {
            window->Update();
            if (window->_gone && !window->_lossTold) {
                window->_lossTold = true;
                return true;
            }
        }
        return false;
    }

    // Catches the errors of the requests made while it lives.
    class Trap {
    public:
        // The first XSync delivers errors of earlier requests before trapping starts, so they are
        // not blamed on this trap. The value in trapped is shared by all traps, and each new one
        // resets it.
        explicit Trap(Display* display) : _display(display)
        {
            Install();
            XSync(_display, False);
            trapped = 0;
            ++trapping;
        }
        // Syncing before the count drops makes errors from requests in this scope arrive while
        // they are still caught.
        ~Trap()
        {
            XSync(_display, False);
            --trapping;
        }
        // The first error caught so far, or 0 (Success).
        int Error()
        {
            // XSync waits until the server has answered every request sent so far, so their errors
            // have reached Handle before trapped is read.
            XSync(_display, False);
            return trapped;
        }

    private:
        Display* _display;
    };

    // A base of 0 means GLX is unknown, and IsLoss then counts only the core errors.
    static void SetGlxErrorBase(int base) { glxErrorBase = base; }

private:
    static std::vector<ForeignWindow*>& Open()
    {
        static std::vector<ForeignWindow*> windows;
        return windows;
    }

    static std::vector<unsigned long>& Known()
    {
        static std::vector<unsigned long> ids;
        return ids;
    }

    // Runs once per process and keeps the handler that was in place before it, so unrelated errors
    // can be passed on to it.
    static void Install()
    {
        if (!installed) {
            previous = XSetErrorHandler(&Handle);
            installed = true;
        }
    }

    // With a GLX error base of 160, for example, error code 162 counts as a loss like BadWindow.
    static bool IsLoss(const XErrorEvent& error)
    {
        const int glxBadDrawable = 2;
        return error.error_code == BadWindow || error.error_code == BadDrawable
            || (glxErrorBase > 0 && error.error_code == glxErrorBase + glxBadDrawable);
    }

    // A trap takes every error, whatever resource it names. Otherwise, errors on known ids are
    // swallowed and only loss errors mark windows gone. Xlib ignores the returned value.
    static int Handle(Display* display, XErrorEvent* error)
    {
        if (trapping > 0) {
            if (trapped == 0) {
                trapped = error->error_code;
            }
            return 0;
        }
        if (std::find(Known().begin(), Known().end(), error->resourceid) != Known().end()) {
            if (IsLoss(*error)) {
                for (ForeignWindow* window : Open()) {
                    // The OR keeps a flag that is already set, and every open window with that id
                    // is marked.
                    window->_gone = window->_gone || window->_id == error->resourceid;
                }
            }
            return 0;
        }
        return previous ? previous(display, error) : 0;
    }

    static inline bool installed = false;
    static inline XErrorHandler previous = nullptr;
    static inline int trapping = 0;
    static inline int trapped = 0;
    static inline int glxErrorBase = 0;
};

namespace {

// A screensaver draws in a window of its own laid over the root and marks it
// as the virtual root ("__SWM_VROOT"); what draws "on the root" draws there.
Window FindVirtualRoot(Display* display, Window root)
{
    // Stops at the first child of the root that holds the property as exactly one 32-bit window.
    // The trap swallows errors from children that vanish between the query and the property read.
    // Without any such child, or when the query fails, the root itself is returned.
    const Atom property = XInternAtom(display, "__SWM_VROOT", False);
    Window rootReturn = 0, parent = 0, found = root;
    Window* children = nullptr;
    unsigned count = 0;
    HostWindowWatch::Trap trap(display);
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        return root;
    }
    for (unsigned i = 0; i < count && found == root; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], property, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                &data) == Success && type == XA_WINDOW && format == 32 && items == 1 && data) {
            // Xlib returns 32-bit property items as longs, so reading the data as a Window matches
            // that layout.
            found = *reinterpret_cast<Window*>(data);
        }
        if (data) {
            XFree(data);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

} // namespace

// Accepts 1 to 8 hex digits or 1 to 10 decimal digits, with no sign or spaces. "0x1A" gives 26,
// while "0" and "4294967296" give false. "0x" alone is read as decimal and fails on the 'x'. Ten
// digits cannot overflow the unsigned long long.
bool ParseWindowId(const std::string& text, unsigned long& id)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    const int base = hex ? 16 : 10;
    if (digits.empty() || digits.size() > (hex ? 8u : 10u)) {
        return false;
    }
    unsigned long long value = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return false;
        }
        value = value * base + static_cast<unsigned>(digit);
    }
    if (value == 0 || value > 0xFFFFFFFFull) {
        return false;
    }
    id = static_cast<unsigned long>(value);
    return true;
}

bool HostWindowFromEnvironment(HostWindow& host, std::string* error)
{
    // Resetting first means an unset or empty variable yields a default HostWindow with success.
    host = HostWindow();
    const char* value = std::getenv(SCREENSAVER_WINDOW_VARIABLE);
    if (!value || !*value) {
        return true;
    }
    unsigned long id = 0;
    if (!ParseWindowId(value, id)) {
        SetError(error, std::string("Bad window id \"") + value + "\" in $" + SCREENSAVER_WINDOW_VARIABLE);
        return false;
    }
    host.kind = HostWindow::Kind::Id;
    host.id = id;
    host.origin = std::string("$") + SCREENSAVER_WINDOW_VARIABLE;
    return true;
}

std::unique_ptr<ForeignWindow> ForeignWindow::Open(const HostWindow& host, std::string* error)
{
    // Read only for the message, since XOpenDisplay(nullptr) reads $DISPLAY itself.
    const char* name = std::getenv("DISPLAY");
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        SetError(error, "Cannot draw in the window given by " + host.origin + ": cannot open the X display \"" +
                            (name ? name : "") + "\"");
        return nullptr;
    }
    const Window id = host.kind == HostWindow::Kind::Root ? FindVirtualRoot(display, DefaultRootWindow(display))
                                                           : static_cast<Window>(host.id);
    XWindowAttributes attributes{};
    bool exists = false;
    {
        HostWindowWatch::Trap trap(display);
        // Both the call's own result and a trapped error must show success.
        exists = XGetWindowAttributes(display, id, &attributes) != 0 && trap.Error() == 0;
        if (exists) {
            // The structure notices tell its size and its end.
            XSelectInput(display, id, StructureNotifyMask);
            // Selecting can still fail if the window vanished after its attributes were read.
            exists = trap.Error() == 0;
        }
    }
    std::string problem;
    if (!exists) {
        problem = "there is no such window";
    } else if (attributes.c_class == InputOnly) {
        problem = "it is an input-only window";
    }
    if (!problem.empty()) {
        SetError(error, "Cannot draw in the window " + HexId(id) + " given by " + host.origin + ": " + problem);
        // No ForeignWindow owns the connection yet, so it is closed here.
        XCloseDisplay(display);
        return nullptr;
    }
    int opcode = 0, event = 0, glxErrorBase = 0;
    // The base is kept process-wide, so the most recent Open sets it.
    if (XQueryExtension(display, "GLX", &opcode, &event, &glxErrorBase)) {
        HostWindowWatch::SetGlxErrorBase(glxErrorBase);
    }
    // The constructor is private, so the object is made with new here.
    std::unique_ptr<ForeignWindow> window(new ForeignWindow(display, id, Size{attributes.width, attributes.height}));
    // From here on, errors about this id mark the window gone instead of reaching the previous
    // handler.
    HostWindowWatch::Add(window.get());
    return window;
}

ForeignWindow::ForeignWindow(Display* display, unsigned long id, Size size)
    : _display(display), _id(id), _size(size)
{
}

ForeignWindow::~ForeignWindow()
{
    // Unregistering before closing keeps TakeLoss and the handler from reaching this window or its
    // closed connection.
    HostWindowWatch::Remove(this);
    XCloseDisplay(_display);
}

void ForeignWindow::Update()
{
    // Only events about this window's id count. Once the window is gone, draining stops and any
    // remaining events are left queued.
    while (!_gone && XPending(_display) > 0) {
        XEvent event;
        XNextEvent(_display, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == _id) {
            _gone = true;
        } else if (event.type == ConfigureNotify && event.xconfigure.window == _id) {
            _size = Size{event.xconfigure.width, event.xconfigure.height};
        }
    }
}

bool TakeHostWindowLoss() { return HostWindowWatch::TakeLoss(); }

} // namespace platform
