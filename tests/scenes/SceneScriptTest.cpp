// The scenes' own script states: what they hold, when object functions run,
// what their views do, and how failures disable them.
#include "SceneTestSupport.h"

#include "ReportedChecks.h"

#include "platform/EventInjection.h"
#include "scenes/ScriptSandbox.h"
#include "xml/XmlDocumentRead.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace scenes_test {

namespace {

using Clock = std::chrono::steady_clock;

// A stopped run ends within about a call of its limits; this leaves room for
// two busy cores.
const long long SOON_MS = 5000;

long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

ObjectSetup Scripted(const std::string& id, const std::string& function)
{
    ObjectSetup desc;
    desc.id = id;
    desc.attributes = "resId=\"white\" luaFunction=\"" + function + "\"";
    return desc;
}

std::string Script(const std::string& text) { return "bindedLua=\"" + text + "\""; }

// Init bodies that would hold the program in the string library, each call
// within the limits of a call: the most empty copies a call may make, and
// finds whose worst case is just under the pattern limit (2580 bytes for
// that pattern), without end or ten in a row.
std::vector<std::pair<std::string, std::string>> HeavyLibraryWork()
{
    const std::string find = "string.find(s, 'a*b') ";
    std::string tenFinds = "local s = string.rep('a', 2580) ";
    for (int i = 0; i < 10; ++i) {
        tenFinds += find;
    }
    return {
        {"empty copies without end", "while true do string.rep('', 2^24) end"},
        {"finds without end", "local s = string.rep('a', 2580) while true do " + find + "end"},
        {"ten finds", tenFinds},
    };
}

std::string Times(int count, const std::string& statement)
{
    std::string statements;
    for (int i = 0; i < count; ++i) {
        statements += statement;
    }
    return statements;
}

// Init bodies that hold the program in single instructions: Lua compares
// strings piece by piece between their zero bytes, so one comparison over
// 7 MB of them takes 40 to 200 ms, and a loop of them takes a few
// instructions a turn; a hundred of them in a row take a few hundred
// instructions in all. (The bodies stand in an XML attribute.)
std::vector<std::pair<std::string, std::string>> LongComparisons()
{
    const std::string zeros = "local s = string.rep('\\0', 7000000) ";
    return {
        {"'<' over zero bytes without end", zeros + "repeat until s &lt; s"},
        {"'<=' over zero bytes without end", zeros + "while s &lt;= s do end"},
        {"a hundred comparisons over zero bytes", zeros + "local c " + Times(100, "c = s &lt; s ")},
    };
}

// Lua's compiler cannot be interrupted, and closes the jumps pending at a
// label one at a time: six groups of 32,767 jumps to one label each (1.4 MB)
// held it for tens of seconds. The text is built in the script as "s".
const std::string SIX_JUMP_GROUPS =
    "local s = '' for g = 1, 6 do s = s .. string.rep('goto z' .. g .. ' ', 32767) .. '::z' .. g .. ':: ' end ";

// The same text as the scene's own script.
std::string SixJumpGroups()
{
    std::string text;
    for (int g = 1; g <= 6; ++g) {
        text += Times(32767, "goto z" + std::to_string(g) + " ") + "::z" + std::to_string(g) + ":: ";
    }
    return text;
}

// An Init body that compiles the costliest chunk the sandbox compiles, a
// chain of "or" as long as a chunk may be, again and again: each compile
// takes a few tens of milliseconds that no instruction count sees.
const std::string COMPILES_WITHOUT_END =
    "local s = 'return a' .. string.rep(' or a', 3275) while true do load(s) end";

} // namespace

