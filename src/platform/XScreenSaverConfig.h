#pragma once

#include <string>
#include <vector>

namespace platform {

// The user's XScreenSaver settings file ("~/.xscreensaver") as text lines,
// edited in place: only the lines of "mode:", "selected:" and the
// "programs:" list that a change needs are touched, every other line is
// kept as it was.
//
// The "programs:" value runs over continued lines (a line ending in '\');
// its entries are separated by "\n" and read
// [-] [visual:] ["Title"] command; blank entries do not count. "selected:"
// is the 0-based number of the entry shown in the mode "one".
class XScreenSaverConfig {
public:
    XScreenSaverConfig() = default;
    explicit XScreenSaverConfig(const std::string& text);

    std::string GetText() const;

    // The commands of the entries in order.
    std::vector<std::string> GetCommands() const;
    // The command of the selected entry when the mode is "one"; empty
    // otherwise (no screensaver, blanking only, random hacks).
    std::string GetSelectedCommand() const;

    // Makes the command (shown as the title) the one screensaver: adds an
    // entry for it at the front of the list unless one has exactly that
    // command, then selects it in the mode "one".
    void Install(const std::string& title, const std::string& command);
    // Removes the entries with exactly that command and, when one of them
    // was selected, leaves the screen blanking only. False (nothing changed)
    // when the command is not the selected one.
    bool Uninstall(const std::string& command);

private:
    struct Block {
        std::size_t first = 0; // the "programs:" line
        std::size_t end = 0;   // one past its last continued line
    };

    bool FindBlock(Block& block) const;
    // The entry texts of the list and, for each, the line it starts on.
    void ReadEntries(std::vector<std::string>& entries, std::vector<std::size_t>& lines) const;
    std::string GetValue(const std::string& name) const;
    void SetValue(const std::string& name, const std::string& value);
    int IndexOf(const std::string& command) const;

    std::vector<std::string> _lines;
    bool _endsWithNewline = true;
};

// The command text of one list entry: without the disabled mark, the visual
// and the quoted title, trimmed.
std::string XScreenSaverEntryCommand(const std::string& entry);

// The text as one word of a shell command line (the list's commands are
// run by the shell): unchanged when it holds only safe characters, else in
// single quotes.
std::string ShellWord(const std::string& text);

} // namespace platform
