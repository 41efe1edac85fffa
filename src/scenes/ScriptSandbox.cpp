#include "scenes/ScriptSandbox.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "platform/Events.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Text only: Lua does not check precompiled chunks.
const char* const TEXT_CHUNKS = "t";
// How often a long run looks whether the program has been asked to end.
const std::chrono::milliseconds QUIT_CHECK_PERIOD{20};
// The state's growth between two looks at the clock: the library's heavy
// work (copies, concatenations, compiling) grows the state as it goes, so it
// meets the time limit even within one instruction or library call.
const std::size_t CLOCK_CHECK_BYTES = 1u << 20;
// string.rep makes this many copies at most: more copies of anything but
// the empty string could not fit in the state, and copies of that one would
// still take a turn of a loop each.
const double REPEAT_LIMIT = static_cast<double>(ScriptSandbox::MEMORY_LIMIT);

enum PatternFunction { FIND, MATCH, GMATCH, GSUB };

// Calls the wrapped function (the first upvalue) with the arguments as they
// stand; its results are the wrapper's.
int CallWrapped(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// A guarded call once the wrapped function has returned, also when it
// yielded and has been resumed: the values it gives back count as its work,
// and the run's limits are looked at again.
int FinishGuardedCall(lua_State* L)
{
    const int results = lua_gettop(L);
    ScriptSandbox::Charge(L, results);
    return results;
}

// As CallWrapped, with the work of the call (the steps given, and the
// values it is given and gives back) charged to the run, and the run's
// limits looked at before and after it. The call may yield (a continuation
// finishes it when resumed): coroutine.yield is guarded so.
int CallGuarded(lua_State* L, double steps)
{
    ScriptSandbox::Charge(L, steps + lua_gettop(L));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_callk(L, lua_gettop(L) - 1, LUA_MULTRET, 0, &FinishGuardedCall);
    return FinishGuardedCall(L);
}

// The length of the string at the index; other values (a number the library
// would turn into a string is short) count nothing.
double LengthOf(lua_State* L, int index)
{
    return lua_type(L, index) == LUA_TSTRING ? static_cast<double>(lua_rawlen(L, index)) : 0.0;
}

// Functions whose work grows with the number of values they are given or
// give back: math.max and min, string.byte and char, coroutine.resume and
// yield, and the functions coroutine.wrap makes.
int GuardedByValues(lua_State* L) { return CallGuarded(L, 0.0); }

// Functions that go through the string they are given first: tonumber,
// string.lower, upper and reverse.
int GuardedByLength(lua_State* L) { return CallGuarded(L, LengthOf(L, 1)); }

// string.sub (s [, i [, j]]): the characters it copies, counted as Lua
// counts them (negative positions from the end, clamped to the string).
int GuardedSub(lua_State* L)
{
    const double length = LengthOf(L, 1);
    auto position = [&](int index, double byDefault) {
        const double given = lua_isnoneornil(L, index) ? byDefault : lua_tonumber(L, index);
        return given >= 0.0 ? given : std::max(0.0, length + given + 1.0);
    };
    const double first = std::max(1.0, position(2, 1.0));
    const double last = std::min(length, position(3, -1.0));
    return CallGuarded(L, last >= first ? last - first + 1.0 : 0.0);
}

// string.format: the format and each string argument are gone through
// once.
int GuardedFormat(lua_State* L)
{
    double steps = 0.0;
    for (int i = 1, count = lua_gettop(L); i <= count; ++i) {
        steps += LengthOf(L, i);
    }
    return CallGuarded(L, steps);
}

// The stop of a chunk too long to compile.
int RefuseLongChunk(lua_State* L)
{
    ScriptSandbox::NoteStop(L, "asked to compile a chunk of more than " +
                                   Int::ToString(static_cast<int>(ScriptSandbox::MAX_CHUNK_BYTES)) + " bytes");
    return ScriptSandbox::Refuse(L);
}

// A piece of a chunk that load reads from a function is text it compiles;
// the second upvalue counts the chunk's bytes so far. The stop comes before
// the compiler has the piece that makes the chunk too long.
int ReadChargedPiece(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_call(L, 0, 1);
    // load takes a number as the text it reads as: weigh that text.
    if (lua_type(L, -1) == LUA_TNUMBER) {
        lua_tolstring(L, -1, nullptr);
    }
    const double length = LengthOf(L, -1) + lua_tonumber(L, lua_upvalueindex(2));
    if (length > static_cast<double>(ScriptSandbox::MAX_CHUNK_BYTES)) {
        return RefuseLongChunk(L);
    }
    lua_pushnumber(L, length);
    lua_replace(L, lua_upvalueindex(2));
    ScriptSandbox::Charge(L, LengthOf(L, -1));
    return 1;
}

// The base library's load (and loadstring, the same function), with the mode
// always text and the chunk at most MAX_CHUNK_BYTES long: load (chunk [,
// chunkname [, mode [, env]]]). Compiling goes through the text, even where
// it makes nothing (a comment).
int LoadText(lua_State* L)
{
    if (lua_gettop(L) < 3) {
        lua_settop(L, 3);
    }
    lua_pushstring(L, TEXT_CHUNKS);
    lua_replace(L, 3);
    if (lua_type(L, 1) == LUA_TFUNCTION) {
        lua_pushvalue(L, 1);
        lua_pushnumber(L, 0.0);
        lua_pushcclosure(L, &ReadChargedPiece, 2);
        lua_replace(L, 1);
    } else if (LengthOf(L, 1) > static_cast<double>(ScriptSandbox::MAX_CHUNK_BYTES)) {
        return RefuseLongChunk(L);
    }
    return CallGuarded(L, LengthOf(L, 1));
}

// coroutine.wrap: the function it makes resumes the coroutine, and is
// guarded as coroutine.resume is.
int WrapGuarded(lua_State* L)
{
    CallGuarded(L, 0.0);
    lua_settop(L, 1);
    lua_pushcclosure(L, &GuardedByValues, 1);
    return 1;
}

// Lua marks a table for finalization when its metatable has "__gc" as it is
// set (a "__gc" added later is never called): refusing such metatables
// leaves the collector nothing of the script's to run.
int SetMetatableWithoutFinalizer(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        lua_rawget(L, 2);
        const bool finalizer = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (finalizer) {
            ScriptSandbox::NoteStop(L, "set a finalizer ('__gc')");
            return ScriptSandbox::Refuse(L);
        }
    }
    return CallWrapped(L);
}

