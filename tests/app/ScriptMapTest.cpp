// The script host: protected calls by name, typed results, errors reported
// once with the title "Error" and the script stack left balanced.
#include "app/ScriptMap.h"

#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace {

// Each test gets a fresh script state and an empty log, and the state is closed after it, so
// globals one test defines never reach the next.
class ScriptMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptMap::CreateLuaState();
        ASSERT_NE(ScriptMap::GetState(), nullptr);
        // The log is cleared only after the state exists, so anything written while it is built is
        // not counted by the checks below.
        testing_support::ClearLog();
    }
    void TearDown() override { ScriptMap::CloseLuaState(); }

    // Counts each "Error: " in the log. The search goes on from one past the last hit, so a log
    // holding two reports gives 2. The same text inside any other logged line would also count.
    static int ErrorReports()
    {
        const std::string log = testing_support::ReadLog();
        int count = 0;
        for (std::size_t at = log.find("Error: "); at != std::string::npos; at = log.find("Error: ", at + 1)) {
            ++count;
        }
        return count;
    }

    // The height of the script stack. The tests expect it back at what it was before a call,
    // whether the call succeeded or failed.
    static int Top() { return lua_gettop(ScriptMap::GetState()); }
};

TEST_F(ScriptMapTest, OnlyTheBaseCoroutineStringAndMathLibrariesAreOpen)
{
    // type() gives the string "nil" for a library that was not opened. The three members of open
    // libraries give "function", and io, os, debug, package and table must all be absent.
    ScriptMap::RunLuaString("libraries = type(coroutine.create) .. type(string.format) .. type(math.floor) .. "
                            "type(io) .. type(os) .. type(debug) .. type(package) .. type(table)");
    lua_State* L = ScriptMap::GetState();
    lua_getglobal(L, "libraries");
    EXPECT_STREQ(lua_tostring(L, -1), "functionfunctionfunctionnilnilnilnilnil");
    lua_pop(L, 1);
}

TEST_F(ScriptMapTest, FileWithASyntaxErrorIsReportedOnceAndTheProgramGoesOn)
{
    const std::string folder = testing_support::MakeTempFolder("scripts");
    // The bad second line makes the whole chunk fail to compile, so Fine is never defined. The one
    // report carries "start.lua:2:".
    testing_support::WriteFile(folder + "start.lua", "function Fine() return 1 end\nlocal x = = 2\n");
    ScriptMap::RunLuaFile(folder + "start.lua");
    EXPECT_EQ(ErrorReports(), 1);
    EXPECT_TRUE(checks::Logged("start.lua:2:")) << "the message names the file and the line";
    EXPECT_EQ(Top(), 0);

    testing_support::ClearLog();
    // A file that cannot be read is one report naming the full path, not a crash.
    ScriptMap::RunLuaFile(folder + "missing.lua");
    EXPECT_TRUE(checks::Logged("cannot open " + folder + "missing.lua"));
    EXPECT_EQ(ErrorReports(), 1);
}

TEST_F(ScriptMapTest, RunErrorIsReportedAfterWhatTheScriptDid)
{
    const std::string folder = testing_support::MakeTempFolder("scripts");
    // Statements run in order, so Answer is already defined when error() stops the chunk on its
    // second line.
    testing_support::WriteFile(folder + "start.lua", "function Answer() return 42 end\nerror('broken start')\n");
    ScriptMap::RunLuaFile(folder + "start.lua");
    EXPECT_EQ(ErrorReports(), 1);
    EXPECT_TRUE(checks::Logged("broken start"));
    EXPECT_EQ(ScriptMap::CallLuaFunctionInt("Answer"), 42) << "the function defined before the error stays";
}

TEST_F(ScriptMapTest, ResultsAreTakenInTheirTypeOrReportedWithTheDefault)
{
    ScriptMap::RunLuaString(R"(
        function LuaTutorialMessage() return 2.9 end
        function Negative() return -2.9 end
        function Text() return "hello" end
        function Half(x) return x / 2 end
        function IsFish(name) return name == "guppy" end
        function Nothing() end
        function Huge() return 1e30 end
        function Joined(a, b, c, d, e) joined = a .. b .. c .. d .. e end
        function Remember(text) remembered = text end
    )");
    // A number is cut toward zero for an int: 2.9 gives 2 and -2.9 gives -2 (not -3).
    EXPECT_EQ(ScriptMap::CallLuaFunctionInt("LuaTutorialMessage"), 2);
    EXPECT_EQ(ScriptMap::CallLuaFunctionInt("Negative"), -2);
    EXPECT_FLOAT_EQ(ScriptMap::CallLuaFunctionFloatArgs("Half", 5.0f), 2.5f);
    EXPECT_EQ(ScriptMap::CallLuaFunctionString("Text"), "hello");
    EXPECT_TRUE(ScriptMap::CallLuaFunctionBool("IsFish", "guppy"));
    EXPECT_FALSE(ScriptMap::CallLuaFunctionBool("IsFish", "shark"));
    // The five texts reach the function in order, which is why "abcde" comes out.
    ScriptMap::CallLuaFunctionTexts("Joined", "a", "b", "c", "d", "e");
    ScriptMap::CallLuaFunctionArgs("Remember", "seen");
    lua_State* L = ScriptMap::GetState();
    lua_getglobal(L, "joined");
    lua_getglobal(L, "remembered");
    // After the two pushes, joined sits at -2 and remembered at -1.
    EXPECT_STREQ(lua_tostring(L, -2), "abcde");
    EXPECT_STREQ(lua_tostring(L, -1), "seen");
    lua_pop(L, 2);
    EXPECT_EQ(ErrorReports(), 0);

    // The wrong type is reported like an error and gives the default.
    ScriptMap::RunLuaString("function LuaTutorialMessage() return 'two' end");
    // 'two' is not a number, so the call reports a type mismatch and gives the int default 0.
    EXPECT_EQ(ScriptMap::CallLuaFunctionInt("LuaTutorialMessage"), 0);
    EXPECT_TRUE(checks::Logged("Script function 'LuaTutorialMessage' answered a string where a number was expected"));
    EXPECT_FALSE(ScriptMap::CallLuaFunctionBool("Nothing", "x"));
    EXPECT_TRUE(checks::Logged("Script function 'Nothing' answered a nil where a boolean was expected"));
    // Called with no argument, x is nil, the division raises inside the function, and the string
    // default "" comes back.
    EXPECT_EQ(ScriptMap::CallLuaFunctionString("Half"), "") << "nil / 2 fails inside the function";
    // 1e30 is outside the int range, so the result is refused rather than cut, giving 0 with its
    // own report.
    EXPECT_EQ(ScriptMap::CallLuaFunctionInt("Huge"), 0);
    EXPECT_TRUE(checks::Logged("answered a number out of the integer range"));
    EXPECT_EQ(ErrorReports(), 4);
    EXPECT_EQ(Top(), 0);
}

