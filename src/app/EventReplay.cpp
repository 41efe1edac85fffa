/*
 * Reads an events file into entries sorted by frame and feeds them to the platform's injection
 * calls as frames pass. Load reads the whole file and passes it to Parse, which checks each line
 * with ParseLine. The stored list, the cursor and the name are replaced only when every line
 * passes. PushEventsUpTo then advances the cursor _next over the entries due by the given frame
 * and calls Push for each. Push remembers the last move's position, and button events use that
 * position.
 */
#include "app/EventReplay.h"

#include "platform/EventInjection.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// from_chars must consume the whole text: "12x" stops early and fails, "" fails with an error, and
// a leading '+' is rejected. A value too large for long also fails.
bool ReadNumber(const std::string& text, long& value)
{
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end;
}

bool ReadInt(const std::string& text, int& value)
{
    long number = 0;
    // The range check keeps the value within int on any platform before the cast: "2000000" is
    // refused and "-400" is accepted.
    if (!ReadNumber(text, number) || number < -1000000 || number > 1000000) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

std::string Trim(const std::string& text)
{
    // Only blanks, tabs and carriage returns are removed, so a file with CRLF line ends parses
    // like one with LF. " a b \r" gives "a b", and a line of only blanks gives "".
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The rest of the line after the words already read.
std::string Rest(std::istringstream& in)
{
    std::string rest;
    // The stream holds a single line, so getline takes whatever is left after the words already
    // read. The result is "" when nothing remains.
    std::getline(in, rest);
    return Trim(rest);
}

} // namespace

bool EventReplay::Load(const std::string& fileName, std::string* error)
{
    // The file is read in binary, byte for byte; carriage returns are removed later by Trim.
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        if (error) {
            *error = "Cannot open the events file " + fileName;
        }
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), fileName, error);
}

