#pragma once

#include <functional>
#include <stdexcept>
#include <string>

struct lua_State;

// The host of the one global script state in which the game flow runs: the
// start script, the "lua:" message receivers and every script function the
// program calls by name. Every call into a script is protected: an error is
// reported with the title "Error" and the script's message, the caller gets
// the default result, and the script stack is left as it was.
class ScriptMap {
public:
    // Creates the global state with the base, coroutine, string and math
    // libraries and the binding library.
    static void CreateLuaState();
    // Closes the state (at shutdown, before the leak checks).
    static void CloseLuaState();
    // Makes the program visible to the scripts of the global state, once
    // after CreateLuaState: the value classes ("TimeCounter", "Spline",
    // "Point", "Color", "Message"), the free functions (logging, messages,
    // resources, screens, templates, dates, the small maths), the namespaces
    // "PermanentStorage", "ResourceManager" and "Application", the sound
    // system as "Sound" and the controller manager as "kernel".
    static void RegisterBindings();
    // The lower modules' script calls ("lua:" receivers, script functions
    // by name) routed to this script engine.
    static void RegisterCallHooks();
    // Bindings made elsewhere (the game's modules above the shell, tests):
    // RegisterBindings hands the global state to each, in the order added.
    using BindingRegistrar = std::function<void(lua_State*)>;
    static void AddBindingRegistrar(BindingRegistrar registrar);
    static void ClearBindingRegistrars();
    static lua_State* GetState();

    static void RunLuaFile(const std::string& fileName);
    // The text also serves as the chunk's name in error messages.
    static void RunLuaString(const std::string& text);

    // Calls of a global function by name. A failure, a missing function or
    // a result of another type than the one asked for is reported, and the
    // result on error is given: 0, "" or false.
    static void CallLuaFunction(const std::string& name);
    static void CallLuaFunctionArgs(const std::string& name, const std::string& text);
    static void CallLuaFunctionNumberArg(const std::string& name, float number);
    static float CallLuaFunctionFloatArgs(const std::string& name, float number);
    static std::string CallLuaFunctionString(const std::string& name);
    static bool CallLuaFunctionBool(const std::string& name, const std::string& text);
    // The number truncated toward zero.
    static int CallLuaFunctionInt(const std::string& name);
    static void CallLuaFunctionTexts(const std::string& name, const std::string& text1, const std::string& text2,
        const std::string& text3, const std::string& text4, const std::string& text5);
};

// Thrown from inside a bound function to abort the script that called it;
// the binding library turns it into a script error with this message, which
// the host then reports.
class ScriptInterruption : public std::runtime_error {
public:
    explicit ScriptInterruption(const std::string& message) : std::runtime_error(message) {}
};