// A scene has no console.
int PrintNothing(lua_State*) { return 0; }

// The end of the single character class at i: "%x", a set "[...]" (its
// first character taken as it is, even "]") or one character; the
// pattern's end for a set left open, which Lua reports.
std::size_t ClassEnd(const char* pattern, std::size_t length, std::size_t i)
{
    const char first = pattern[i++];
    if (first == '%') {
        return std::min(i + 1, length);
    }
    if (first != '[') {
        return i;
    }
    if (i < length && pattern[i] == '^') {
        ++i;
    }
    for (;;) {
        if (i >= length) {
            return length;
        }
        if (pattern[i++] == '%' && i < length) {
            ++i;
        }
        if (i < length && pattern[i] == ']') {
            return i + 1;
        }
    }
}

// An upper bound of the steps Lua's matcher can take for the pattern over a
// subject of that length, read item by item as the matcher reads them.
// Every item is tried once for each way the items before it matched: a
// repeated item ('*', '+', '-') may take any length of the rest of the
// subject, an optional one ('?') two ways; a set costs its length at each
// character tried; a balance ("%b") or a back-reference scans the subject.
// Without an anchor the match is tried at every position.
double PatternWorkBound(const char* pattern, std::size_t length, std::size_t subjectLength, bool anchorable)
{
    const double positions = static_cast<double>(subjectLength) + 1.0;
    std::size_t i = 0;
    bool anchored = false;
    if (anchorable && length > 0 && pattern[0] == '^') {
        anchored = true;
        i = 1;
    }
    double work = 0.0;
    double ways = 1.0;
    auto item = [&](double cost, double branches) {
        work += ways * cost;
        ways *= branches;
    };
    while (i < length) {
        const char c = pattern[i];
        if (c == '(' || c == ')' || (c == '$' && i + 1 == length)) {
            item(1.0, 1.0);
            ++i;
            continue;
        }
        if (c == '%' && i + 1 < length) {
            const char kind = pattern[i + 1];
            if (kind == 'b' || std::isdigit(static_cast<unsigned char>(kind))) {
                item(positions, 1.0);
                i = std::min(i + (kind == 'b' ? 4 : 2), length);
                continue;
            }
            if (kind == 'f') {
                const std::size_t end = i + 2 < length ? ClassEnd(pattern, length, i + 2) : length;
                item(static_cast<double>(end - i), 1.0);
                i = end;
                continue;
            }
        }
        const std::size_t end = ClassEnd(pattern, length, i);
        const double tried = static_cast<double>(end - i);
        const char quantifier = end < length ? pattern[end] : '\0';
        if (quantifier == '?') {
            item(tried, 2.0);
            i = end + 1;
        } else if (quantifier == '*' || quantifier == '+' || quantifier == '-') {
            item(positions * tried, positions);
            i = end + 1;
        } else {
            item(tried, 1.0);
            i = end;
        }
    }
    work += ways;
    return (anchored ? 1.0 : positions) * work;
}

