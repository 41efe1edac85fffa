// What the scripts see of the program: every name bound, the small maths,
// the calendar, the log, the storage and the refused and accepted links.
#include "app/ScriptMap.h"

#include "ControlsTestSupport.h"
#include "LuaEval.h"
#include "ReportedChecks.h"
#include "TestEnvironment.h"
#include "WaitFor.h"

#include "Utilites/FileUtils.h"
#include "Utilites/Timer.h"
#include "storage/PermanentStorage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace {

// Each test builds its script state with every binding on top of the controls fixture. Teardown
// runs in reverse order: the state is closed first and the base torn down last.
class ScriptSurfaceTest : public controls_test::ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ScriptMap::CreateLuaState();
        ScriptMap::RegisterBindings();
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        ScriptMap::CloseLuaState();
        // Removes the clock SetToday installs, so a fixed date never carries into a later test.
        utils::SetCalendarClockForTesting(nullptr);
        ControlsTest::TearDown();
    }

    // Results are compared as the text EvalLua gives, such as "1.5" or "true".
    static std::string Eval(const std::string& expression) { return testing_support::EvalLua(expression); }

    // Script errors and failed checks in the log.
    static int Reports()
    {
        const std::string log = testing_support::ReadLog();
        int count = 0;
        // Script errors and failed checks both count: a log with one of each gives 2.
        for (const char* mark : {"Error: ", "Assertion failed: "}) {
            for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
                ++count;
            }
        }
        return count;
    }

    // std::tm keeps years from 1900 and months from 0, so SetToday(2025, 3, 10) stores tm_year
    // 125, tm_mon 2 and tm_mday 10. Every field not set here stays zero.
    static void SetToday(int year, int month, int day)
    {
        utils::SetCalendarClockForTesting([=] {
            std::tm today = {};
            today.tm_year = year - 1900;
            today.tm_mon = month - 1;
            today.tm_mday = day;
            today.tm_hour = 12;
            return today;
        });
    }
};

TEST_F(ScriptSurfaceTest, EveryNameOfThisStageIsBound)
{
    const char* const globals[] = {"TimeCounter", "Spline", "Point", "Color", "Message", "ControllerManager",
        "IController", "SoundSystem", "ShellExecute", "isFileExist", "random", "GetCountDaysFromNowToDate",
        "usedVideoMemory", "getDate", "SendPostcard", "Screenshot", "WriteToLogColor", "WriteToLog", "IsReceiver",
        "SendMessageReply", "SendMessage", "Pause", "ReleaseResourceGroup", "UploadResourceGroup", "getPeriod",
        "ease", "lerp", "LoadText", "ReloadTemplate", "LoadTemplate", "LoadResource", "LoadControlTree", "Sound", "kernel"};
    for (const char* name : globals) {
        // Only existence is checked here: any type other than nil passes.
        EXPECT_NE(Eval(std::string("type(") + name + ")"), "nil") << name;
    }
    const char* const storage[] = {"DeleteInactivePlayers", "RenamePlayer", "CreatePlayer", "Commit",
        "BackupActivePlayer", "SetActivePlayer", "DoesPlayerExist", "GetActivePlayerName", "UndefLocalName",
        "UndefGlobalName", "IsLocalNameDefined", "IsGlobalNameDefined", "GetLocalStringOrDef",
        "GetGlobalStringOrDef", "GetLocalFloatOrDef", "GetGlobalFloatOrDef", "GetLocalBoolOrDef",
        "GetGlobalBoolOrDef", "GetLocalIntOrDef", "GetGlobalIntOrDef", "GetLocalString", "GetGlobalString",
        "GetLocalFloat", "GetGlobalFloat", "GetLocalBool", "GetGlobalBool", "GetLocalInt", "GetGlobalInt",
        "SetLocalString", "SetGlobalString", "SetLocalFloat", "SetGlobalFloat", "SetLocalBool", "SetGlobalBool",
        "SetLocalInt", "SetGlobalInt"};
    for (const char* name : storage) {
        // The storage members must be functions in the PermanentStorage table, not just present.
        EXPECT_EQ(Eval(std::string("type(PermanentStorage.") + name + ")"), "function") << name;
    }
    for (const char* name : {"ResourceManager.GetString", "Application.getDataFolder", "Application.Close",
             "Application.StartGame"}) {
        EXPECT_EQ(Eval(std::string("type(") + name + ")"), "function") << name;
    }
    EXPECT_EQ(Reports(), 0) << testing_support::ReadLog();
}

TEST_F(ScriptSurfaceTest, SmallMathsAndValueClasses)
{
    // The remainder keeps the sign of the first argument: -7.5 by 2 gives -1.5, where Lua's %
    // would give 0.5.
    EXPECT_EQ(Eval("getPeriod(7.5, 2)"), "1.5");
    EXPECT_EQ(Eval("getPeriod(-7.5, 2)"), "-1.5");
    // 10 + (20 - 10) * 0.25 = 12.5.
    EXPECT_EQ(Eval("lerp(10, 20, 0.25)"), "12.5");
    EXPECT_EQ(Eval("ease(0.5, 0.25, 0.25)"), "0.5");
    // The test expects 4 on every run, so 5, the upper bound, is never returned.
    EXPECT_EQ(Eval("random(4, 5)"), "4");
    EXPECT_EQ(Eval("Message('go', 'left'):is('go')"), "true");
    EXPECT_EQ(Eval("Message('go', 'left'):is('go', 'right')"), "false");
    // An empty second argument is expected to match even a numeric second field.
    EXPECT_EQ(Eval("Message('go', 3):is('go', '')"), "true");
    ScriptMap::RunLuaString("s = Spline() s:addKey(0) s:addKey(10) s:CalculateGradient(false) "
                            "p = Point(1.5, 2) c = Color(1, 2, 3) c4 = Color(1, 2, 3, 4)");
    // Two keys make one sector, and key 1 sits at frame 10.
    EXPECT_EQ(Eval("s:getSectors()"), "1");
    EXPECT_EQ(Eval("s:getGlobalFrame(1)"), "10");
    EXPECT_EQ(Reports(), 0) << testing_support::ReadLog();
    // A text where a number belongs is a script error, counted once.
    Eval("lerp('ten', 20, 0.25)");
    EXPECT_EQ(Reports(), 1) << "a wrong argument is a script error";
}