bool EventReplay::Parse(const std::string& text, const std::string& name, std::string* error)
{
    std::vector<Entry> events;
    std::istringstream lines(text);
    std::string line;
    // number counts every line, blank and comment-only ones included, so the line in an error
    // matches the file. A '#' anywhere starts the comment, even inside quoted text, so a text
    // event cannot contain '#'.
    for (int number = 1; std::getline(lines, line); ++number) {
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        Entry entry;
        entry.line = number;
        std::string problem;
        if (!ParseLine(line, entry, problem)) {
            if (error) {
                *error = name + ", line " + std::to_string(number) + ": " + problem;
            }
            return false;
        }
        events.push_back(entry);
    }
    // A stable sort keeps events of the same frame in file order and allows frames out of order in
    // the file. For example, "5 left-up", "3 move 1 2", "5 left-down" becomes move, then left-up,
    // then left-down.
    std::stable_sort(events.begin(), events.end(), [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    // The members change only here, after every line has parsed. A failed Parse leaves the earlier
    // events, cursor and name untouched.
    _events.swap(events);
    _next = 0;
    _name = name;
    return true;
}

bool EventReplay::ParseLine(const std::string& line, Entry& entry, std::string& problem) const
{
    static const std::pair<const char*, Kind> plain[] = {{"left-down", Kind::LeftDown}, {"left-up", Kind::LeftUp},
        {"right-down", Kind::RightDown}, {"right-up", Kind::RightUp}, {"focus-lost", Kind::FocusLost},
        {"focus-gained", Kind::FocusGained}, {"enter", Kind::Enter}, {"leave", Kind::Leave},
        {"expose", Kind::Expose}, {"minimise", Kind::Minimise}, {"restore", Kind::Restore}, {"close", Kind::Close},
        {"quit", Kind::Quit}};
    std::istringstream in(line);
    std::string frame;
    std::string kind;
    in >> frame >> kind;
    // Frame 0 is allowed; negative frames are refused.
    if (!ReadNumber(frame, entry.frame) || entry.frame < 0) {
        problem = "a frame number is expected, not '" + frame + "'";
        return false;
    }
    for (const auto& [word, value] : plain) {
        if (kind == word) {
            entry.kind = value;
            if (!Rest(in).empty()) {
                problem = "'" + kind + "' takes no arguments";
                return false;
            }
            return true;
        }
    }
    if (kind == "move") {
        entry.kind = Kind::Move;
        std::string x;
        std::string y;
        in >> x >> y;
        if (!ReadInt(x, entry.x) || !ReadInt(y, entry.y) || !Rest(in).empty()) {
            problem = "'move' takes the x and y of a window position";
            return false;
        }
        return true;
    }
    if (kind == "double-click") {
        std::string button = Rest(in);
        // With no argument the double click is the left button's.
        if (button != "" && button != "left" && button != "right") {
            problem = "'double-click' takes 'left' or 'right'";
            return false;
        }
        entry.kind = button == "right" ? Kind::RightDoubleClick : Kind::DoubleClick;
        return true;
    }
    if (kind == "wheel") {
        // The wheel delta is kept in x; y is not used by this kind.
        entry.kind = Kind::Wheel;
        std::string delta;
        in >> delta;
        if (!ReadInt(delta, entry.x) || !Rest(in).empty()) {
            problem = "'wheel' takes the movement, 120 a notch";
            return false;
        }
        return true;
    }
    if (kind == "key-down" || kind == "key-up" || kind == "text") {
        entry.kind = kind == "key-down" ? Kind::KeyDown : kind == "key-up" ? Kind::KeyUp : Kind::Text;
        entry.text = Rest(in);
        // Quotes keep the blanks at the ends of a typed text.
        if (entry.kind == Kind::Text && entry.text.size() > 2 && entry.text.front() == '"' &&
            entry.text.back() == '"') {
            entry.text = entry.text.substr(1, entry.text.size() - 2);
        }
        if (entry.text.empty()) {
            problem = "'" + kind + "' takes " + (entry.kind == Kind::Text ? "the typed text" : "a key name");
            return false;
        }
        // The limit counts bytes after the quotes are removed, so each UTF-8 letter beyond ASCII
        // counts as several bytes.
        if (entry.kind == Kind::Text && entry.text.size() > platform::inject::MAX_TEXT) {
            problem = "at most " + std::to_string(platform::inject::MAX_TEXT) + " bytes of text an event";
            return false;
        }
        // Key names are checked while loading, so an unknown name fails the whole file rather than
        // the replay.
        if (entry.kind != Kind::Text && !platform::inject::IsKeyName(entry.text)) {
            problem = "unknown key '" + entry.text + "'";
            return false;
        }
        return true;
    }
    problem = "unknown event '" + kind + "'";
    return false;
}

bool EventReplay::PushEventsUpTo(long frame, unsigned windowId, std::string* error)
{
    bool pushed = true;
    // A refused event does not stop the loop: the cursor still moves past it, later events are
    // still pushed, and *error keeps the last failure. For example, with frames 3, 5, 5, 9 and
    // frame 5, three events are pushed and GetNextFrame answers 9.
    for (; _next < _events.size() && _events[_next].frame <= frame; ++_next) {
        const Entry& entry = _events[_next];
        if (!Push(entry, windowId)) {
            pushed = false;
            if (error) {
                *error = _name + ", line " + std::to_string(entry.line) + ": the event could not be queued";
            }
        }
    }
    return pushed;
}

bool EventReplay::Push(const Entry& entry, unsigned windowId)
{
    namespace inject = platform::inject;
    using platform::MouseButton;
    switch (entry.kind) {
    case Kind::Move:
        // The position is remembered before injecting, even if the injection is then refused.
        _mouseX = entry.x;
        _mouseY = entry.y;
        return inject::MouseMove(windowId, entry.x, entry.y);
    // Button events happen at the last move's position, which is (0, 0) before any move, with a
    // click count of 1.
    case Kind::LeftDown: return inject::MouseButton(windowId, MouseButton::Left, true, 1, _mouseX, _mouseY);
    case Kind::LeftUp: return inject::MouseButton(windowId, MouseButton::Left, false, 1, _mouseX, _mouseY);
    case Kind::RightDown: return inject::MouseButton(windowId, MouseButton::Right, true, 1, _mouseX, _mouseY);
    case Kind::RightUp: return inject::MouseButton(windowId, MouseButton::Right, false, 1, _mouseX, _mouseY);
    // A double click is a single press carrying a click count of 2, with no release sent.
    case Kind::DoubleClick: return inject::MouseButton(windowId, MouseButton::Left, true, 2, _mouseX, _mouseY);
    case Kind::RightDoubleClick: return inject::MouseButton(windowId, MouseButton::Right, true, 2, _mouseX, _mouseY);
    case Kind::Wheel: return inject::Wheel(windowId, entry.x);
    case Kind::KeyDown: return inject::Key(windowId, entry.text, true);
    case Kind::KeyUp: return inject::Key(windowId, entry.text, false);
    case Kind::Text: return inject::Text(windowId, entry.text);
    case Kind::FocusLost: return inject::Focus(windowId, false);
    case Kind::FocusGained: return inject::Focus(windowId, true);
    case Kind::Enter: return inject::MouseInside(windowId, true);
    case Kind::Leave: return inject::MouseInside(windowId, false);
    case Kind::Expose: return inject::Expose(windowId);
    case Kind::Minimise: return inject::Shown(windowId, false);
    case Kind::Restore: return inject::Shown(windowId, true);
    case Kind::Close: return inject::Close(windowId);
    case Kind::Quit: return inject::Quit();
    }
    // Reached only for a kind outside the listed enumerators.
    return false;
}