std::string DescribePatternRefusal(std::size_t patternLength, std::size_t subjectLength)
{
    auto size = [](std::size_t bytes) {
        return Int::ToString(static_cast<int>(std::min<std::size_t>(bytes, INT_MAX)));
    };
    return "asked for a pattern match that could take more than " +
           Int::ToString(static_cast<int>(ScriptSandbox::PATTERN_WORK_LIMIT)) + " steps (a pattern of " +
           size(patternLength) + " bytes over " + size(subjectLength) + " bytes)";
}

// gsub (s, pattern, repl [, n]) goes through a replacement string at every
// match, even where it adds nothing (a capture that is empty): at most n
// matches, and one at each position of the subject.
double ReplacementWork(lua_State* L, std::size_t subjectLength)
{
    double matches = static_cast<double>(subjectLength) + 1.0;
    if (lua_type(L, 4) == LUA_TNUMBER) {
        matches = std::min(matches, std::max(0.0, lua_tonumber(L, 4)));
    }
    return matches * LengthOf(L, 3);
}

// find, match, gmatch and gsub (the kind is the second upvalue): Lua's
// matcher cannot be interrupted, so a match whose worst case is beyond the
// limit is refused before it starts, and the worst case is charged. gmatch's
// iterator matches once a call, all its calls within the bound checked and
// charged here.
int GuardedPatternFunction(lua_State* L)
{
    const lua_Integer function = lua_tointeger(L, lua_upvalueindex(2));
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    luaL_checklstring(L, 1, &subjectLength);
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    const bool plain = function == FIND && lua_toboolean(L, 4);
    const double work = plain ? (static_cast<double>(subjectLength) + 1.0) * (static_cast<double>(patternLength) + 1.0)
                              : PatternWorkBound(pattern, patternLength, subjectLength, function != GMATCH);
    if (work > ScriptSandbox::PATTERN_WORK_LIMIT) {
        ScriptSandbox::NoteStop(L, DescribePatternRefusal(patternLength, subjectLength));
        return ScriptSandbox::Refuse(L);
    }
    return CallGuarded(L, function == GSUB ? work + ReplacementWork(L, subjectLength) : work);
}