TEST_F(SceneTest, ObjectFunctionsRunOnlyAfterASuccessfulInit)
{
    const std::string move = "function Move(o, t) o.x = 50 end";
    const struct {
        const char* name;
        std::string attributes;
        bool runs;
        // What the log has: a script that does not compile, with the scene.
        const char* report;
    } cases[] = {
        {"no script", "", false, nullptr},
        {"no Init", Script(move), false, nullptr},
        {"a failing Init", Script(move + " function Init() error('x') end"), false, nullptr},
        {"a broken chunk", Script(move + " function Init( end"), false,
         "Scene script of 'scenes/test.xml' cannot be read: [string \"bindedLua\"]:1: <name> or '...' expected "
         "near 'end'"},
        {"Init", Script(move + " function Init() end"), true, nullptr},
    };
    for (const auto& c : cases) {
        testing_support::ClearLog();
        HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {Scripted("a", "Move")}, c.attributes));
        player->AcceptMessage("play");
        Run(*player, 1, 0.1f);
        EXPECT_TRUE(player->IsPlaying()) << c.name;
        EXPECT_EQ(player->IsScriptReady(), c.runs) << c.name;
        EXPECT_FLOAT_EQ(player->GetObjects().at(0)->GetLuaView().x, c.runs ? 50.0f : 0.0f) << c.name;
        EXPECT_FALSE(player->GetObjects().at(0)->HasLuaError()) << c.name;
        if (c.report != nullptr) {
            EXPECT_TRUE(checks::Logged(c.report)) << c.name << "\n" << testing_support::ReadLog();
        } else {
            EXPECT_EQ(testing_support::ReadLog(), "") << c.name;
        }
    }
}

// The view is reset before every call: an offset set on one update is gone
// on the next unless set again; it moves the drawn object.
TEST_F(SceneTest, AViewOffsetLastsOneUpdate)
{
    HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {Scripted("a", "Nudge")},
        Script("function Init() end function Nudge(o, t) if t &lt; 0.15 then o.x = 100 o.yZoom = 2 end end")));
    player->AcceptMessage("play");
    Run(*player, 1, 0.1f);
    EXPECT_FLOAT_EQ(player->GetObjects().at(0)->GetLuaView().x, 100.0f);
    DrawFrame(*player);
    EXPECT_EQ(ReadPixelAt(104, 12), (Rgb{255, 255, 255})) << "shifted and stretched";
    EXPECT_EQ(ReadPixelAt(4, 4), (Rgb{0, 0, 255}));
    Run(*player, 1, 0.1f);
    EXPECT_FLOAT_EQ(player->GetObjects().at(0)->GetLuaView().x, 0.0f);
    EXPECT_FLOAT_EQ(player->GetObjects().at(0)->GetLuaView().yZoom, 1.0f);
    DrawFrame(*player);
    EXPECT_EQ(ReadPixelAt(4, 4), (Rgb{255, 255, 255}));
}

