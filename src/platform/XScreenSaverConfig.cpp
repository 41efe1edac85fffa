/*
 * Reads and edits the text of an XScreenSaver settings file, kept as lines plus whether the text
 * ended in a newline, so that GetText returns unedited text unchanged. FindBlock finds the
 * "programs:" line and the lines that continue it. ReadEntries splits that block at the
 * two-character separator, and GetCommands, IndexOf and GetSelectedCommand build on it. Install
 * and Uninstall edit only the block's lines and then set "mode:" and "selected:" through SetValue.
 * Install adds its entry before it looks up the index it selects.
 */
#include "platform/XScreenSaverConfig.h"

#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

const char* const PROGRAMS = "programs:";
// A backslash and an 'n' as two characters, as the file writes them, not a newline: the code skips
// 2 characters past each one found.
const char* const ENTRY_SEPARATOR = "\\n";

// Drops spaces, tabs and carriage returns at both ends; "  a b\t" gives "a b", and an all-blank
// text gives an empty string.
std::string Trim(const std::string& text)
{
    std::string::size_type first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::string();
    }
    std::string::size_type last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

bool IsContinued(const std::string& line) { return !line.empty() && line.back() == '\\'; }

// The value part of a list line: without the list's name on its first line
// and without the continuation mark.
std::string ValuePart(const std::string& line, bool isFirst)
{
    // FindBlock only finds a first line that starts with the name once trimmed, so cutting the
    // name's length is safe; the other lines keep their leading tabs.
    std::string part = isFirst ? Trim(line).substr(std::string(PROGRAMS).size()) : line;
    if (IsContinued(part)) {
        part.pop_back();
    }
    return part;
}

// "\t\t\t\t\"title\"  command" and, when more lines of the list follow, the
// separator and the continuation mark.
std::string EntryLine(const std::string& title, const std::string& command, bool isContinued)
{
    // Title "Aquarium" and command "aquarium --root" give four tabs, "\"Aquarium\"  aquarium
    // --root" and, when continued, four tabs, the separator and a backslash.
    std::string line = "\t\t\t\t\"" + title + "\"  " + command;
    return isContinued ? line + "\t\t\t\t" + ENTRY_SEPARATOR + "\\" : line;
}

