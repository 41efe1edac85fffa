#pragma once

#include <string>
#include <vector>

// Input events at frame numbers, for tests and benchmarks of the whole
// program ("--events FILE"). They are put into SDL's event queue when their
// frame comes, so they take the same road as the player's input.
//
// One event a line: the frame number, the event and its arguments; '#'
// starts a comment. Positions are window coordinates (y down).
//   12 move 400 300          mouse move
//   13 left-down             left press at the last move's position
//   14 left-up               (right-down, right-up likewise)
//   15 double-click          the second press of a double click
//   15 double-click right
//   16 wheel 120             120 per notch, positive away from the user
//   17 key-down Left Ctrl    a key by its SDL name; key-up likewise
//   18 text é                typed text (UTF-8), the rest of the line
//   18 text "  a  "          the text between the quotes, blanks kept
//   19 focus-lost            (focus-gained, enter, leave, expose)
//   19 minimise              the window minimised (restore: shown again)
//   20 close                 the window's close button
//   21 quit                  the session ends the program
class EventReplay {
public:
    // False with the reason (file, line) in *error; nothing is kept then.
    bool Load(const std::string& fileName, std::string* error);
    bool Parse(const std::string& text, const std::string& name, std::string* error);

    // Queues every event up to the frame not queued yet, in file order within
    // a frame. False when SDL refused one (reported in *error).
    bool PushEventsUpTo(long frame, unsigned windowId, std::string* error);
    bool IsDone() const { return _next == _events.size(); }
    // The frame of the next event not queued yet; -1 when all are queued.
    long GetNextFrame() const { return IsDone() ? -1 : _events[_next].frame; }

private:
    enum class Kind {
        Move, LeftDown, LeftUp, RightDown, RightUp, DoubleClick, RightDoubleClick, Wheel, KeyDown, KeyUp, Text,
        FocusLost, FocusGained, Enter, Leave, Expose, Minimise, Restore, Close, Quit
    };
    struct Entry {
        long frame = 0;
        Kind kind = Kind::Quit;
        int x = 0;
        int y = 0;
        std::string text;
        int line = 0;
    };

    bool ParseLine(const std::string& line, Entry& entry, std::string& problem) const;
    bool Push(const Entry& entry, unsigned windowId);

    std::vector<Entry> _events;
    std::size_t _next = 0;
    std::string _name;
    int _mouseX = 0;
    int _mouseY = 0;
};