// A scene's state has the base, string and math libraries and the scene's
// classes, nothing of files, the system or the game: no dofile, loadfile or
// collectgarbage, none of the binding library's own globals, a print that
// writes nowhere, and load (also as loadstring) takes text only, in every
// form (Lua does not check precompiled chunks). The guarded library
// functions work as Lua's, on strings' methods too, and values pass through
// them both ways between coroutines.
TEST_F(SceneTest, AScenesStateHoldsOnlyItsOwnSurface)
{
    const std::string script =
        "function Init() end "
        "function Probe(o, t) "
        "  local dumped = string.dump(function() return 1 end) "
        "  local compiled, message = load(dumped) "
        "  local given = 0 "
        "  local reader = function() given = given + 1 if given == 1 then return dumped end end "
        "  local parts, read = {'return ', '4', '2'}, 0 "
        "  local text = function() read = read + 1 return parts[read] end "
        "  local words = 0 for word in string.gmatch('one two three', '%a+') do words = words + 1 end "
        "  local co = coroutine.create(function(a, b) local c, d = coroutine.yield(a + b, 'y') return c * d end) "
        "  local _, sum, y = coroutine.resume(co, 1, 2) "
        "  local _, product = coroutine.resume(co, 4, 5) "
        "  local counter = coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end) "
        "  local through = coroutine.wrap(function() local _, v = pcall(coroutine.yield, 7) return v end) "
        "  local library = string.sub('hello', 2, -2) == 'ell' and ('abc'):upper() == 'ABC' "
        "     and string.lower('AbC') == 'abc' and string.reverse('abc') == 'cba' "
        "     and string.format('%s-%5.1f', 'x', 2) == 'x-  2.0' and select('#', ('abc'):byte(1, -1)) == 3 "
        "     and string.char(104, 105) == 'hi' and tonumber('ff', 16) == 255 and tonumber(' 12 ') == 12 "
        "     and math.max(3, 9, 4) == 9 and math.min(3, 9, 4) == 3 and load(text)() == 42 "
        "     and sum == 3 and y == 'y' and product == 20 and coroutine.status(co) == 'dead' "
        "     and counter() == 1 and counter() == 2 and through() == 7 and through(8) == 8 "
        "  if io == nil and os == nil and require == nil and SendMessage == nil and LoadControlTree == nil "
        "     and PermanentStorage == nil and string.format('%d', 3) == '3' and math.floor(2.5) == 2 "
        "     and coroutine ~= nil and currentMovie:GetLength() == 2 and o.id == 'probe' "
        "     and dofile == nil and loadfile == nil and load('return 7')() == 7 and compiled == nil "
        "     and string.find(message, 'binary') and load(dumped, 'c', 'b') == nil and load(reader) == nil "
        "     and load('return x', 'c', 'b', {x = 5})() == 5 "
        "     and loadstring('return 8')() == 8 and loadstring(dumped) == nil "
        "     and collectgarbage == nil and class == nil and property == nil and super == nil "
        "     and select('#', print('nowhere')) == 0 "
        "     and string.find('hello world', 'o w') == 5 and string.find('a.b', '.', 1, true) == 2 "
        "     and select(2, ('key = value'):match('^(%w+)%s*=%s*(.-)$')) == 'value' "
        "     and string.gsub('a  b c', '%s+', '-') == 'a-b-c' and words == 3 "
        "     and ('ab'):rep(3, ',') == 'ab,ab,ab' and getmetatable('').__index == string and library then "
        "    o.x = 1 "
        "  end "
        "  o:AddVoiceSync(0.5, 'first') o:AddVoiceSync(0.5, 'second') o:AddVoiceSync(0.25, 'other') "
        "end";
    HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(2.0f, 11, {Scripted("probe", "Probe")},
        Script(script)));
    player->AcceptMessage("play");
    Run(*player, 1, 0.1f);
    const MoviePlayerLuaObject& view = player->GetObjects().at(0)->GetLuaView();
    EXPECT_FLOAT_EQ(view.x, 1.0f);
    const std::map<float, std::string> syncs = {{0.25f, "other"}, {0.5f, "second"}};
    EXPECT_EQ(view.voiceSyncs, syncs) << "the later name of a time";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// A run that goes on too long or reaches beyond its state is stopped and
