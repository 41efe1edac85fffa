// Lua 5.2 with luabind: a bound class and function used from a script, a
// script function called from C++, and errors coming back as reports with
// the Lua message and a balanced stack.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <stdexcept>
#include <string>

namespace {

class Fish {
public:
    Fish(const std::string& name, int size) : _name(name), _size(size) {}
    const std::string& GetName() const { return _name; }
    int GetSize() const { return _size; }
    void Grow(int amount)
    {
        if (amount < 0) {
            throw std::invalid_argument("a fish cannot shrink");
        }
        _size += amount;
    }

private:
    std::string _name;
    int _size;
};

std::string Describe(const Fish& fish) { return fish.GetName() + ":" + std::to_string(fish.GetSize()); }

class LuabindSmokeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
        luabind::open(L);
        luabind::module(L)[luabind::class_<Fish>("Fish")
                               .def(luabind::constructor<const std::string&, int>())
                               .def("Grow", &Fish::Grow)
                               .property("name", &Fish::GetName)
                               .property("size", &Fish::GetSize),
                           luabind::def("Describe", &Describe)];
    }
    void TearDown() override { lua_close(L); }

    // Runs a chunk the way the script host will: protected, with the message
    // of a failure handed back and the stack left as it was.
    bool Run(const std::string& code, std::string& message)
    {
        const int top = lua_gettop(L);
        bool ok = luaL_loadstring(L, code.c_str()) == LUA_OK && lua_pcall(L, 0, 0, 0) == LUA_OK;
        if (!ok) {
            const char* text = lua_tostring(L, -1);
            message = text ? text : "(no message)";
        }
        lua_settop(L, top);
        return ok;
    }

    lua_State* L = nullptr;
};

TEST_F(LuabindSmokeTest, ScriptUsesBoundClassAndFunction)
{
    std::string message;
    ASSERT_TRUE(Run("local f = Fish('guppy', 3)\n"
                    "f:Grow(4)\n"
                    "result = Describe(f) .. ' ' .. f.name .. ' ' .. f.size\n",
                    message))
        << message;
    std::string result = luabind::object_cast<std::string>(luabind::globals(L)["result"]);
    EXPECT_EQ(result, "guppy:7 guppy 7");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuabindSmokeTest, CppCallsScriptWithBoundObjects)
{
    std::string message;
    ASSERT_TRUE(Run("function Feed(fish, amount) fish:Grow(amount) return fish.size * 2 end", message)) << message;
    Fish fish("molly", 5);
    int doubled = luabind::call_function<int>(L, "Feed", &fish, 2);
    EXPECT_EQ(doubled, 14);
    EXPECT_EQ(fish.GetSize(), 7) << "the script worked on the C++ object itself";
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuabindSmokeTest, ScriptErrorsComeBackWithTheirMessage)
{
    std::string message;
    EXPECT_FALSE(Run("error('no such tank')", message));
    EXPECT_NE(message.find("no such tank"), std::string::npos) << message;
    EXPECT_FALSE(Run("local x = ", message));
    EXPECT_NE(message.find("unexpected symbol"), std::string::npos) << message;
    // A C++ exception inside a bound call becomes a Lua error.
    EXPECT_FALSE(Run("Fish('tetra', 1):Grow(-1)", message));
    EXPECT_NE(message.find("a fish cannot shrink"), std::string::npos) << message;
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuabindSmokeTest, FailedCallFromCppIsReportedAndStackStaysBalanced)
{
    std::string message;
    ASSERT_TRUE(Run("function Fail(reason) error('failed: ' .. reason) end", message)) << message;
    const int top = lua_gettop(L);
    try {
        luabind::call_function<void>(L, "Fail", "empty tank");
        ADD_FAILURE() << "the error did not reach C++";
    } catch (const luabind::error& e) {
        // The message is left on the stack for the caller to report.
        const char* text = lua_tostring(e.state(), -1);
        ASSERT_NE(text, nullptr);
        EXPECT_NE(std::string(text).find("failed: empty tank"), std::string::npos) << text;
        lua_pop(e.state(), 1);
    }
    EXPECT_EQ(lua_gettop(L), top);
}

} // namespace