bool IsVisualToken(const std::string& token)
{
    // A word of at least one letter, digit, '_' or '-' and then ':', as "GL:"; a lone ":" is no
    // visual.
    if (token.size() < 2 || token.back() != ':') {
        return false;
    }
    for (std::size_t i = 0; i + 1 < token.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        if (!std::isalnum(c) && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

bool IsShellSafe(unsigned char c)
{
    return std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || c == '=' || c == ':' ||
           c == ',' || c == '@' || c == '%';
}

} // namespace

std::string XScreenSaverEntryCommand(const std::string& entry)
{
    // "- GL: \"Aquarium\"  aquarium --root" loses the '-', then "GL:", then the quoted title, and
    // leaves "aquarium --root".
    std::string text = Trim(entry);
    if (StartsWith(text, "-")) {
        text = Trim(text.substr(1));
    }
    // Without a space the substring is the whole text, so a text that is only a visual becomes
    // empty.
    const std::string::size_type space = text.find_first_of(" \t");
    if (IsVisualToken(text.substr(0, space))) {
        text = space == std::string::npos ? std::string() : Trim(text.substr(space));
    }
    if (StartsWith(text, "\"")) {
        const std::string::size_type close = text.find('"', 1);
        // A title with no closing quote leaves no command.
        text = close == std::string::npos ? std::string() : Trim(text.substr(close + 1));
    }
    return text;
}

std::string ShellWord(const std::string& text)
{
    // An empty text is never left bare: it becomes '', which the shell keeps as one empty word.
    bool isSafe = !text.empty();
    for (unsigned char c : text) {
        isSafe = isSafe && IsShellSafe(c);
    }
    if (isSafe) {
        return text;
    }
    std::string word = "'";
    for (char c : text) {
        // Each quote closes the quoting, adds an escaped quote and reopens it: it's becomes
        // 'it'\''s'.
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

XScreenSaverConfig::XScreenSaverConfig(const std::string& text)
{
    std::string::size_type start = 0;
    // A final newline adds no empty last line, and empty text gives no lines with _endsWithNewline
    // still true; "a\nb" gives two lines and false.
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) {
            _lines.push_back(text.substr(start));
            _endsWithNewline = false;
            break;
        }
        _lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string XScreenSaverConfig::GetText() const
{
    std::string text;
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        text += _lines[i];
        if (i + 1 < _lines.size() || _endsWithNewline) {
            text += '\n';
        }
    }
    return text;
}

bool XScreenSaverConfig::FindBlock(Block& block) const
{
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        if (StartsWith(Trim(_lines[i]), PROGRAMS)) {
            block.first = i;
            block.end = i + 1;
            // A continued last line of the file ends the block at the file's end.
            while (IsContinued(_lines[block.end - 1]) && block.end < _lines.size()) {
                ++block.end;
            }
            return true;
        }
    }
    return false;
}

void XScreenSaverConfig::ReadEntries(std::vector<std::string>& entries, std::vector<std::size_t>& lines) const
{
    Block block;
    if (!FindBlock(block)) {
        return;
    }
    std::string entry;
    std::size_t entryLine = block.first;
    for (std::size_t i = block.first; i < block.end; ++i) {
        std::string part = ValuePart(_lines[i], i == block.first);
        std::string::size_type separator;
        // Each separator closes the entry so far; the text after it begins a new entry on this
        // line, 2 characters on.
        while ((separator = part.find(ENTRY_SEPARATOR)) != std::string::npos) {
            entry += part.substr(0, separator);
            entries.push_back(entry);
            lines.push_back(entryLine);
            entry.clear();
            entryLine = i;
            part = part.substr(separator + 2);
        }
        // An entry still blank when this line's text is added counts as starting here, so an entry
        // after a separator at a line's end belongs to the next line.
        if (Trim(entry).empty()) {
            entryLine = i;
        }
        entry += part;
    }
    // The text after the last separator is an entry too, even a blank one; blanks are removed
    // below.
    entries.push_back(entry);
    lines.push_back(entryLine);
    // Blank entries are not counted.
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (Trim(entries[i]).empty()) {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

std::vector<std::string> XScreenSaverConfig::GetCommands() const
{
    std::vector<std::string> entries;
    std::vector<std::size_t> lines;
    ReadEntries(entries, lines);
    std::vector<std::string> commands;
    for (const std::string& entry : entries) {
        commands.push_back(XScreenSaverEntryCommand(entry));
    }
    return commands;
}

int XScreenSaverConfig::IndexOf(const std::string& command) const
{
    const std::vector<std::string> commands = GetCommands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i] == command) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string XScreenSaverConfig::GetValue(const std::string& name) const
{
    for (const std::string& line : _lines) {
        const std::string text = Trim(line);
        // The colon stops "mode" from matching a longer name; a missing setting reads as empty.
        if (StartsWith(text, name + ":")) {
            return Trim(text.substr(name.size() + 1));
        }
    }
    return std::string();
}

void XScreenSaverConfig::SetValue(const std::string& name, const std::string& value)
{
    // The whole line is replaced, so its old spacing is lost.
    const std::string line = name + ":\t\t" + value;
    for (std::string& existing : _lines) {
        if (StartsWith(Trim(existing), name + ":")) {
            existing = line;
            return;
        }
    }
    // A new setting goes before the list, never after a continued line.
    Block block;
    if (FindBlock(block)) {
        _lines.insert(_lines.begin() + static_cast<std::ptrdiff_t>(block.first), line);
    } else {
        _lines.push_back(line);
    }
}

std::string XScreenSaverConfig::GetSelectedCommand() const
{
    if (GetValue("mode") != "one") {
        return std::string();
    }
    const std::string selected = GetValue("selected");
    char* end = nullptr;
    const long index = std::strtol(selected.c_str(), &end, 10);
    const std::vector<std::string> commands = GetCommands();
    // Rejects an empty value, trailing characters such as "2x", a negative number and any number
    // past the list.
    if (selected.empty() || *end != '\0' || index < 0 || index >= static_cast<long>(commands.size())) {
        return std::string();
    }
    return commands[static_cast<std::size_t>(index)];
}

void XScreenSaverConfig::Install(const std::string& title, const std::string& command)
{
    // An entry with exactly this command is not added twice.
    if (IndexOf(command) < 0) {
        Block block;
        if (!FindBlock(block)) {
            // No list yet: a new one with its name line continued and the entry as its only, last
            // line.
            _lines.push_back(std::string(PROGRAMS) + "\t\\");
            _lines.push_back(EntryLine(title, command, false));
        } else if (IsContinued(_lines[block.first])) {
            // The entry goes right after the name line, continued into the old first entry.
            _lines.insert(_lines.begin() + static_cast<std::ptrdiff_t>(block.first + 1),
                          EntryLine(title, command, true));
        } else {
            // A list on one line: it moves below our entry.
            const std::string rest = Trim(ValuePart(_lines[block.first], true));
            _lines[block.first] = std::string(PROGRAMS) + "\t\\";
            std::vector<std::string> added{EntryLine(title, command, !rest.empty())};
            if (!rest.empty()) {
                added.push_back("\t\t\t\t" + rest);
            }
            _lines.insert(_lines.begin() + static_cast<std::ptrdiff_t>(block.first + 1), added.begin(), added.end());
        }
    }
    SetValue("mode", "one");
    // Looked up after the insert: a new entry at the front gets 0, an existing one keeps its
    // place.
    SetValue("selected", std::to_string(IndexOf(command)));
}

bool XScreenSaverConfig::Uninstall(const std::string& command)
{
    // An empty command is never removed.
    if (command.empty() || GetSelectedCommand() != command) {
        return false;
    }
    Block block;
    // A selected command means the list has entries, so the block is there.
    FindBlock(block);
    // From the last line back to the one after the name line, which is never removed.
    for (std::size_t i = block.end; i-- > block.first + 1;) {
        std::string part = Trim(ValuePart(_lines[i], false));
        // A trailing separator is dropped so that a line of one entry compares by its command; a
        // line holding a separator inside holds more than one entry and is skipped.
        if (part.size() >= 2 && part.compare(part.size() - 2, 2, ENTRY_SEPARATOR) == 0) {
            part.erase(part.size() - 2);
        }
        if (part.find(ENTRY_SEPARATOR) != std::string::npos || XScreenSaverEntryCommand(part) != command) {
            continue;
        }
        const bool wasLast = !IsContinued(_lines[i]);
        _lines.erase(_lines.begin() + static_cast<std::ptrdiff_t>(i));
        // After the erase, block.end - 1 is the line that was before the removed last line.
        --block.end;
        // The line before now ends the list: it must not continue into the
        // line after it.
        if (wasLast && IsContinued(_lines[block.end - 1])) {
            // The separator left before the dropped mark only makes a blank entry, which does not
            // count.
            _lines[block.end - 1].pop_back();
        }
    }
    SetValue("mode", "blank");
    SetValue("selected", "-1");
    return true;
}

} // namespace platform