// reported with the scene and what ran; the scene goes on as after any
// failure of that part. Too long: an endless loop (also one that catches its
// errors or hides in coroutines), work of the string library that Lua cannot
// interrupt (a pattern's backtracking, empty copies, a replacement gone
// through at every match), a second of the frame.
// Beyond the state: more memory than it may have, voices kept by the program,
// and finalizers, which the collector would run unhooked (at a collection or
// at the scene's close) where no limit holds. Each case ends soon; one that
// escapes ends the test program instead of holding it.
TEST_F(SceneTest, AScriptThatRunsTooLongIsStoppedAndReported)
{
    // Plays the scene with the script; the milliseconds it took.
    auto play = [&](const std::string& name, const std::string& script, bool ready) {
        testing_support::ClearLog();
        const Clock::time_point start = Clock::now();
        RunBounded(name, [&] {
            HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {Scripted("a", "Spin")},
                Script(script)));
            player->AcceptMessage("play");
            Run(*player, 2, 0.1f);
            EXPECT_EQ(player->IsScriptReady(), ready) << name;
            EXPECT_EQ(player->GetObjects().at(0)->HasLuaError(), ready) << name;
            EXPECT_TRUE(player->IsPlaying()) << name;
        });
        return MillisecondsSince(start);
    };
    const std::string prefix = "Scene script of 'scenes/test.xml': ";
    const std::string spin = "function Spin(o, t) o.x = 3 end ";
    const std::string endless = "function() while true do end end";
    const std::string budget = "ran more than 1000000 Lua instructions";
    const std::string pattern = "asked for a pattern match that could take more than 20000000 steps";
    const std::string finalizer = "set a finalizer ('__gc')";
    const std::string clock = "ran longer than 1000 ms";
    const std::string longChunk = "asked to compile a chunk of more than 16384 bytes";
    const struct {
        const char* name;
        std::string script;
        const char* what;
        std::string reason;
        bool ready;
    } cases[] = {
        {"a loop in the chunk", "while true do end", "its chunk", budget, false},
        {"a loop in Init", spin + "function Init() while true do end end", "function 'Init'", budget, false},
        {"a loop that catches its errors",
         spin + "function Init() while true do pcall(" + endless + ") end end", "function 'Init'", budget, false},
        {"loops in coroutines",
         spin + "function Init() while true do coroutine.resume(coroutine.create(" + endless + ")) end end",
         "function 'Init'", budget, false},
        {"a coroutine of the chunk looping in Init",
         spin + "looping = coroutine.wrap(" + endless + ") function Init() looping() end", "function 'Init'", budget,
         false},
        {"a loop in an object's function", "function Init() end function Spin(o, t) while true do end end",
         "function 'Spin'", budget, true},
        {"a finalizer run by a collection",
         spin + "function Init() setmetatable({}, {__gc = " + endless + "}) collectgarbage() end", "function 'Init'",
         finalizer, false},
        {"a finalizer left for the scene's close", spin + "setmetatable({}, {__gc = " + endless + "})", "its chunk",
         finalizer, false},
        {"a finalizer on an object's view",
         "function Init() end function Spin(o, t) o.__finalize = " + endless + " end", "function 'Spin'",
         "set '__finalize' on an object of the game", true},
        {"a finalizer on the scene's classes", spin + "function Init() Movie.__finalize = " + endless + " end",
         "function 'Init'", "set '__finalize' on an object of the game", false},
        {"a backtracking find",
         spin + "function Init() string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b') end",
         "function 'Init'", pattern, false},
        {"a backtracking match through a string's method",
         spin + "function Init() local s = string.rep('a', 40) s:match(string.rep('a-', 40) .. 'b') end",
         "function 'Init'", pattern, false},
        {"a backtracking gmatch",
         spin + "function Init() for w in string.gmatch(string.rep('a', 40), string.rep('a?', 40) .. 'b') do end end",
         "function 'Init'", pattern, false},
        {"a backtracking gsub, its error caught",
         spin + "function Init() pcall(string.gsub, string.rep('a', 40), string.rep('a*', 40) .. 'b', '') "
                "while true do end end",
         "function 'Init'", pattern, false},
        {"empty copies without end", spin + "function Init() while true do string.rep('', 2147483647) end end",
         "function 'Init'", "asked string.rep for more than 16777216 copies", false},
        // Each call is charged a sixth of the budget before it runs: after a
        // loop that spends most of it, the second call meets the budget
        // long before the clock, however busy the machine.
        {"ten calls for the most empty copies after a long loop",
         spin + "function Init() for i = 1, 800000 do end " + Times(10, "string.rep('', 2^24) ") + "end",
         "function 'Init'", budget, false},
        {"a gsub going through its replacement at every position",
         spin + "function Init() string.gsub(string.rep('a', 2000), '', string.rep('%0', 500000)) end",
         "function 'Init'", budget, false},
        {"more memory than a scene may have",
         spin + "kept = {} function Init() for i = 1, 100 do kept[i] = string.rep('x', 1000000) .. i end end",
         "function 'Init'", "used more than 16777216 bytes", false},
        {"a second of comparing long strings",
         spin + "local a, b = string.rep('x', 4000000), string.rep('x', 4000000) "
                "function Init() while true do local same = a == b end end",
         "function 'Init'", "ran longer than 1000 ms", false},
        {"six groups of jumps to a label compiled through load", spin + "function Init() " + SIX_JUMP_GROUPS +
            "load(s) end", "function 'Init'", longChunk, false},
        {"the same read through a function in pieces", spin + "function Init() " + SIX_JUMP_GROUPS +
            "local at = 1 load(function() local piece = s:sub(at, at + 4095) at = at + 4096 return piece end) end",
            "function 'Init'", longChunk, false},
        {"numbers read through a function as the chunk's text",
         spin + "function Init() local n = 0 load(function() n = n + 1 if n &lt;= 5000 then return 123456789 end end) end",
         "function 'Init'", longChunk, false},
        {"voices without end",
         "function Init() end function Spin(o, t) for i = 1, 100000 do o:AddVoiceSync(i, 'voice') end end",
         "function 'Spin'", "asked for more than 64 voice syncs of an object", true},
    };
    for (const auto& c : cases) {
        EXPECT_LT(play(c.name, c.script, c.ready), SOON_MS) << c.name;
        EXPECT_TRUE(checks::Logged(prefix + c.what + " " + c.reason)) << c.name << "\n" << testing_support::ReadLog();
        EXPECT_TRUE(checks::Logged("and was stopped")) << c.name;
    }
    // A comparison of long strings is one instruction however long it
    // takes: the run stops at the first instruction past its time.
    for (const auto& comparison : LongComparisons()) {
        EXPECT_LT(play(comparison.first, spin + "function Init() " + comparison.second + " end", false), SOON_MS)
            << comparison.first;
        EXPECT_TRUE(checks::Logged(prefix + "function 'Init' " + clock + " and was stopped"))
            << comparison.first << "\n" << testing_support::ReadLog();
    }
    // The same groups as the scene's own text are refused before the
    // compiler has them, for what they are.
    EXPECT_LT(play("six groups of jumps as the scene's text", SixJumpGroups(), false), SOON_MS);
    EXPECT_TRUE(checks::Logged("Scene script of 'scenes/test.xml' cannot be read: it is longer than 16384 bytes"))
        << testing_support::ReadLog();
    // Work of the string library and of the compiler that no instruction
    // count sees: each call counts against the budget and looks at the
    // clock, so the run stops at whichever limit it meets first, as the
    // machine's speed has it.
    std::vector<std::pair<std::string, std::string>> heavyWork = HeavyLibraryWork();
    heavyWork.emplace_back("compiles of the longest chunk without end", COMPILES_WITHOUT_END);
    for (const auto& work : heavyWork) {
        EXPECT_LT(play(work.first, spin + "function Init() " + work.second + " end", false), SOON_MS) << work.first;
        const std::string report = prefix + "function 'Init' ";
        EXPECT_TRUE(checks::Logged(report + budget) || checks::Logged(report + clock))
            << work.first << "\n" << testing_support::ReadLog();
        EXPECT_TRUE(checks::Logged("and was stopped")) << work.first;
    }
}

