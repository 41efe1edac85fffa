#pragma once

#include "app/ScriptMap.h"

#include <lua.hpp>

#include <string>

namespace testing_support {

// The value of the Lua expression in the script engine, as text ("nil" for
// none).
inline std::string EvalLua(const std::string& expression)
{
    ScriptMap::RunLuaString("result = tostring(" + expression + ")");
    lua_State* L = ScriptMap::GetState();
    lua_getglobal(L, "result");
    const char* text = lua_tostring(L, -1);
    std::string value = text ? text : "nil";
    lua_pop(L, 1);
    return value;
}

} // namespace testing_support
