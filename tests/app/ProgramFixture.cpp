/*
 * Runs the game program as a child process in a fresh temporary folder per test, with its data,
 * runtime, config and home variables pointed into that folder, and reads back the storage file and
 * HTML log it leaves there. ProgramTest builds the folder and starts, waits for and counts the
 * runs; GameDataProgramTest swaps in a copy of the game's data with splashes off and script lines
 * prepended. MainScreenFrame makes one first start, caches the files it left under a digest of
 * everything it read, and gives later tests the frame where their events begin. RunEvents then
 * replays an event script shifted to that frame, and the free helpers pick values out of the
 * stored XML by string search and regex.
 */
#include "ProgramFixture.h"

#include "TestEnvironment.h"
#include "WaitFor.h"

#include "Utilites/FileUtils.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace app_test {

// Each test gets a folder named after it; _dataFolder lies under the xdg-data folder that
// StartCommand hands the program, while the work folder stays the top folder until UseGameData
// moves it.
void ProgramTest::SetUp()
{
    _folder = testing_support::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    _dataFolder = _folder + "xdg-data/Tolmaren Entertainment/Brimora Vantic Splash/";
    utils::CreateDirectories(_folder + "runtime/");
    utils::CreateDirectories(_folder + "home/");
    _workFolder = _folder;
    // These minimal files stay in the top folder even after UseGameData, so they still count in
    // FilesUnder and in the start digest.
    Write("settings.xml", "<Settings/>");
    Write("StorageDefault.xml", "<Storage><Globals>"
                                "<Variable name=\"isCursorCustom\" type=\"bool\" value=\"true\"/>"
                                "</Globals></Storage>");
    Write("GameInfo.xml", "<GameInfo><ActivePlayer name=\"Player\"/></GameInfo>");
    Write("Splashes.xml", "<ControlContainer><SplashesControl/></ControlContainer>");
    utils::CreateDirectories(_folder + "textures/");
    // An ASSERT here returns from SetUp at the first cursor texture that cannot be copied.
    for (const char* look : {"normal", "active", "pressed", "forbidden"}) {
        const std::string name = std::string("textures/cursor_") + look + ".png";
        ASSERT_TRUE(utils::CopyFile(std::string(GAME_DATA_FOLDER) + name, _folder + name, false));
    }
}

// Only too many starts fail; fewer than the suite declares is accepted.
void ProgramTest::TearDown()
{
    const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    const int declared = testing_support::DeclaredProgramStarts(suite);
    EXPECT_LE(_starts, declared) << "this case started " << _starts << " programs, but its suite declares "
                                 << declared << " (GAME_PROGRAM_STARTS_PER_CASE), which its time in ctest counts on";
}

void ProgramTest::Write(const std::string& name, const std::string& text)
{
    testing_support::WriteFile(_workFolder + name, text);
}

// The addition goes on a new line right after the first match: with line "a" in "a b", the text
// becomes "a\nadded b"; the test fails if line is absent.
void ProgramTest::AddAfter(const std::string& name, const std::string& line, const std::string& added)
{
    std::string text = testing_support::ReadFile(_workFolder + name);
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    text.insert(at + line.size(), "\n" + added);
    Write(name, text);
}

// The program path becomes argv[0], which StartCommand also hands to execve as the file to run.
pid_t ProgramTest::Start(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = arguments;
    command.insert(command.begin(), GAME_PROGRAM);
    return StartCommand(command, _workFolder);
}

// The parent's environment minus the five variables the fixture sets itself; each prefix includes
// "=", so only exact names match and, say, HOMEPATH is kept.
std::vector<std::string> ProgramTest::SharedEnvironment() const
{
    const char* const replaced[] = {"ASAN_OPTIONS=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=",
        "HOME="};
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        bool keep = true;
        for (const char* name : replaced) {
            keep = keep && std::strncmp(*variable, name, std::strlen(name)) != 0;
        }
        if (keep) {
            environment.push_back(*variable);
        }
    }
    // The GL driver's own allocations are not the program's.
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    return environment;
}