TEST_F(ScriptMapTest, ManyFailingCallsLeaveTheStackWhereItWas)
{
    lua_State* L = ScriptMap::GetState();
    // Leaving a value on the stack checks that each call restores the caller's height, not just an
    // empty stack.
    lua_pushinteger(L, 7); // something of the caller's on the stack
    ScriptMap::RunLuaString("function Fails(text) error('no ' .. text) end");
    // 20000 failing calls. If each left a single slot behind, Top would end near 20001 instead of
    // 1.
    for (int i = 0; i < 10000; ++i) {
        ScriptMap::CallLuaFunctionArgs("Fails", "fish");
        ScriptMap::CallLuaFunctionInt("Missing");
    }
    EXPECT_EQ(Top(), 1);
    EXPECT_EQ(lua_tointeger(L, 1), 7);
    lua_pop(L, 1);
    EXPECT_TRUE(checks::Logged("no fish"));
}

TEST_F(ScriptMapTest, MissingFunctionIsOneReportEvenWithAGuardedGlobalTable)
{
    // A script that raises errors on unknown globals must not turn the lookup
    // into an unprotected error.
    ScriptMap::RunLuaString("setmetatable(_G, {__index = function(_, name) error('unknown global ' .. name) end})");
    ScriptMap::CallLuaFunction("NoSuchFunction");
    EXPECT_EQ(ErrorReports(), 1);
    // The one report is the call of a nil value, not the global table's own error.
    EXPECT_TRUE(checks::Logged("attempt to call a nil value"));
    EXPECT_EQ(Top(), 0);
}

TEST_F(ScriptMapTest, FailureUnderAGuardLeavesTheStackBalanced)
{
    ScriptMap::RunLuaString("function Fails() error('guarded failure') end");
    // The call runs under checks::FirstFailure. The text it gives back must carry the script's
    // message, and the stack must still end empty.
    std::string failure = checks::FirstFailure([] { ScriptMap::CallLuaFunction("Fails"); });
    EXPECT_NE(failure.find("guarded failure"), std::string::npos) << failure;
    EXPECT_EQ(Top(), 0);
}

// The thrown ScriptInterruption crosses a luabind binding into the running script.
void Interrupt() { throw ScriptInterruption("Interruption of loading"); }
void FailCheck() { Assert(1 + 1 == 3); }

TEST_F(ScriptMapTest, InterruptionFromABoundFunctionStopsTheScriptAsAnError)
{
    luabind::module(ScriptMap::GetState())[luabind::def("Interrupt", &Interrupt), luabind::def("FailCheck", &FailCheck)];
    // Interrupt stops the chunk: before is assigned and after never is.
    ScriptMap::RunLuaString("before = 1; Interrupt(); after = 1");
    EXPECT_EQ(ErrorReports(), 1);
    EXPECT_TRUE(checks::Logged("Interruption of loading"));
    lua_State* L = ScriptMap::GetState();
    lua_getglobal(L, "before");
    lua_getglobal(L, "after");
    EXPECT_EQ(lua_tointeger(L, -2), 1);
    EXPECT_TRUE(lua_isnil(L, -1)) << "the script stopped at the interruption";
    lua_pop(L, 2);

    // A failed check under a guard inside a binding becomes a script error
    // carrying the check's report.
    testing_support::ClearLog();
    ScriptMap::RunLuaString("function Checked() FailCheck() end");
    std::string failure = checks::FirstFailure([] { ScriptMap::CallLuaFunction("Checked"); });
    // The failure text must carry the failed expression as written in the Assert.
    EXPECT_NE(failure.find("1 + 1 == 3"), std::string::npos) << failure;
    EXPECT_EQ(Top(), 0);
}

// There is no fixture here, so no state was created. The call must report that and give the int
// default.
TEST(ScriptMapWithoutState, CallsAreReportedAndGiveTheDefault)
{
    testing_support::ClearLog();
    EXPECT_EQ(ScriptMap::CallLuaFunctionInt("LuaTutorialMessage"), 0);
    EXPECT_TRUE(checks::Logged("The script engine is not running: cannot call LuaTutorialMessage"));
}

} // namespace