// string.rep (s, n [, sep]): each copy takes a turn, even of nothing, and
// each byte of the result is written.
int GuardedRepeat(lua_State* L)
{
    const double asked = lua_tonumber(L, 2);
    if (asked > REPEAT_LIMIT) {
        ScriptSandbox::NoteStop(L, "asked string.rep for more than " + Int::ToString(static_cast<int>(REPEAT_LIMIT)) +
                                       " copies");
        return ScriptSandbox::Refuse(L);
    }
    // Not a number (NaN) makes no copies.
    const double copies = asked > 0.0 ? std::floor(asked) : 0.0;
    const double separators = std::max(0.0, copies - 1.0);
    return CallGuarded(L, copies + copies * LengthOf(L, 1) + separators * LengthOf(L, 3));
}

// A binding's __newindex that keeps names of the "__" kind out.
int SealedNewIndex(lua_State* L)
{
    std::size_t length = 0;
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &length) : nullptr;
    if (key != nullptr && length >= 2 && key[0] == '_' && key[1] == '_') {
        ScriptSandbox::NoteStop(L, "set '" + std::string(key, std::min<std::size_t>(length, 40)) +
                                       "' on an object of the game");
        return ScriptSandbox::Refuse(L);
    }
    return CallWrapped(L);
}

int LogPanic(lua_State* L)
{
    const char* text = lua_tostring(L, -1);
    LogError(std::string("Unprotected scene script error: ") + (text ? text : "(no message)"));
    return 0;
}

void OpenLibrary(lua_State* L, const char* name, lua_CFunction open)
{
    luaL_requiref(L, name, open, 1);
    lua_pop(L, 1);
}

// Puts the wrapper in the table's field in place of the function there, which
// it keeps as its first upvalue; a kind of wrapper, when given, is the
// second. A field that is not there stays so.
void Wrap(lua_State* L, int table, const char* name, lua_CFunction wrapper, int kind = -1)
{
    lua_getfield(L, table, name);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    int upvalues = 1;
    if (kind >= 0) {
        lua_pushinteger(L, kind);
        ++upvalues;
    }
    lua_pushcclosure(L, wrapper, upvalues);
    lua_setfield(L, table, name);
}

} // namespace

ScriptSandbox::ScriptSandbox()
{
    // Made here, not in the initialiser list: the allocator counts into the
    // members as the state is made.
    _state = lua_newstate(&ScriptSandbox::Allocate, this);
    if (_state == nullptr) {
        ReportError("Cannot create a scene's script state: out of memory");
        return;
    }
    lua_atpanic(_state, &LogPanic);
    OpenLibraries();
}

ScriptSandbox::~ScriptSandbox()
{
    if (_state != nullptr) {
        lua_close(_state);
    }
}

void ScriptSandbox::OpenLibraries()
{
    lua_State* L = _state;
    OpenLibrary(L, "_G", luaopen_base);
    OpenLibrary(L, LUA_COLIBNAME, luaopen_coroutine);
    OpenLibrary(L, LUA_STRLIBNAME, luaopen_string);
    OpenLibrary(L, LUA_MATHLIBNAME, luaopen_math);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    const int globals = lua_gettop(L);
    for (const char* name : {"dofile", "loadfile", "collectgarbage"}) {
        lua_pushnil(L);
        lua_setfield(L, globals, name);
    }
    lua_pushcfunction(L, &PrintNothing);
    lua_setfield(L, globals, "print");
    Wrap(L, globals, "load", &LoadText);
    Wrap(L, globals, "loadstring", &LoadText);
    Wrap(L, globals, "setmetatable", &SetMetatableWithoutFinalizer);
    Wrap(L, globals, "tonumber", &GuardedByLength);
    // The string table is also the strings' metatable's __index: a method
    // call on a string reaches the same guarded functions.
    lua_getfield(L, globals, LUA_STRLIBNAME);
    const int strings = lua_gettop(L);
    Wrap(L, strings, "find", &GuardedPatternFunction, FIND);
    Wrap(L, strings, "match", &GuardedPatternFunction, MATCH);
    Wrap(L, strings, "gmatch", &GuardedPatternFunction, GMATCH);
    Wrap(L, strings, "gsub", &GuardedPatternFunction, GSUB);
    Wrap(L, strings, "rep", &GuardedRepeat);
    Wrap(L, strings, "sub", &GuardedSub);
    Wrap(L, strings, "format", &GuardedFormat);
    for (const char* name : {"lower", "upper", "reverse"}) {
        Wrap(L, strings, name, &GuardedByLength);
    }
    for (const char* name : {"byte", "char"}) {
        Wrap(L, strings, name, &GuardedByValues);
    }
    lua_getfield(L, globals, LUA_COLIBNAME);
    const int coroutines = lua_gettop(L);
    Wrap(L, coroutines, "resume", &GuardedByValues);
    Wrap(L, coroutines, "yield", &GuardedByValues);
    Wrap(L, coroutines, "wrap", &WrapGuarded);
    lua_getfield(L, globals, LUA_MATHLIBNAME);
    const int maths = lua_gettop(L);
    Wrap(L, maths, "max", &GuardedByValues);
    Wrap(L, maths, "min", &GuardedByValues);
    lua_pop(L, 4);
}

