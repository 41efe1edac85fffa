#include "scenes/MovieScript.h"

#include "Utilites/Assert.h"
#include "scenes/MoviePlayerControl.h"
#include "scenes/MoviePlayerObject.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace {

void OpenLibrary(lua_State* L, const char* name, lua_CFunction open)
{
    luaL_requiref(L, name, open, 1);
    lua_pop(L, 1);
}

// Runs what is on the stack (a function and its arguments) protected; the
// stack is left as it was below them.
bool ProtectedCall(lua_State* L, int argumentCount)
{
    if (lua_pcall(L, argumentCount, 0, 0) != LUA_OK) {
        lua_pop(L, 1);
        return false;
    }
    return true;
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
    OpenLibrary(_state, "_G", luaopen_base);
    OpenLibrary(_state, LUA_COLIBNAME, luaopen_coroutine);
    OpenLibrary(_state, LUA_STRLIBNAME, luaopen_string);
    OpenLibrary(_state, LUA_MATHLIBNAME, luaopen_math);
    luabind::open(_state);
    Bind(_state);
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
    if (luaL_loadbuffer(L, text.data(), text.size(), "bindedLua") != LUA_OK) {
        lua_pop(L, 1);
        return false;
    }
    if (!ProtectedCall(L, 0)) {
        return false;
    }
    luabind::globals(L)["currentMovie"] = &_player;
    PushGlobal(L, "Init");
    return ProtectedCall(L, 0);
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
    return ProtectedCall(L, 2);
}