TEST_F(ScriptSurfaceTest, DaysToADateCountFromTheCalendarsToday)
{
    SetToday(2025, 3, 10);
    const struct {
        int day;
        int month;
        int days;
    } cases[] = {
        {15, 3, -5}, {10, 3, 0}, {1, 4, 22}, {5, 3, 360}, {31, 12, 296}, {1, 1, 297},
    };
    // Days are counted from 10 March 2025. A day already past this year counts to next year's: 5
    // March gives 360, 31 December gives 296 and 1 January gives 297.
    for (const auto& c : cases) {
        EXPECT_EQ(Eval("GetCountDaysFromNowToDate(" + std::to_string(c.day) + ", " + std::to_string(c.month) + ")"),
            std::to_string(c.days))
            << c.day << "." << c.month;
    }
    SetToday(2024, 2, 1);
    // 2024 is a leap year, so 1 February to 1 March is 29 days.
    EXPECT_EQ(Eval("GetCountDaysFromNowToDate(1, 3)"), "29") << "a leap February";
    // Date parts come without leading zeros: "2-1", not "02-01".
    EXPECT_EQ(Eval("getDate('year') .. '-' .. getDate('month') .. '-' .. getDate('day')"), "2024-2-1");
    EXPECT_EQ(Reports(), 0);
    // Month 13 and the unknown part 'week' each give 0 and one report, so two in all.
    EXPECT_EQ(Eval("GetCountDaysFromNowToDate(1, 13)"), "0");
    EXPECT_EQ(Eval("getDate('week')"), "0");
    EXPECT_EQ(Reports(), 2) << testing_support::ReadLog();
}

TEST_F(ScriptSurfaceTest, StorageLogAndFilesFromScripts)
{
    // Values written from a script are read back through the C++ storage and through scripts.
    ScriptMap::RunLuaString("PermanentStorage.SetLocalInt('Coins', 12) "
                            "PermanentStorage.SetGlobalString('Motto', 'bubbles') "
                            "WriteToLogColor('blue line', 'Blue') WriteToLog('plain line')");
    EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 12);
    EXPECT_EQ(Eval("PermanentStorage.GetGlobalString('Motto')"), "bubbles");
    EXPECT_EQ(Eval("PermanentStorage.GetLocalIntOrDef('Missing', 7)"), "7");
    EXPECT_EQ(Eval("PermanentStorage.GetActivePlayerName()"), "Tester");
    EXPECT_TRUE(checks::Logged("blue line"));
    EXPECT_TRUE(checks::Logged("plain line"));
    testing_support::WriteFile(_folder + "here.txt", "x");
    // Relative names are looked up in the fixture's _folder, where here.txt was just written.
    EXPECT_EQ(Eval("isFileExist('here.txt')"), "true");
    EXPECT_EQ(Eval("isFileExist('HERE.TXT')"), "true") << "names are found as the file layer finds them";
    EXPECT_EQ(Eval("isFileExist('gone.txt')"), "false");
    utils::CreateDirectories(_folder + "folder/");
    // A directory does not count as an existing file.
    EXPECT_EQ(Eval("isFileExist('folder')"), "false");
    EXPECT_EQ(Eval("usedVideoMemory()"), "0");
    EXPECT_EQ(Eval("IsReceiver('nobody')"), "false");
    EXPECT_EQ(Reports(), 0) << testing_support::ReadLog();
}

// A recording "xdg-open" first on the PATH shows what the desktop was asked
// to open.
TEST_F(ScriptSurfaceTest, ShellExecuteOpensOnlyWebAddresses)
{
    // The fake opener appends each argument it gets, one per line, to opened.txt.
    const std::string bin = _folder + "bin/";
    utils::CreateDirectories(bin);
    const std::string record = _folder + "opened.txt";
    testing_support::WriteFile(bin + "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record + "'\n");
    ASSERT_EQ(::chmod((bin + "xdg-open").c_str(), 0755), 0);
    const char* oldPath = std::getenv("PATH");
    // An unset PATH is kept as an empty string, so putting PATH back below still has a value to
    // restore.
    const std::string previous = oldPath ? oldPath : "";
    ::setenv("PATH", (bin + ":" + previous).c_str(), 1);

    // A file address is refused: it is logged as a failure and nothing is opened.
    ScriptMap::RunLuaString("ShellExecute('file:///etc/passwd')");
    EXPECT_TRUE(checks::Logged("ShellExecuteEx failed!"));
    testing_support::ClearLog();
    ScriptMap::RunLuaString("ShellExecute('https://example.org/news?id=1')");
    // The opener runs as a separate process, so the test polls for the record instead of reading
    // it at once.
    EXPECT_TRUE(testing_support::WaitFor([&] { return testing_support::ReadFile(record).size() > 0; }));
    ::setenv("PATH", previous.c_str(), 1);
    // Only the web address was recorded, so the refused file address never reached the opener.
    EXPECT_EQ(testing_support::ReadFile(record), "https://example.org/news?id=1\n")
        << "the refused address spawned nothing";
    EXPECT_FALSE(checks::Logged("ShellExecuteEx failed!"));
}

} // namespace
