#pragma once

#include "scenes/ScriptTicker.h"

#include <chrono>
#include <cstddef>
#include <string>

struct lua_State;
struct lua_Debug;

// A Lua state for scripts that come with the data, which may be broken or
// hostile: the base library (with coroutines), the string and math
// libraries, and nothing that reaches a file, the system or the game. There
// is no dofile, loadfile or collectgarbage; load and loadstring take text
// only (Lua does not check precompiled chunks); print writes nowhere; a
// metatable with "__gc" is refused, so no finalizer written in Lua ever runs
// (the collector runs finalizers unhooked, where no limit holds).
//
// Each run (a call from the program, with everything it calls, in every
// coroutine) is held to limits: INSTRUCTION_BUDGET instructions, TIME_LIMIT
// of wall time, MEMORY_LIMIT bytes for the whole state, pattern matches
// whose worst case stays within PATTERN_WORK_LIMIT steps. A run that breaks
// a limit is stopped: from then on every level of it fails, whatever it
// catches, and the stop is reported once the run has ended. A run also stops
// when the program has been asked to end (SIGTERM, the session's quit), so
// that the request is taken at once.
//
// Every instruction is counted, and the limits looked at before it when
// the ticker (ScriptTicker) has ticked since the last look (before every one
// when the ticker could not start), since one
// instruction can take long (a comparison of two long strings); reading the
// clock itself before every instruction would cost many times the
// instruction. A library call takes only a few instructions however long it
// works: the library functions whose work grows with their arguments
// (matching, copying, converting, compiling, moving values between
// coroutines) charge that work to the budget, LIBRARY_STEPS_PER_INSTRUCTION
// steps an instruction, before they run (the values they give back once they
// have), and look at the clock and the program's end before and after it.
// Lua's compiler cannot be interrupted, and some texts take it a time that
// grows with the square of their length (many jumps to one label, long
// chains of "or"): no chunk longer than MAX_CHUNK_BYTES is compiled, the
// scene's own or one given to load. A run so stops within about one such
// call, one compile or one instruction of its limits.
class ScriptSandbox {
public:
    static constexpr int INSTRUCTION_BUDGET = 1000000;
    static constexpr std::chrono::milliseconds TIME_LIMIT{1000};
    static constexpr std::size_t MEMORY_LIMIT = 16u << 20;
    static constexpr double PATTERN_WORK_LIMIT = 2.0e7;
    // A call at the pattern limit takes a fifth of the budget.
    static constexpr double LIBRARY_STEPS_PER_INSTRUCTION = 100.0;
    // The worst text of this length compiles in a few tens of
    // milliseconds; a scene's script is a few hundred bytes.
    static constexpr std::size_t MAX_CHUNK_BYTES = 16u << 10;

    ScriptSandbox();
    ~ScriptSandbox();
    ScriptSandbox(const ScriptSandbox&) = delete;
    ScriptSandbox& operator=(const ScriptSandbox&) = delete;

    // Null when the state could not be made (reported).
    lua_State* GetState() const { return _state; }

    // Compiles the text as a chunk of that name and pushes it; false, with
    // the reason and nothing pushed, when it does not compile (Lua's
    // message), is longer than MAX_CHUNK_BYTES or breaks a limit of a run.
    bool Load(const std::string& text, const char* chunkName, std::string& message);
    // Calls the function below its arguments protected and within the
    // limits, its results dropped; the stack is left as it was below them.
    // False when it failed or was stopped. A stop is reported as what ran
    // followed by the reason: "<what> ran more than ... and was stopped".
    bool Call(int argumentCount, const std::string& what);
    // From now on no name beginning with "__" can be set through the
    // metatable of the value at the index: the binding library's classes
    // and objects, on which it would call a "__finalize" while collecting.
    void SealMetatableOf(int index);

    // Stops the current run for the reason given (the first reason of a run
    // is the one reported). A library function that refuses notes its
    // reason and returns Refuse, which raises the error.
    static void NoteStop(lua_State* L, const std::string& reason);
    static int Refuse(lua_State* L);
    // Charges a library function's work, in steps, to the current run and
    // looks at its time limit and the program's end; a run that is stopped,
    // by this or before, fails here (the error is raised).
    static void Charge(lua_State* L, double steps);

    // The bytes the state holds now.
    std::size_t GetBytesInUse() const { return _bytesInUse; }

private:
    using Clock = std::chrono::steady_clock;

    static ScriptSandbox& Of(lua_State* L);
    static void* Allocate(void* sandbox, void* block, std::size_t oldSize, std::size_t newSize);
    static void CountInstructions(lua_State* L, lua_Debug* debug);

    void OpenLibraries();
    // Loads and calls are runs: the limits count from here.
    void BeginRun();
    void EndRun();
    bool MayGrow(std::size_t growth);
    // Whether the run may spend that many more instructions; a run that
    // may not is stopped.
    bool MaySpend(double instructions);
    // The program's end every few milliseconds, and the time limit (a run
    // past its time while the program ends is stopped for the end); looked
    // at before the first instruction and each one after a tick, in each
    // guarded call and as the state grows.
    void CheckClock();
    void Stop(const std::string& reason, bool isError = true);
    void ReportStop(const std::string& what) const;

    ScriptTicker::Holder _ticker;
    lua_State* _state = nullptr;
    std::size_t _bytesInUse = 0;
    // The current run.
    bool _running = false;
    int _spentInstructions = 0;
    // Whether the next instruction looks at the limits whether or not the
    // ticker has ticked: the first of a run does, and every one of a sandbox
    // whose ticker could not start.
    bool _isClockDue = false;
    // The library's work charged so far, in instructions.
    double _chargedInstructions = 0.0;
    std::size_t _grownSinceClockCheck = 0;
    Clock::time_point _runStart;
    Clock::time_point _nextQuitCheck;
    std::string _stopReason;
    bool _stopIsError = true;
};
