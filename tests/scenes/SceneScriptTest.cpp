// The scenes' own script states: what they hold, when object functions run,
// what their views do, and how failures disable them.
#include "SceneTestSupport.h"

#include "ReportedChecks.h"

#include <gtest/gtest.h>

namespace scenes_test {

namespace {

ObjectSetup Scripted(const std::string& id, const std::string& function)
{
    ObjectSetup desc;
    desc.id = id;
    desc.attributes = "resId=\"white\" luaFunction=\"" + function + "\"";
    return desc;
}

std::string Script(const std::string& text) { return "bindedLua=\"" + text + "\""; }

} // namespace

TEST_F(SceneTest, ObjectFunctionsRunOnlyAfterASuccessfulInit)
{
    const std::string move = "function Move(o, t) o.x = 50 end";
    const struct {
        const char* name;
        std::string attributes;
        bool runs;
    } cases[] = {
        {"no script", "", false},
        {"no Init", Script(move), false},
        {"a failing Init", Script(move + " function Init() error('x') end"), false},
        {"a broken chunk", Script(move + " function Init( end"), false},
        {"Init", Script(move + " function Init() end"), true},
    };
    for (const auto& c : cases) {
        HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {Scripted("a", "Move")}, c.attributes));
        player->AcceptMessage("play");
        Run(*player, 1, 0.1f);
        EXPECT_EQ(player->IsScriptReady(), c.runs) << c.name;
        EXPECT_FLOAT_EQ(player->GetObjects().at(0)->GetLuaView().x, c.runs ? 50.0f : 0.0f) << c.name;
        EXPECT_FALSE(player->GetObjects().at(0)->HasLuaError()) << c.name;
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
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
// classes, nothing of files, the system or the game: no dofile or loadfile,
// and load takes text only, in every form (Lua does not check precompiled
// chunks).
TEST_F(SceneTest, AScenesStateHoldsOnlyItsOwnSurface)
{
    const std::string script =
        "function Init() end "
        "function Probe(o, t) "
        "  local dumped = string.dump(function() return 1 end) "
        "  local compiled, message = load(dumped) "
        "  local given = 0 "
        "  local reader = function() given = given + 1 if given == 1 then return dumped end end "
        "  if io == nil and os == nil and require == nil and SendMessage == nil and LoadControlTree == nil "
        "     and PermanentStorage == nil and string.format('%d', 3) == '3' and math.floor(2.5) == 2 "
        "     and coroutine ~= nil and currentMovie:GetLength() == 2 and o.id == 'probe' "
        "     and dofile == nil and loadfile == nil and load('return 7')() == 7 and compiled == nil "
        "     and string.find(message, 'binary') and load(dumped, 'c', 'b') == nil and load(reader) == nil "
        "     and load('return x', 'c', 'b', {x = 5})() == 5 then "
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
}

// A run that goes on too long (an endless loop, also one that catches its
// errors or hides in coroutines) is stopped and reported with what ran; the
// scene goes on as after any failure of that part.
TEST_F(SceneTest, AScriptThatRunsTooLongIsStoppedAndReported)
{
    const std::string spin = "function Spin(o, t) o.x = 3 end ";
    const struct {
        const char* name;
        std::string script;
        const char* report;
        bool ready;
    } cases[] = {
        {"a loop in the chunk", "while true do end", "its chunk", false},
        {"a loop in Init", spin + "function Init() while true do end end", "function 'Init'", false},
        {"a loop that catches its errors",
         spin + "function Init() while true do pcall(function() while true do end end) end end", "function 'Init'",
         false},
        {"loops in coroutines",
         spin + "function Init() while true do coroutine.resume(coroutine.create(function() while true do end end)) "
                "end end",
         "function 'Init'", false},
        {"a loop in an object's function", "function Init() end function Spin(o, t) while true do end end",
         "function 'Spin'", true},
    };
    for (const auto& c : cases) {
        testing_support::ClearLog();
        HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {Scripted("a", "Spin")},
            Script(c.script)));
        player->AcceptMessage("play");
        Run(*player, 2, 0.1f);
        EXPECT_EQ(player->IsScriptReady(), c.ready) << c.name;
        EXPECT_EQ(player->GetObjects().at(0)->HasLuaError(), c.ready) << c.name;
        EXPECT_TRUE(player->IsPlaying()) << c.name;
        EXPECT_TRUE(checks::Logged(std::string("Scene script: ") + c.report +
                                   " ran more than 1000000 Lua instructions and was stopped"))
            << c.name << "\n" << testing_support::ReadLog();
    }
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