bool ScriptSandbox::Load(const std::string& text, const char* chunkName, std::string& message)
{
    if (text.size() > MAX_CHUNK_BYTES) {
        message = "it is longer than " + Int::ToString(static_cast<int>(MAX_CHUNK_BYTES)) + " bytes";
        return false;
    }
    lua_State* L = _state;
    // Compiling is held to the limits of a run, which it meets as the
    // state grows.
    BeginRun();
    const int status = luaL_loadbufferx(L, text.data(), text.size(), chunkName, TEXT_CHUNKS);
    EndRun();
    if (status == LUA_OK) {
        return true;
    }
    // A limit makes the compiler fail for want of memory: the limit is the
    // cause.
    const char* error = lua_tostring(L, -1);
    message = !_stopReason.empty() ? _stopReason : error != nullptr ? error : "(no message)";
    lua_pop(L, 1);
    return false;
}

bool ScriptSandbox::Call(int argumentCount, const std::string& what)
{
    lua_State* L = _state;
    BeginRun();
    // Before every instruction (the coroutines made in the run take the
    // hook): one instruction can take long, as Lua compares two strings
    // piece by piece between their zero bytes, so the clock and the
    // program's end are looked at before the first one after each tick.
    lua_sethook(L, &ScriptSandbox::CountInstructions, LUA_MASKCOUNT, 1);
    const int status = lua_pcall(L, argumentCount, 0, 0);
    lua_sethook(L, nullptr, 0, 0);
    EndRun();
    if (status != LUA_OK) {
        lua_pop(L, 1);
    }
    if (!_stopReason.empty()) {
        ReportStop(what);
        return false;
    }
    return status == LUA_OK;
}

void ScriptSandbox::SealMetatableOf(int index)
{
    lua_State* L = _state;
    if (!lua_getmetatable(L, index)) {
        return;
    }
    const int metatable = lua_gettop(L);
    Wrap(L, metatable, "__newindex", &SealedNewIndex);
    lua_pop(L, 1);
}

void ScriptSandbox::NoteStop(lua_State* L, const std::string& reason) { Of(L).Stop(reason); }

void ScriptSandbox::Charge(lua_State* L, double steps)
{
    ScriptSandbox& self = Of(L);
    if (!self._running) {
        return;
    }
    if (self._stopReason.empty() && self.MaySpend(steps / LIBRARY_STEPS_PER_INSTRUCTION)) {
        self._chargedInstructions += steps / LIBRARY_STEPS_PER_INSTRUCTION;
        self.CheckClock();
    }
    if (!self._stopReason.empty()) {
        Refuse(L);
    }
}

int ScriptSandbox::Refuse(lua_State* L)
{
    // Every coroutine of the run fails at its next instruction from now on.
    return luaL_error(L, "%s", Of(L)._stopReason.c_str());
}