// The strings in environment and words own the characters that envp and argv point to, so both
// vectors must live until execve; everything is built before fork so the child only opens,
// redirects, changes folder and execs.
pid_t ProgramTest::StartCommand(const std::vector<std::string>& command, const std::string& folder)
{
    std::vector<std::string> environment = SharedEnvironment();
    environment.push_back("XDG_DATA_HOME=" + _folder + "xdg-data");
    environment.push_back("XDG_RUNTIME_DIR=" + _folder + "runtime");
    environment.push_back("XDG_CONFIG_HOME=" + _folder + "config");
    environment.push_back("HOME=" + _folder + "home");
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // Counted before fork, so a failed fork still counts as a start and returns a negative pid
    // that Wait reports as -1.
    ++_starts;
    const std::string errorOutput = _captureErrorOutput ? _folder + "stderr.txt" : std::string();
    const pid_t child = ::fork();
    if (child == 0) {
        if (!errorOutput.empty()) {
            const int file = ::open(errorOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (file < 0 || ::dup2(file, STDERR_FILENO) < 0) {
                ::_exit(127);
            }
            ::close(file);
        }
        // Relative paths such as events.txt resolve against the folder; any failure here or in
        // execve ends the child with status 127, which Wait returns as an exit code.
        if (::chdir(folder.c_str()) == 0) {
            ::execve(argv[0], argv.data(), envp.data());
        }
        ::_exit(127);
    }
    return child;
}

// Polls waitpid without blocking until it reports the child or an error, for at most
// _programBound; on timeout the child is killed and reaped so no zombie remains.
int ProgramTest::Wait(pid_t child)
{
    if (child < 0) {
        return -1;
    }
    int status = 0;
    pid_t ended = 0;
    const bool done = testing_support::WaitFor(
        [&] { return (ended = ::waitpid(child, &status, WNOHANG)) != 0; }, _programBound);
    if (!done) {
        ADD_FAILURE() << "the program did not end within " << _programBound.count() << " s: killed";
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    // Death by a signal or a waitpid error gives -1; only a normal exit yields its status.
    return ended == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ProgramTest::ErrorOutput() const { return testing_support::ReadFile(_folder + "stderr.txt"); }

// GAME_DATA_FOLDER ends in a slash, so for "/g/data/" source is "/g/data" and its parent "/g"
// supplies both copied folders.
void ProgramTest::UseGameData()
{
    namespace fs = std::filesystem;
    const fs::path source = fs::path(GAME_DATA_FOLDER).parent_path();
    fs::create_directories(_folder + "game");
    for (const char* part : {"data", "screenbranding"}) {
        fs::copy(source.parent_path() / part, _folder + "game/" + part, fs::copy_options::recursive);
    }
    _workFolder = _folder + "game/data/";
    // Storage and log left in the copied data are removed so a run does not start from them.
    for (const char* left : {"Storage.xml", "Storage.xml.bak", "log.htm"}) {
        std::remove((_workFolder + left).c_str());
    }
}

std::string ProgramTest::Log() const
{
    return testing_support::ReadFile(_dataFolder + "log.htm");
}

// The log is HTML, so the text is escaped before the search; Count does not escape, and its
// callers pass escaped text.
bool ProgramTest::Logged(const std::string& text) const
{
    return Log().find(HtmlLog::Escape(text)) != std::string::npos;
}

int ProgramTest::Count(const std::string& text) const
{
    const std::string log = Log();
    int count = 0;
    // Searching again from at + 1 counts overlapping matches too.
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}

void GameDataProgramTest::SetUp()
{
    ProgramTest::SetUp();
    UseGameData();
    std::string storage = testing_support::ReadFile(_workFolder + "StorageDefault.xml");
    const std::string splashes = "name=\"splashes\" type=\"bool\" value=\"true\"";
    // The test fails if the default storage lacks the splashes switch in exactly this form.
    ASSERT_NE(storage.find(splashes), std::string::npos);
    storage.replace(storage.find(splashes), splashes.size(), "name=\"splashes\" type=\"bool\" value=\"false\"");
    Write("StorageDefault.xml", storage);
    // Every run is a new player's, who would see the story first: these runs
    // start on the main screen, the story marked as seen before the script
    // shows it. StoryProgramTest keeps the story. Their first tank counts as
    // chosen: the Tank button leads into the current tank. The main screen's
    // help, which would take their clicks, and the tutorial of the first
    // tank visit count as seen.
    Write("start.lua", std::string(STORY_SEEN) + FIRST_TANK_CHOSEN + MAIN_HELP_SEEN + NO_TUTORIAL +
                           testing_support::ReadFile(_workFolder + "start.lua"));
}

// Most tests count their events from the main screen of the same first
// start on the same files. That start is made once: the load steps it
// counted and the files it left are kept under a digest of all it reads (the
// program, its switches, its environment and every file of the test's
// folder), and a later test whose folder is the same takes them from there.
long GameDataProgramTest::MainScreenFrame()
{
    const std::vector<std::string> arguments = {"--frames", "10", "--fixed-step", "0.02"};
    const std::string kept = std::string(GAME_PROGRAM_STARTS) + StartDigest(arguments) + "/";
    // A negative result means no start is kept for this digest yet.
    int steps = TakeKeptStart(kept);
    if (steps >= 0) {
        // Counted as made: whether this case or another one of the run
        // makes it depends on the order they run in.
        ++_starts;
    } else {
        // The snapshot before the run lets KeepStart keep only the files the run added or changed.
        const std::map<std::string, std::string> before = FilesUnder(_folder);
        const int status = Run(arguments);
        EXPECT_EQ(status, 0);
        steps = StoredLoadSteps(_dataFolder + "Storage.xml");
        EXPECT_GT(steps, 0);
        // The first start's storage goes, so each test's own runs begin without a stored player.
        for (const char* left : {"Storage.xml", "Storage.xml.bak"}) {
            std::remove((_dataFolder + left).c_str());
        }
        if (status == 0 && steps > 0) {
            KeepStart(kept, steps, before);
        }
    }
    // Event frames count from here: 150 stored load steps give frame 170.
    return steps + 20;
}

// A 64-bit FNV-1a hash; each text is added with its terminating zero so "ab" then "c" differs from
// "a" then "bc".
std::string GameDataProgramTest::StartDigest(const std::vector<std::string>& arguments) const
{
    namespace fs = std::filesystem;
    std::uint64_t digest = 14695981039346656037ull;
    auto add = [&digest](const std::string& text) {
        for (const char c : text + '\0') {
            digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
    };
    std::error_code error;
    add(GAME_PROGRAM);
    // The program's size and write time make a rebuilt program give a new digest; errors are
    // ignored through the error code.
    add(std::to_string(fs::file_size(GAME_PROGRAM, error)));
    add(std::to_string(fs::last_write_time(GAME_PROGRAM, error).time_since_epoch().count()));
    for (const std::string& argument : arguments) {
        add(argument);
    }
    std::vector<std::string> environment = SharedEnvironment();
    // Sorting makes the digest independent of the order the environment lists its variables in.
    std::sort(environment.begin(), environment.end());
    for (const std::string& variable : environment) {
        add(variable);
    }
    for (const auto& [path, content] : FilesUnder(_folder)) {
        add(path);
        add(content);
    }
    // Sixteen hex digits plus the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

// An empty or missing steps file means nothing is kept; otherwise the kept files overwrite the
// test folder's and the stored count is returned.
int GameDataProgramTest::TakeKeptStart(const std::string& kept)
{
    const std::string steps = testing_support::ReadFile(kept + "steps");
    if (steps.empty()) {
        return -1;
    }
    for (const auto& [path, content] : FilesUnder(kept + "files/")) {
        const std::string target = _folder + path;
        utils::CreateDirectories(target.substr(0, target.rfind('/') + 1));
        testing_support::WriteFile(target, content);
    }
    return std::atoi(steps.c_str());
}

void GameDataProgramTest::KeepStart(
    const std::string& kept, int steps, const std::map<std::string, std::string>& before) const
{
    namespace fs = std::filesystem;
    const std::map<std::string, std::string> after = FilesUnder(_folder);
    for (const auto& [path, content] : before) {
        if (after.count(path) == 0) {
            // A start that takes files away is not kept: the files are not
            // all that it leaves.
            return;
        }
    }
    // The draft sits beside the kept folder under this process's id, so that parallel test
    // processes never write the same draft: "/k/abc/" becomes "/k/abc.1234/".
    const std::string draft = kept.substr(0, kept.size() - 1) + "." + std::to_string(::getpid()) + "/";
    std::error_code error;
    fs::remove_all(draft, error);
    for (const auto& [path, content] : after) {
        const auto found = before.find(path);
        if (found == before.end() || found->second != content) {
            const std::string target = draft + "files/" + path;
            fs::create_directories(fs::path(target).parent_path(), error);
            testing_support::WriteFile(target, content);
        }
    }
    // Made even when no file changed, so the steps file always has a folder.
    fs::create_directories(draft, error);
    testing_support::WriteFile(draft + "steps", std::to_string(steps));
    // The kept start appears whole or not at all; where another test kept
    // the same start first, this one's copy goes.
    fs::rename(draft, kept, error);
    if (error) {
        fs::remove_all(draft, error);
    }
}

// Keys are paths relative to the folder; the map's sorted order keeps the digest stable, and any
// iteration error just ends the listing.
std::map<std::string, std::string> FilesUnder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) {
            files[fs::relative(it->path(), folder, error).string()] = testing_support::ReadFile(it->path().string());
        }
    }
    return files;
}

// Each line is "frame rest" and only the frame moves: "100 left-down" with main screen frame 170
// becomes "270 left-down", the rest keeping its leading space.
int GameDataProgramTest::RunEvents(
    const std::string& events, long mainScreenFrame, long frames, const std::vector<std::string>& switches)
{
    std::istringstream lines(events);
    std::string moved;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        long frame = 0;
        std::string rest;
        words >> frame;
        std::getline(words, rest);
        moved += Int::ToString(static_cast<int>(frame + mainScreenFrame)) + rest + "\n";
    }
    Write("events.txt", moved);
    // The caller's switches come first; the run stops at mainScreenFrame + frames.
    std::vector<std::string> arguments = switches;
    for (const std::string& word : {std::string("--events"), std::string("events.txt"), std::string("--fixed-step"),
             std::string("0.02"), std::string("--frames"), Int::ToString(static_cast<int>(mainScreenFrame + frames))}) {
        arguments.push_back(word);
    }
    return Run(arguments);
}

// Copies tank 3's stored variables once per pair, numbering the copies from 4 and setting each
// copy's type and name, then raises Tank Count and makes tank 3 current.
void GameDataProgramTest::AddStoredTanks(const std::vector<std::pair<std::string, std::string>>& typesAndNames)
{
    // The first run makes the new player's tanks.
    const std::string script = testing_support::ReadFile(_workFolder + "start.lua");
    Write("start.lua", script + "\nCreateNewPlayer()\n");
    EXPECT_EQ(Run({"--frames", "10", "--fixed-step", "0.02"}), 0);
    // The script is restored so later runs do not create a player again.
    Write("start.lua", script);
    const std::string storageFile = _dataFolder + "Storage.xml";
    std::string storage = testing_support::ReadFile(storageFile);
    // Matches tank 3's variables, either self-closing or with content; "Tank 3 name" needs its own
    // alternative because "Tank 3" must be followed directly by the closing quote.
    const std::regex tank3("<Variable name=\"(3 [^\"]*|Tank 3|Tank 3 name)\" type=\"[a-z]+\""
                           "(?: value=\"[^\"]*\"/>|>[\\s\\S]*?</Variable>)");
    // The content element a tank's scene keeps, empty until it is shown.
    storage.insert(
        storage.find("</Player>"), "<Variable name=\"Tank 3\" type=\"xml\"><ZOrderControlState/></Variable>");
    std::vector<std::string> variables;
    for (std::sregex_iterator it(storage.begin(), storage.end(), tank3), end; it != end; ++it) {
        variables.push_back(it->str());
    }
    // The test fails unless more than 19 tank variables were found.
    ASSERT_GT(variables.size(), 19u) << storage;
    std::string added;
    int number = 4;
    for (const auto& [type, name] : typesAndNames) {
        const std::string id = std::to_string(number++);
        for (std::string variable : variables) {
            variable = std::regex_replace(variable, std::regex("name=\"3 "), "name=\"" + id + " ");
            variable = std::regex_replace(variable, std::regex("name=\"Tank 3"), "name=\"Tank " + id);
            variable = std::regex_replace(variable,
                std::regex("(name=\"" + id + " Tank Type\" type=\"string\" value=)\"[^\"]*\""), "$1\"" + type + "\"");
            variable = std::regex_replace(variable,
                std::regex("(name=\"Tank " + id + " name\" type=\"string\" value=)\"[^\"]*\""), "$1\"" + name + "\"");
            added += variable;
        }
    }
    // All copies go before the first player's closing tag, after the inserted content variable.
    storage.insert(storage.find("</Player>"), added);
    const std::regex count("<Variable name=\"Tank Count\" type=\"int\" value=\"3\"/>");
    const std::regex current("<Variable name=\"Current Tank\" type=\"string\" value=\"[0-9]+\"/>");
    ASSERT_TRUE(std::regex_search(storage, count)) << storage;
    ASSERT_TRUE(std::regex_search(storage, current)) << storage;
    // With two pairs the ids are 4 and 5, number ends at 6 and Tank Count becomes 5.
    storage = std::regex_replace(
        storage, count, "<Variable name=\"Tank Count\" type=\"int\" value=\"" + std::to_string(number - 1) + "\"/>");
    storage = std::regex_replace(storage, current, "<Variable name=\"Current Tank\" type=\"string\" value=\"3\"/>");
    testing_support::WriteFile(storageFile, storage);
    std::remove((storageFile + ".bak").c_str());
}

// Move, press and release fall on three successive frames.
std::string ReplayClick(long frame, const std::string& at)
{
    return Int::ToString(static_cast<int>(frame)) + " move " + at + "\n" + Int::ToString(static_cast<int>(frame + 1)) +
           " left-down\n" + Int::ToString(static_cast<int>(frame + 2)) + " left-up\n";
}

std::string ReplayKey(long frame, const std::string& key)
{
    return Int::ToString(static_cast<int>(frame)) + " key-down " + key + "\n" +
           Int::ToString(static_cast<int>(frame + 1)) + " key-up " + key + "\n";
}

// Entry names, subfolders included, in sorted order; a folder that cannot be opened gives an empty
// list.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the first matching int; -1 both when the name is absent and when -1 is stored.
int StoredInt(const std::string& storage, const std::string& name)
{
    const std::string key = "name=\"" + name + "\" type=\"int\" value=\"";
    const std::size_t at = storage.find(key);
    return at == std::string::npos ? -1 : std::atoi(storage.c_str() + at + key.size());
}

// Looks only in the first Globals or first Player section and only at self-closing value
// attributes; name is inserted into the pattern as regex text.
std::string StoredValue(const std::string& storage, bool global, const std::string& name)
{
    const std::size_t begin = storage.find(global ? "<Globals>" : "<Player ");
    const std::size_t end = storage.find(global ? "</Globals>" : "</Player>", begin);
    if (begin == std::string::npos || end == std::string::npos) {
        return "";
    }
    const std::string part = storage.substr(begin, end - begin);
    std::smatch match;
    const std::regex entry("name=\"" + name + "\" type=\"[a-z]+\" value=\"([^\"]*)\"");
    return std::regex_search(part, match, entry) ? std::string(match[1]) : "";
}

std::string StoredField(const std::string& storage)
{
    const std::size_t start = storage.find("<Field");
    const std::size_t end = storage.find("</Field>", start);
    // The 8 added to end is the length of "</Field>", so the closing tag is included.
    return start == std::string::npos || end == std::string::npos ? std::string()
                                                                   : storage.substr(start, end + 8 - start);
}

// All three points share y and z; the destinations sit 120 either side in x, so x = 300 gives a
// current destination of 420 and an old one of 180.
std::string StoredFish(const std::string& kind, int x, int y, int z)
{
    auto point = [&](const char* name, int px, const char* angle) {
        return std::string("<") + name + " x=\"" + std::to_string(px) + "\" y=\"" + std::to_string(y) + "\" z=\"" +
               std::to_string(z) + "\"" + angle + "/>";
    };
    return "<FishControl name=\"" + kind + "\"><state fishSize=\"0.9\" isObject=\"false\" stateId=\"0\">" +
           point("position", x, "") + point("currentDest", x + 120, " angle=\"0\"") +
           point("oldDest", x - 120, " angle=\"0\"") + "</state></FishControl>";
}

int StoredLoadSteps(const std::string& storageFile)
{
    const std::string storage = testing_support::ReadFile(storageFile);
    std::smatch match;
    const std::regex entry("name=\"Number of UpdateLoadScreen calls\"[^>]*value=\"([0-9]+)\"");
    // -1 when the storage holds no load step count, which MainScreenFrame's check rejects.
    return std::regex_search(storage, match, entry) ? std::stoi(match[1]) : -1;
}

// Each "ERROR" occurrence starts an entry reaching to the next "<BR>", or to the end of the log
// when none follows; a second "ERROR" inside one entry yields another entry.
std::vector<std::string> ErrorEntries(const std::string& log)
{
    std::vector<std::string> errors;
    for (std::size_t at = log.find("ERROR"); at != std::string::npos; at = log.find("ERROR", at + 1)) {
        errors.push_back(log.substr(at, log.find("<BR>", at) - at));
    }
    return errors;
}

} // namespace app_test