// The longest chunk compiled is 16 KiB long, whether given to load
// as a string, read through a function in pieces or the scene's own text; a
// byte more is stopped, or for the scene's own text refused, and reported.
TEST_F(SceneTest, AChunkAsLongAsTheBoundCompilesAndOneByteMoreIsStopped)
{
    const std::string spin = "function Spin(o, t) o.x = 3 end ";
    // A comment of that length, as a Lua expression.
    auto comment = [](std::size_t length) { return "'--' .. string.rep('x', " + std::to_string(length - 2) + ")"; };
    auto padded = [](const std::string& text, std::size_t length) {
        return text + "--" + std::string(length - text.size() - 2, 'x');
    };
    const std::string stopped =
        "Scene script of 'scenes/test.xml': function 'Init' asked to compile a chunk of more than 16384 bytes and "
        "was stopped";
    // The bound in figures: a bound many times larger lets the worst texts
    // hold the compiler for seconds.
    for (const std::size_t length : {16384u, 16385u}) {
        const bool fits = length <= 16384u;
        const struct {
            const char* name;
            std::string script;
            std::string refusal;
        } ways[] = {
            {"load of a string", spin + "function Init() assert(load(" + comment(length) + "))() end", stopped},
            {"load through a reader",
             spin + "function Init() local text, at = " + comment(length) +
                 ", 1 assert(load(function() local piece = text:sub(at, at + 999) at = at + 1000 return piece "
                 "end))() end",
             stopped},
            {"the scene's own text", padded(spin + "function Init() end ", length),
             "Scene script of 'scenes/test.xml' cannot be read: it is longer than 16384 bytes"},
        };
        for (const auto& way : ways) {
            const std::string name = way.name + std::string(" of ") + std::to_string(length) + " bytes";
            testing_support::ClearLog();
            RunBounded(name, [&] {
                HardPointer<MoviePlayerControl> player =
                    MakePlayer(MovieXml(1.0f, 11, {Scripted("a", "Spin")}, Script(way.script)));
                EXPECT_EQ(player->IsScriptReady(), fits) << name << "\n" << testing_support::ReadLog();
            });
            EXPECT_EQ(checks::Logged(way.refusal), !fits) << name << "\n" << testing_support::ReadLog();
            EXPECT_EQ(checks::Logged("ERROR"), !fits) << name;
        }
    }
}

