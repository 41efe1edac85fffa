#pragma once

#include "scenes/ScriptSandbox.h"

#include <string>

struct lua_State;
class MoviePlayerControl;
struct MoviePlayerLuaObject;

// A scene player's own script state: the sandbox's libraries (see
// ScriptSandbox: base with coroutines, string, math; no files, no
// finalizers, every run held to its limits), the classes "Object" (an
// object's view) and "Movie" (the player), and nothing of the game's global
// state. Errors inside the state are the caller's to show; the log has a
// script that does not compile and a run stopped at a limit, each with the
// scene it came with.
class MovieScript {
public:
    explicit MovieScript(MoviePlayerControl& player);
    ~MovieScript();
    MovieScript(const MovieScript&) = delete;
    MovieScript& operator=(const MovieScript&) = delete;

    // Runs the chunk, then sets "currentMovie" and calls the global "Init";
    // true when both went through. The source (the scene's file) names the
    // scene in the reports.
    bool RunSceneScript(const std::string& text, const std::string& source);
    // Calls the global function with the view (by reference) and the
    // scene's normalised time; false when it raised an error. The view is
    // the script's for the call only: kept beyond it, it is an object of
    // nothing, whose use is an error.
    bool CallObjectFunction(const std::string& name, MoviePlayerLuaObject& view, float time);

    lua_State* GetState() const { return _sandbox.GetState(); }

private:
    // "Scene script of '<source>': " and what runs.
    std::string Describe(const std::string& what) const;

    MoviePlayerControl& _player;
    ScriptSandbox _sandbox;
    std::string _source;
};
