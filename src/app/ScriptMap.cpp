#include "app/ScriptMap.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HtmlLog.h"
#include "controls/ScriptCalls.h"

#include <lua.hpp>
#include <luabind/exception_handler.hpp>
#include <luabind/open.hpp>

#include <climits>
#include <cmath>

namespace {

lua_State* state = nullptr;

// Takes the error object off the stack as text.
std::string PopErrorMessage(lua_State* L)
{
    const char* text = lua_tostring(L, -1);
    std::string message = text ? text : std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    lua_pop(L, 1);
    return message;
}

// The stack is balanced before the report, which may throw under a guard.
void ReportScriptError(lua_State* L)
{
    std::string message = PopErrorMessage(L);
    ReportError(message);
}

int LogPanic(lua_State* L)
{
    const char* text = lua_tostring(L, -1);
    LogError(std::string("Unprotected script error: ") + (text ? text : "(no message)"));
    return 0;
}

// A failed check inside a bound function becomes a script error with the
// check's report as its message.
void PushAssertion(lua_State* L, const AssertionFailedException& e) { lua_pushstring(L, e.GetMessage().c_str()); }

// An interruption stops the script with its own words.
void PushInterruption(lua_State* L, const ScriptInterruption& e) { lua_pushstring(L, e.what()); }

void RegisterExceptionHandlers()
{
    // The binding library keeps its handlers for the process's life.
    static bool registered = false;
    if (!registered) {
        luabind::register_exception_handler<AssertionFailedException>(&PushAssertion);
        luabind::register_exception_handler<ScriptInterruption>(&PushInterruption);
        registered = true;
    }
}

void OpenLibrary(lua_State* L, const char* name, lua_CFunction open)
{
    luaL_requiref(L, name, open, 1);
    lua_pop(L, 1);
}

lua_State* StateFor(const std::string& what)
{
    if (!state) {
        ReportError("The script engine is not running: " + what);
    }
    return state;
}

// Pushes the global function (looked up without metamethods, so that a
// guarded globals table cannot raise an error outside protection) and the
// arguments, and calls it for one result. True with the result on the stack;
// false after the error was reported, the stack as before.
template <class PushArguments>
bool CallGlobal(const std::string& name, int argumentCount, PushArguments pushArguments)
{
    lua_State* L = StateFor("cannot call " + name);
    if (!L) {
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    lua_remove(L, -2);
    pushArguments(L);
    if (lua_pcall(L, argumentCount, 1, 0) != LUA_OK) {
        ReportScriptError(L);
        return false;
    }
    return true;
}

void NoArguments(lua_State*) {}

// Takes the result off the stack when it has the type asked for; otherwise
// pops it and reports it as an error of the call.
bool TakeResult(const std::string& name, int type, const char* expected)
{
    lua_State* L = state;
    const int actual = lua_type(L, -1);
    if (actual == type) {
        return true;
    }
    std::string found = lua_typename(L, actual);
    lua_pop(L, 1);
    ReportError("Script function '" + name + "' answered a " + found + " where a " + expected + " was expected");
    return false;
}

void Run(lua_State* L, int loaded)
{
    if (loaded != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
        ReportScriptError(L);
    }
}

} // namespace

void ScriptMap::CreateLuaState()
{
    if (!Verify(state == nullptr)) {
        return;
    }
    lua_State* L = luaL_newstate();
    if (!L) {
        ReportError("Cannot create the script engine: out of memory");
        return;
    }
    lua_atpanic(L, &LogPanic);
    OpenLibrary(L, "_G", luaopen_base);
    OpenLibrary(L, LUA_COLIBNAME, luaopen_coroutine);
    OpenLibrary(L, LUA_STRLIBNAME, luaopen_string);
    OpenLibrary(L, LUA_MATHLIBNAME, luaopen_math);
    luabind::open(L);
    RegisterExceptionHandlers();
    state = L;
}

void ScriptMap::CloseLuaState()
{
    if (state) {
        lua_close(state);
        state = nullptr;
    }
}

lua_State* ScriptMap::GetState() { return state; }

void ScriptMap::RunLuaFile(const std::string& fileName)
{
    lua_State* L = StateFor("cannot run " + fileName);
    if (!L) {
        return;
    }
    // The loader names the file in its messages ("cannot open ...", syntax
    // errors with the line).
    Run(L, luaL_loadfile(L, utils::ResolvePath(fileName).c_str()));
}

void ScriptMap::RunLuaString(const std::string& text)
{
    lua_State* L = StateFor("cannot run a script text");
    if (!L) {
        return;
    }
    Run(L, luaL_loadbuffer(L, text.data(), text.size(), text.c_str()));
}

void ScriptMap::CallLuaFunction(const std::string& name)
{
    if (CallGlobal(name, 0, NoArguments)) {
        lua_pop(state, 1);
    }
}

void ScriptMap::CallLuaFunctionArgs(const std::string& name, const std::string& text)
{
    auto push = [&](lua_State* L) { lua_pushlstring(L, text.data(), text.size()); };
    if (CallGlobal(name, 1, push)) {
        lua_pop(state, 1);
    }
}

void ScriptMap::CallLuaFunctionNumberArg(const std::string& name, float number)
{
    auto push = [&](lua_State* L) { lua_pushnumber(L, number); };
    if (CallGlobal(name, 1, push)) {
        lua_pop(state, 1);
    }
}

float ScriptMap::CallLuaFunctionFloatArgs(const std::string& name, float number)
{
    auto push = [&](lua_State* L) { lua_pushnumber(L, number); };
    if (!CallGlobal(name, 1, push) || !TakeResult(name, LUA_TNUMBER, "number")) {
        return 0.0f;
    }
    float result = static_cast<float>(lua_tonumber(state, -1));
    lua_pop(state, 1);
    return result;
}

std::string ScriptMap::CallLuaFunctionString(const std::string& name)
{
    if (!CallGlobal(name, 0, NoArguments) || !TakeResult(name, LUA_TSTRING, "string")) {
        return std::string();
    }
    std::size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    std::string result(text, length);
    lua_pop(state, 1);
    return result;
}

bool ScriptMap::CallLuaFunctionBool(const std::string& name, const std::string& text)
{
    auto push = [&](lua_State* L) { lua_pushlstring(L, text.data(), text.size()); };
    if (!CallGlobal(name, 1, push) || !TakeResult(name, LUA_TBOOLEAN, "boolean")) {
        return false;
    }
    bool result = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return result;
}

int ScriptMap::CallLuaFunctionInt(const std::string& name)
{
    if (!CallGlobal(name, 0, NoArguments) || !TakeResult(name, LUA_TNUMBER, "number")) {
        return 0;
    }
    const double number = std::trunc(lua_tonumber(state, -1));
    lua_pop(state, 1);
    // Outside the int range (or not a number at all) the truncation has no
    // meaning.
    if (!(number >= static_cast<double>(INT_MIN) && number <= static_cast<double>(INT_MAX))) {
        ReportError("Script function '" + name + "' answered a number out of the integer range");
        return 0;
    }
    return static_cast<int>(number);
}

void ScriptMap::CallLuaFunctionTexts(const std::string& name, const std::string& text1, const std::string& text2,
    const std::string& text3, const std::string& text4, const std::string& text5)
{
    auto push = [&](lua_State* L) {
        for (const std::string* text : {&text1, &text2, &text3, &text4, &text5}) {
            lua_pushlstring(L, text->data(), text->size());
        }
    };
    if (CallGlobal(name, 5, push)) {
        lua_pop(state, 1);
    }
}

void ScriptMap::RegisterCallHooks()
{
    Core::ScriptCallHooks calls;
    calls.callWithText = &ScriptMap::CallLuaFunctionArgs;
    calls.callBool = &ScriptMap::CallLuaFunctionBool;
    calls.call = &ScriptMap::CallLuaFunction;
    calls.callWithNumber = &ScriptMap::CallLuaFunctionNumberArg;
    Core::SetScriptCallHooks(calls);
}
