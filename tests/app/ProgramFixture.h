#pragma once

// The program itself, run headless in a folder of its own with the switches
// that tests use, as a new user would: its own home, data and run-time
// folders.

#include "ProgramStarts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace app_test {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    // A case may start as many programs as its suite declares
    // (GAME_PROGRAM_STARTS_PER_CASE), one when it declares none.
    void TearDown() override;

    // A file of the working folder.
    void Write(const std::string& name, const std::string& text);
    // Adds the text on a line of its own right after the given text of a
    // file of the working folder; a failure of the test when it has none.
    void AddAfter(const std::string& name, const std::string& line, const std::string& added);

    // Starts the program in the working folder, in the test's own user
    // folders; its process id, or -1.
    pid_t Start(const std::vector<std::string>& arguments);
    // Starts another command (its program and arguments) in the given
    // folder, in the same environment as the program.
    pid_t StartCommand(const std::vector<std::string>& command, const std::string& folder);
    // The exit status of the started program, or -1. A program that has not
    // ended within the generous bound (_programBound) is a failure of the
    // test: it is killed and -1 answered.
    int Wait(pid_t child);
    // Runs the program; its exit status, or -1.
    int Run(const std::vector<std::string>& arguments) { return Wait(Start(arguments)); }

    // The game's own data and splash pictures, copied; the program then runs
    // in the copy of data/.
    void UseGameData();

    // What the program wrote to standard error, when _captureErrorOutput
    // was set before it started (otherwise it goes to the test's own).
    std::string ErrorOutput() const;

    std::string Log() const;
    bool Logged(const std::string& text) const;
    // How often the text stands in the log.
    int Count(const std::string& text) const;

    // The environment of every started program, its own folders left out.
    std::vector<std::string> SharedEnvironment() const;

    std::string _folder;
    // Where the program keeps its storage and log.
    std::string _dataFolder;
    // Where it starts.
    std::string _workFolder;
    bool _captureErrorOutput = false;
    // No run takes near this long, even on two busy cores: a program that
    // hangs fails its test, the run named, instead of holding the suite
    // until ctest's timeout, which is set above this bound (both longer in
    // a sanitizer build).
    std::chrono::seconds _programBound{GAME_PROGRAM_BOUND_SECONDS};
    // The programs this case has started, or may have.
    int _starts = 0;
};

// The start script's first line in GameDataProgramTest's runs.
constexpr const char* STORY_SEEN = "PermanentStorage.SetLocalBool(\"Story seen\", true)\n";
// And its second: the main screen's Tank button leads into the tank, the
// first tank taken as chosen (the first-choice run takes this line out).
constexpr const char* FIRST_TANK_CHOSEN = "PermanentStorage.SetLocalBool(\"First tank chosen\", true)\n";
// And its third: the main screen's help bubble, which darkens all but the
// Play button for a new player, counts as seen (HelpProgramTest takes this
// line out).
constexpr const char* MAIN_HELP_SEEN = "PermanentStorage.SetLocalBool(\"Main screen help seen\", true)\n";
// And its fourth: the tutorial of the first tank visit counts as seen, so
// that these runs meet the tank screen without it (the tutorial's own runs
// take this line out).
constexpr const char* NO_TUTORIAL = "PermanentStorage.SetLocalBool(\"Want tutorial\", false)\n";

// The program on a fresh copy of the game's own data and splash pictures,
// the splash phase switched off in the copy, and the story that a new player
// sees on the first visit of the main screen left out.
class GameDataProgramTest : public ProgramTest {
protected:
    void SetUp() override;

    // The frame by which the main screen stands, for events counted from
    // it: a first start counts its load steps (a frame each at most, at the
    // tests' step) and leaves no storage behind, so the next run is a new
    // user's again.
    long MainScreenFrame();

    // Writes "events.txt": the events of the text (event replay lines, their
    // frames counted from the main screen) moved on to the frame, and runs
    // the program with them, after the further switches (so "-screensaver"
    // stays the first), until the given number of frames later at most.
    int RunEvents(const std::string& events, long mainScreenFrame, long frames = 300,
        const std::vector<std::string>& switches = {});

    // The player of a first run with more tanks: each a copy of tank 3's
    // stored variables under its own number (4, 5, ...), of the type and
    // name given; the current tank is 3.
    void AddStoredTanks(const std::vector<std::pair<std::string, std::string>>& typesAndNames);

private:
    // The name of a start with these switches on this test's folder as it
    // stands.
    std::string StartDigest(const std::vector<std::string>& arguments) const;
    // The load steps of the kept start and its files put in place, or -1
    // when there is none.
    int TakeKeptStart(const std::string& kept);
    // Keeps the start that has just been made from the files before it.
    void KeepStart(const std::string& kept, int steps, const std::map<std::string, std::string>& before) const;
};

// Event replay lines from the frame on: a click at the window point (the
// move, the press and the release a frame apart), and a key's press and
// release.
std::string ReplayClick(long frame, const std::string& at);
std::string ReplayKey(long frame, const std::string& key);

// Window coordinates (y down) of the menu's Tank button and of the tank
// screen's photo button.
constexpr const char* TANK_BUTTON = "400 192";
constexpr const char* PHOTO_BUTTON = "400 48";

// Counted from the main screen, in window coordinates (y down): a click on
// the Tank button's middle, (400, 408) on the logical screen.
constexpr const char* TO_THE_TANK = "0 move 400 192\n1 left-down\n2 left-up\n";
// And on into the second tank: the tank screen's Tanks button (130, 92), then
// the second slot's picture (400, 375), which leads in within a second.
constexpr const char* INTO_TANK_2 = "0 move 400 192\n1 left-down\n2 left-up\n"
                                    "40 move 130 508\n41 left-down\n42 left-up\n"
                                    "80 move 400 225\n81 left-down\n82 left-up\n";

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> FilesIn(const std::string& folder);

// The files anywhere under a folder, by their paths from it, with their
// contents.
std::map<std::string, std::string> FilesUnder(const std::string& folder);

// The number of the int variable in a storage file, or -1.
int StoredInt(const std::string& storage, const std::string& name);

// The value of a stored variable, among the globals or in the player's set,
// as the storage file writes it; "" when it is not there.
std::string StoredValue(const std::string& storage, bool global, const std::string& name);

// The stored "Game field" element of a storage file, or "".
std::string StoredField(const std::string& storage);

// A fish of the kind as a tank stores it: at rest at (x, y) and depth z, on
// a leg of that height and depth.
std::string StoredFish(const std::string& kind, int x, int y, int z);

// The load steps a run stored in the storage file, or -1.
int StoredLoadSteps(const std::string& storageFile);

// The error entries of the log, each up to its line end.
std::vector<std::string> ErrorEntries(const std::string& log);

} // namespace app_test