// Whether the quit that the program was asked for is still queued for the
// frame loop (taken from the queue).
bool QuitQueued()
{
    platform::Event event;
    bool quit = false;
    while (platform::PollEvent(event, 0)) {
        quit = quit || event.type == platform::EventType::Quit;
    }
    return quit;
}

// The program asked to end (SIGTERM, the session's quit) stops a run at
// once, noted without an error, and the request stays for the frame loop.
// Asked before a scene is read, its chunk is stopped at its first
// instruction, whatever its functions would do: a loop of the script's own,
// one held in the string library or in single long instructions.
TEST_F(SceneTest, ARunGivesWayAtOnceWhenTheProgramIsToEnd)
{
    std::vector<std::pair<std::string, std::string>> runs = {{"an endless loop", "while true do end"}};
    for (const auto& work : HeavyLibraryWork()) {
        runs.push_back(work);
    }
    for (const auto& comparison : LongComparisons()) {
        runs.push_back(comparison);
    }
    for (const auto& run : runs) {
        testing_support::ClearLog();
        ASSERT_TRUE(platform::inject::Quit());
        const Clock::time_point asked = Clock::now();
        RunBounded(run.first, [&] {
            HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {Scripted("a", "Spin")},
                Script("function Init() " + run.second + " end")));
            EXPECT_FALSE(player->IsScriptReady()) << run.first;
        });
        EXPECT_LT(MillisecondsSince(asked), SOON_MS) << run.first;
        EXPECT_TRUE(checks::Logged("Scene script of 'scenes/test.xml': its chunk went on while the program was "
                                   "ending and was stopped"))
            << run.first << "\n" << testing_support::ReadLog();
        EXPECT_FALSE(checks::Logged("ERROR")) << run.first;
        EXPECT_TRUE(QuitQueued()) << run.first;
    }
}

// When the script asked the program to end (AskEnd): the run's own moment,
// not another thread's.
Clock::time_point g_endAsked;

int AskEnd(lua_State*)
{
    g_endAsked = Clock::now();
    EXPECT_TRUE(platform::inject::Quit());
    return 0;
}

