/*
 * Keeps the script host's call hooks in one function-local static and forwards each named call to
 * the matching hook. A hook left empty is reported as an error naming the function and the call
 * does nothing; the boolean call then answers false.
 */
#include "controls/ScriptCalls.h"

#include "Utilites/Assert.h"

#include <utility>

namespace Core {

namespace {

ScriptCallHooks& CallHooks()
{
    // A function-local static exists as soon as it is first used, so callers that run during
    // static initialisation still find it.
    static ScriptCallHooks hooks;
    return hooks;
}

void ReportNoScriptHost(const std::string& function)
{
    ReportError("Script function '" + function + "' cannot be called: no script host");
}

} // namespace

// The whole set is replaced, so any hook left empty in the new value becomes empty here too.
void SetScriptCallHooks(ScriptCallHooks hooks) { CallHooks() = std::move(hooks); }

void CallScriptFunction(const std::string& function, const std::string& text)
{
    if (!CallHooks().callWithText) {
        ReportNoScriptHost(function);
        return;
    }
    CallHooks().callWithText(function, text);
}

bool CallScriptFunctionBool(const std::string& function, const std::string& text)
{
    if (!CallHooks().callBool) {
        ReportNoScriptHost(function);
        return false;
    }
    return CallHooks().callBool(function, text);
}

void CallScriptFunction(const std::string& function)
{
    if (!CallHooks().call) {
        ReportNoScriptHost(function);
        return;
    }
    CallHooks().call(function);
}

void CallScriptFunctionNumber(const std::string& function, float number)
{
    if (!CallHooks().callWithNumber) {
        ReportNoScriptHost(function);
        return;
    }
    CallHooks().callWithNumber(function, number);
}

} // namespace Core