ScriptSandbox& ScriptSandbox::Of(lua_State* L)
{
    void* sandbox = nullptr;
    lua_getallocf(L, &sandbox);
    return *static_cast<ScriptSandbox*>(sandbox);
}

void* ScriptSandbox::Allocate(void* sandbox, void* block, std::size_t oldSize, std::size_t newSize)
{
    ScriptSandbox& self = *static_cast<ScriptSandbox*>(sandbox);
    // Without a block the old size tells the kind of object made.
    const std::size_t held = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        self._bytesInUse -= held;
        return nullptr;
    }
    // Outside a run only the program allocates; shrinking never fails.
    if (newSize > held && self._running && !self.MayGrow(newSize - held)) {
        return nullptr;
    }
    void* moved = std::realloc(block, newSize);
    if (moved != nullptr) {
        self._bytesInUse = self._bytesInUse - held + newSize;
    }
    return moved;
}

// The hook of every coroutine of the state (a new one takes its creator's).
void ScriptSandbox::CountInstructions(lua_State* L, lua_Debug*)
{
    ScriptSandbox& self = Of(L);
    if (!self._running) {
        return;
    }
    if (self._stopReason.empty()) {
        ++self._spentInstructions;
        if (self.MaySpend(0.0) && (self._isClockDue || ScriptTicker::TakeTick())) {
            self._isClockDue = !self._ticker.IsTicked();
            self.CheckClock();
        }
    }
    if (!self._stopReason.empty()) {
        Refuse(L);
    }
}

void ScriptSandbox::BeginRun()
{
    AssertNoThrow(!_running);
    _running = true;
    _spentInstructions = 0;
    _isClockDue = true;
    _chargedInstructions = 0.0;
    _grownSinceClockCheck = 0;
    _runStart = Clock::now();
    _nextQuitCheck = _runStart;
    _stopReason.clear();
    _stopIsError = true;
    _ticker.BeginRun();
}

void ScriptSandbox::EndRun()
{
    _running = false;
    _ticker.EndRun();
}

bool ScriptSandbox::MayGrow(std::size_t growth)
{
    if (_stopReason.empty()) {
        _grownSinceClockCheck += growth;
        if (_grownSinceClockCheck >= CLOCK_CHECK_BYTES) {
            _grownSinceClockCheck = 0;
            CheckClock();
        }
    }
    if (_stopReason.empty() && _bytesInUse + growth > MEMORY_LIMIT) {
        Stop("used more than " + Int::ToString(static_cast<int>(MEMORY_LIMIT)) + " bytes");
    }
    // A stopped run gets nothing more: its levels fail the sooner.
    return _stopReason.empty();
}

bool ScriptSandbox::MaySpend(double instructions)
{
    if (_spentInstructions + _chargedInstructions + instructions > INSTRUCTION_BUDGET) {
        Stop("ran more than " + Int::ToString(INSTRUCTION_BUDGET) + " Lua instructions");
        return false;
    }
    return true;
}

void ScriptSandbox::CheckClock()
{
    const Clock::time_point now = Clock::now();
    const bool isLate = now - _runStart > TIME_LIMIT;
    // The end first: a run stopped while the program ends is that, whatever
    // the clock says.
    if (isLate || now >= _nextQuitCheck) {
        _nextQuitCheck = now + QUIT_CHECK_PERIOD;
        if (platform::IsQuitPending()) {
            Stop("went on while the program was ending", false);
            return;
        }
    }
    if (isLate) {
        Stop("ran longer than " + Int::ToString(static_cast<int>(TIME_LIMIT.count())) + " ms");
    }
}

void ScriptSandbox::Stop(const std::string& reason, bool isError)
{
    if (_stopReason.empty()) {
        _stopReason = reason;
        _stopIsError = isError;
    }
}

void ScriptSandbox::ReportStop(const std::string& what) const
{
    const std::string text = what + " " + _stopReason + " and was stopped";
    if (_stopIsError) {
        ReportError(text);
    } else {
        WriteToLog(text);
    }
}