// A sandbox whose scripts may call AskEnd.
struct AskingSandbox {
    AskingSandbox()
    {
        lua_State* L = sandbox.GetState();
        lua_pushcfunction(L, &AskEnd);
        lua_setglobal(L, "AskEnd");
    }

    // Loads and calls the text; whether it ran to its end.
    bool Run(const std::string& text, const std::string& what)
    {
        std::string message;
        EXPECT_TRUE(sandbox.Load(text, "held", message)) << what << ": " << message;
        return sandbox.Call(0, what);
    }

    ScriptSandbox sandbox;
};

// Runs held in single long instructions or in long compiles, without end,
// once their data is made: 7 MB of zero bytes compared, or the costliest
// chunk the sandbox compiles.
struct HeldRun {
    std::string name;
    std::string setUp;
    std::string held;
};

std::vector<HeldRun> HeldRuns()
{
    const std::string zeros = "local s = string.rep('\\0', 7000000) ";
    return {
        {"'<' over zero bytes", zeros, "repeat until s < s"},
        {"'<=' over zero bytes", zeros, "while s <= s do end"},
        {"a hundred comparisons over zero bytes", zeros, "local c " + Times(100, "c = s < s ")},
        {"compiles of the longest chunk", "local s = 'return a' .. string.rep(' or a', 3275) ",
         "while true do load(s) end"},
    };
}

// Asked while the run compares long strings or compiles long chunks (a run
// that would go on to its time limit), the request stops it within about one
// comparison or compile, where a look every thousand instructions waited
// for hundreds of them. The script asks the end itself before it goes into
// them, so the moment is the run's whatever the machine's load.
TEST_F(SceneTest, ARunHeldInLongInstructionsGivesWaySoonAfterTheProgramIsAskedToEnd)
{
    for (const HeldRun& run : HeldRuns()) {
        testing_support::ClearLog();
        RunBounded(run.name, [&] {
            AskingSandbox asking;
            EXPECT_FALSE(asking.Run(run.setUp + "AskEnd() " + run.held, "The held run")) << run.name;
        });
        EXPECT_LT(MillisecondsSince(g_endAsked), SOON_MS) << run.name;
        EXPECT_TRUE(checks::Logged("The held run went on while the program was ending and was stopped"))
            << run.name << "\n" << testing_support::ReadLog();
        EXPECT_FALSE(checks::Logged("ERROR")) << run.name;
        EXPECT_TRUE(QuitQueued()) << run.name;
    }
}

// A ticker thread that cannot start (a limit of threads or memory) is
// logged, and neither the sandbox that asked for it nor the next one goes
// without limits: each run held in long instructions is stopped at its time
// limit, and when the program is asked to end.
TEST_F(SceneTest, ARunKeepsItsLimitsWhenTheTickerCannotStart)
{
    testing_support::ClearLog();
    ScriptTicker::SetStartHook(
        [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); });
    AskingSandbox unticked;
    ScriptTicker::SetStartHook(nullptr);
    ASSERT_TRUE(checks::Logged("ERROR")) << testing_support::ReadLog();
    ASSERT_TRUE(checks::Logged("The scene scripts' ticker cannot start")) << testing_support::ReadLog();
    AskingSandbox next;
    const HeldRun held = HeldRuns().at(1);
    for (AskingSandbox* asking : {&unticked, &next}) {
        const std::string name = asking == &unticked ? "the sandbox without a ticker" : "the next sandbox";
        testing_support::ClearLog();
        const Clock::time_point start = Clock::now();
        RunBounded(name, [&] { EXPECT_FALSE(asking->Run(held.setUp + held.held, "The held run")) << name; });
        EXPECT_LT(MillisecondsSince(start), SOON_MS) << name;
        EXPECT_TRUE(checks::Logged("The held run ran longer than 1000 ms and was stopped"))
            << name << "\n" << testing_support::ReadLog();
        // The first run's data goes before the second makes its own.
        lua_gc(asking->sandbox.GetState(), LUA_GCCOLLECT, 0);
        testing_support::ClearLog();
        RunBounded(name, [&] {
            EXPECT_FALSE(asking->Run(held.setUp + "AskEnd() " + held.held, "The held run")) << name;
        });
        EXPECT_LT(MillisecondsSince(g_endAsked), SOON_MS) << name;
        EXPECT_TRUE(checks::Logged("The held run went on while the program was ending and was stopped"))
            << name << "\n" << testing_support::ReadLog();
        EXPECT_TRUE(QuitQueued()) << name;
    }
}

