#include "controls/ScriptCalls.h"

#include "Utilites/Assert.h"

#include <utility>

namespace Core {

namespace {

ScriptCallHooks& Hooks()
{
    static ScriptCallHooks hooks;
    return hooks;
}

void ReportNoScriptHost(const std::string& function)
{
    ReportError("Script function '" + function + "' cannot be called: no script host");
}

} // namespace

void SetScriptCallHooks(ScriptCallHooks hooks) { Hooks() = std::move(hooks); }

void CallScriptFunction(const std::string& function, const std::string& text)
{
    if (!Hooks().callWithText) {
        ReportNoScriptHost(function);
        return;
    }
    Hooks().callWithText(function, text);
}

bool CallScriptFunctionBool(const std::string& function, const std::string& text)
{
    if (!Hooks().callBool) {
        ReportNoScriptHost(function);
        return false;
    }
    return Hooks().callBool(function, text);
}

void CallScriptFunction(const std::string& function)
{
    if (!Hooks().call) {
        ReportNoScriptHost(function);
        return;
    }
    Hooks().call(function);
}

void CallScriptFunctionNumber(const std::string& function, float number)
{
    if (!Hooks().callWithNumber) {
        ReportNoScriptHost(function);
        return;
    }
    Hooks().callWithNumber(function, number);
}

} // namespace Core
