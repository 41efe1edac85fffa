#include "scenes/MovieScript.h"

#include "Utilites/Assert.h"
#include "scenes/MoviePlayerControl.h"
#include "scenes/MoviePlayerObject.h"

#include <lua.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/luabind.hpp>

#include <new>
#include <stdexcept>

namespace {

void PushGlobal(lua_State* L, const std::string& name)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

// The view's AddVoiceSync, refusing (and stopping the run) past the view's
// bounds: what it keeps is the program's memory, outside the state's.
void AddVoiceSync(MoviePlayerLuaObject& view, float time, const std::string& name, lua_State* L)
{
    if (!view.AddVoiceSync(time, name)) {
        ScriptSandbox::NoteStop(L, "asked for more than " + std::to_string(MoviePlayerLuaObject::VOICE_SYNC_LIMIT) +
                                       " voice syncs of an object, or a name longer than " +
                                       std::to_string(MoviePlayerLuaObject::NAME_LIMIT) + " bytes");
        throw std::length_error("too many voice syncs");
    }
}

// Leaves the object at the index pointing at nothing: a view the script kept
// past its call fails when used, instead of reaching an object that may be
// gone.
void Disown(lua_State* L, int index)
{
    luabind::detail::object_rep* instance = luabind::detail::get_instance(L, index);
    if (instance == nullptr) {
        return;
    }
    luabind::detail::class_rep* type = instance->crep();
    instance->~object_rep();
    new (instance) luabind::detail::object_rep(nullptr, type);
}

// A view lent to the script for one call: a reference stays below the call,
// and the view is disowned when the call is over, however it ends (a report
// may throw).
class LentView {
public:
    LentView(lua_State* L, MoviePlayerLuaObject& view) : _state(L)
    {
        luabind::object(L, &view).push(L);
        _index = lua_gettop(L);
    }
    ~LentView()
    {
        Disown(_state, _index);
        lua_settop(_state, _index - 1);
    }
    LentView(const LentView&) = delete;
    LentView& operator=(const LentView&) = delete;

    void Push() const { lua_pushvalue(_state, _index); }

private:
    lua_State* _state;
    int _index;
};

} // namespace

MovieScript::MovieScript(MoviePlayerControl& player) : _player(player)
{
    lua_State* L = _sandbox.GetState();
    if (L == nullptr) {
        return;
    }
    luabind::open(L);
    // The binding library's own globals: classes written in Lua, whose
    // "__finalize" the collector would call.
    for (const char* name : {"class", "property", "super"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    using luabind::class_;
    luabind::module(L)[
        class_<MoviePlayerLuaObject>("Object")
            .def_readwrite("x", &MoviePlayerLuaObject::x)
            .def_readwrite("y", &MoviePlayerLuaObject::y)
            .def_readwrite("xZoom", &MoviePlayerLuaObject::xZoom)
            .def_readwrite("yZoom", &MoviePlayerLuaObject::yZoom)
            .def_readwrite("angle", &MoviePlayerLuaObject::angle)
            .property("id", &MoviePlayerLuaObject::GetId)
            .def("AddVoiceSync", &AddVoiceSync),
        class_<MoviePlayerControl>("Movie").def("GetLength", &MoviePlayerControl::GetLength)];
    // Classes share one metatable, objects another.
    lua_getglobal(L, "Movie");
    _sandbox.SealMetatableOf(-1);
    luabind::object(L, &_player).push(L);
    _sandbox.SealMetatableOf(-1);
    lua_pop(L, 2);
}

MovieScript::~MovieScript() = default;

bool MovieScript::RunSceneScript(const std::string& text, const std::string& source)
{
    lua_State* L = _sandbox.GetState();
    if (L == nullptr) {
        return false;
    }
    _source = source;
    std::string message;
    if (!_sandbox.Load(text, "bindedLua", message)) {
        ReportError("Scene script of '" + source + "' cannot be read: " + message);
        return false;
    }
    if (!_sandbox.Call(0, Describe("its chunk"))) {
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
    return _sandbox.Call(0, Describe("function 'Init'"));
}

bool MovieScript::CallObjectFunction(const std::string& name, MoviePlayerLuaObject& view, float time)
{
    lua_State* L = _sandbox.GetState();
    if (L == nullptr) {
        return false;
    }
    const LentView lent(L, view);
    PushGlobal(L, name);
    lent.Push();
    lua_pushnumber(L, time);
    return _sandbox.Call(2, Describe("function '" + name + "'"));
}

std::string MovieScript::Describe(const std::string& what) const
{
    return "Scene script of '" + _source + "': " + what;
}
