#include "scenes/MovieScript.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "scenes/MoviePlayerControl.h"
#include "scenes/MoviePlayerObject.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace {

// The Lua instructions one run of a scene script may take (its chunk, its
// Init, one call of an object function), counted over all its coroutines:
// far more than moving an object needs, and a few milliseconds of a frame.
// An endless loop stops there.
const int INSTRUCTION_BUDGET = 1000000;
const int COUNT_STEP = 1000;
// Text only: Lua does not check precompiled chunks.
const char* const TEXT_CHUNKS = "t";
// The registry key of the run's instruction count.
const char SPENT_KEY = 0;

// Counts the run's instructions in steps. A run over its budget fails, and
// from then on the hook fires at every instruction, so that no loop can go
// on by catching the error with pcall: each level of the script fails in
// turn.
void CountInstructions(lua_State* L, lua_Debug*)
{
    lua_rawgetp(L, LUA_REGISTRYINDEX, &SPENT_KEY);
    int* spent = static_cast<int*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (spent == nullptr) {
        return;
    }
    if (*spent <= INSTRUCTION_BUDGET) {
        *spent += COUNT_STEP;
    }
    if (*spent > INSTRUCTION_BUDGET) {
        lua_sethook(L, CountInstructions, LUA_MASKCOUNT, 1);
        luaL_error(L, "more than %d instructions", INSTRUCTION_BUDGET);
    }
}

// The base library's load, with the mode always text:
// load (chunk [, chunkname [, mode [, env]]]).
int LoadText(lua_State* L)
{
    if (lua_gettop(L) < 3) {
        lua_settop(L, 3);
    }
    lua_pushstring(L, TEXT_CHUNKS);
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

void OpenLibrary(lua_State* L, const char* name, lua_CFunction open)
{
    luaL_requiref(L, name, open, 1);
    lua_pop(L, 1);
}

// The base library without its file functions, and its load for text only.
void OpenBase(lua_State* L)
{
    OpenLibrary(L, "_G", luaopen_base);
    for (const char* name : {"dofile", "loadfile"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    lua_getglobal(L, "load");
    lua_pushcclosure(L, LoadText, 1);
    lua_setglobal(L, "load");
}

void PushGlobal(lua_State* L, const std::string& name)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void Bind(lua_State* L)
{
    using luabind::class_;
    luabind::module(L)[
        class_<MoviePlayerLuaObject>("Object")
            .def_readwrite("x", &MoviePlayerLuaObject::x)
            .def_readwrite("y", &MoviePlayerLuaObject::y)
            .def_readwrite("xZoom", &MoviePlayerLuaObject::xZoom)
            .def_readwrite("yZoom", &MoviePlayerLuaObject::yZoom)
            .def_readwrite("angle", &MoviePlayerLuaObject::angle)
            .property("id", &MoviePlayerLuaObject::GetId)
            .def("AddVoiceSync", &MoviePlayerLuaObject::AddVoiceSync),
        class_<MoviePlayerControl>("Movie").def("GetLength", &MoviePlayerControl::GetLength)];
}

} // namespace

MovieScript::MovieScript(MoviePlayerControl& player) : _player(player), _state(luaL_newstate())
{
    if (_state == nullptr) {
        ReportError("Cannot create a scene's script state: out of memory");
        return;
    }
    OpenBase(_state);
    OpenLibrary(_state, LUA_COLIBNAME, luaopen_coroutine);
    OpenLibrary(_state, LUA_STRLIBNAME, luaopen_string);
    OpenLibrary(_state, LUA_MATHLIBNAME, luaopen_math);
    luabind::open(_state);
    Bind(_state);
    lua_pushlightuserdata(_state, &_spentInstructions);
    lua_rawsetp(_state, LUA_REGISTRYINDEX, &SPENT_KEY);
}

MovieScript::~MovieScript()
{
    if (_state != nullptr) {
        lua_close(_state);
    }
}

bool MovieScript::RunSceneScript(const std::string& text)
{
    lua_State* L = _state;
    if (L == nullptr) {
        return false;
    }
    if (luaL_loadbufferx(L, text.data(), text.size(), "bindedLua", TEXT_CHUNKS) != LUA_OK) {
        lua_pop(L, 1);
        return false;
    }
    if (!ProtectedCall(0, "its chunk")) {
        return false;
    }
    // Set raw: a metatable the script gave its globals runs no code here,
    // outside the protected calls.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushliteral(L, "currentMovie");
    luabind::object(L, &_player).push(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    PushGlobal(L, "Init");
    return ProtectedCall(0, "function 'Init'");
}

bool MovieScript::CallObjectFunction(const std::string& name, MoviePlayerLuaObject& view, float time)
{
    lua_State* L = _state;
    if (L == nullptr) {
        return false;
    }
    PushGlobal(L, name);
    luabind::object(L, &view).push(L);
    lua_pushnumber(L, time);
    return ProtectedCall(2, "function '" + name + "'");
}

bool MovieScript::ProtectedCall(int argumentCount, const std::string& what)
{
    lua_State* L = _state;
    _spentInstructions = 0;
    lua_sethook(L, CountInstructions, LUA_MASKCOUNT, COUNT_STEP);
    const int status = lua_pcall(L, argumentCount, 0, 0);
    lua_sethook(L, nullptr, 0, 0);
    if (status == LUA_OK) {
        return true;
    }
    lua_pop(L, 1);
    if (_spentInstructions > INSTRUCTION_BUDGET) {
        ReportError("Scene script: " + what + " ran more than " + Int::ToString(INSTRUCTION_BUDGET) +
                    " Lua instructions and was stopped");
    }
    return false;
}
