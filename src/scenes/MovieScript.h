#pragma once

#include <string>

struct lua_State;
class MoviePlayerControl;
struct MoviePlayerLuaObject;

// A scene player's own script state: the base (with coroutines), string and
// math libraries, the classes "Object" (an object's view) and "Movie" (the
// player), and nothing of the game's global state: no io, os or package
// library and none of the game's functions. Errors inside the state are the
// caller's to show; none is written to the log.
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
    MoviePlayerControl& _player;
    lua_State* _state;
};
