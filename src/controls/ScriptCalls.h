#pragma once

#include <functional>
#include <string>

namespace Core {

// The calls of global script functions by name that the control framework
// makes: "lua:" message receivers, activity conditions and the hooks of
// layered animations. The script host
// registers them at start-up; it reports script errors itself (title
// "Error") and answers the default result. Until it has registered, every
// call is reported that way.
struct ScriptCallHooks {
    // The function with one text argument, no result.
    std::function<void(const std::string& function, const std::string& text)> callWithText;
    // The function with one text argument and a boolean result.
    std::function<bool(const std::string& function, const std::string& text)> callBool;
    // The function without arguments, no result.
    std::function<void(const std::string& function)> call;
    // The function with one number argument, no result.
    std::function<void(const std::string& function, float number)> callWithNumber;
};

void SetScriptCallHooks(ScriptCallHooks hooks);

void CallScriptFunction(const std::string& function, const std::string& text);
// False on any error.
bool CallScriptFunctionBool(const std::string& function, const std::string& text);
void CallScriptFunction(const std::string& function);
void CallScriptFunctionNumber(const std::string& function, float number);

} // namespace Core
