#pragma once

#include <string>

struct lua_State;
class MoviePlayerControl;
struct MoviePlayerLuaObject;

// A scene player's own script state: the base (with coroutines), string and
// math libraries, the classes "Object" (an object's view) and "Movie" (the
// player), and nothing of the game's global state: no io, os or package
// library, none of the game's functions and no file access (the base
// library's dofile and loadfile are gone, its load takes text only). Errors
// inside the state are the caller's to show; none is written to the log,
// except for a run stopped because it went on too long (an endless loop),
// which is reported.
class MovieScript {
public:
    explicit MovieScript(MoviePlayerControl& player);
    ~MovieScript();
    MovieScript(const MovieScript&) = delete;
    MovieScript& operator=(const MovieScript&) = delete;

    // Runs the chunk, then sets "currentMovie" and calls the global "Init";
    // true when both went through.
    bool RunSceneScript(const std::string& text);
    // Calls the global function with the view (by reference) and the
    // scene's normalised time; false when it raised an error.
    bool CallObjectFunction(const std::string& name, MoviePlayerLuaObject& view, float time);

    lua_State* GetState() const { return _state; }

private:
    // Runs what is on the stack (a function and its arguments) protected,
    // within the instruction budget; the stack is left as it was below them.
    // Only a run stopped at the budget is reported, with what ran.
    bool ProtectedCall(int argumentCount, const std::string& what);

    MoviePlayerControl& _player;
    lua_State* _state;
    // The instructions of the current run, counted by the state's hook.
    int _spentInstructions = 0;
};