// Holds the run in one call past its time limit, asking the program to end
// meanwhile: an instruction that takes long, during which the request comes.
int HoldPastTheLimitWhileTheEndIsAsked(lua_State*)
{
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(platform::inject::Quit());
    while (Clock::now() - start < ScriptSandbox::TIME_LIMIT + std::chrono::milliseconds(100)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// A run whose first look at its limits after the program was asked to end
// comes past its time is stopped for the end, noted without an error: the
// end is what stops it, whatever the clock says.
TEST_F(SceneTest, ARunPastItsTimeWhenTheEndIsAskedIsStoppedForTheEnd)
{
    testing_support::ClearLog();
    ScriptSandbox sandbox;
    lua_State* L = sandbox.GetState();
    ASSERT_NE(L, nullptr);
    lua_pushcfunction(L, &HoldPastTheLimitWhileTheEndIsAsked);
    lua_setglobal(L, "Hold");
    std::string message;
    ASSERT_TRUE(sandbox.Load("Hold() while true do end", "held", message)) << message;
    EXPECT_FALSE(sandbox.Call(0, "The held run"));
    EXPECT_TRUE(checks::Logged("The held run went on while the program was ending and was stopped"))
        << testing_support::ReadLog();
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
    EXPECT_TRUE(QuitQueued());
}

// A view is the script's for its call: one kept and used later (here by the
// next scene of the same player, when its object is gone) is an object of
// nothing, and using it is an error of the script.
TEST_F(SceneTest, AViewKeptPastItsCallIsDead)
{
    HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {Scripted("a", "Keep")},
        Script("function Init() end function Keep(o, t) kept = o end")));
    player->AcceptMessage("play");
    Run(*player, 1, 0.1f);
    ASSERT_FALSE(player->GetObjects().at(0)->HasLuaError());
    HardPointer<XmlDocumentRead> next = Parse(MovieXml(1.0f, 11, {Scripted("b", "Keep")},
        Script("function Init() kept.x = 5 end")));
    _documents.push_back(next);
    player->ReadMovie(next->GetRoot(), "scenes/next.xml");
    EXPECT_FALSE(player->IsScriptReady());
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// A failing function is called no more and its object shows the error bar;
// the scene and the other objects go on.
TEST_F(SceneTest, AFailingObjectFunctionStopsForThatObjectOnly)
{
    const std::string script = "calls = 0 function Init() end "
                               "function Fails(o, t) calls = calls + 1 error('broken') end "
                               "function Counts(o, t) o.x = calls end";
    HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11,
        {Scripted("bad", "Fails"), Scripted("good", "Counts")}, Script(script)));
    player->AcceptMessage("play");
    Run(*player, 3, 0.1f);
    EXPECT_TRUE(player->GetObjects().at(0)->HasLuaError());
    EXPECT_FALSE(player->GetObjects().at(1)->HasLuaError());
    EXPECT_FLOAT_EQ(player->GetObjects().at(1)->GetLuaView().x, 1.0f) << "called once";
    EXPECT_TRUE(player->IsPlaying());
    DrawFrame(*player);
    EXPECT_EQ(ReadPixelAt(300, 590), (Rgb{0, 0, 0})) << "the error bar";
    EXPECT_EQ(ReadPixelAt(300, 560), (Rgb{0, 0, 255}));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace scenes_test
