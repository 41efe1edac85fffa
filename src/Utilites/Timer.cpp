/*
 * Frame timing built on SDL's performance counter, plus counters and clocks that tests can
 * replace. The one Timer registers itself in applicationTimer; TimePauser guards pause and resume
 * it through that pointer, and a shared static counts their nesting. GetElapsed stops the timer,
 * so each reading must be followed by Start, as TakeFrameTime does. TimeCounter and the calendar
 * helpers fall back to the system clock when no test clock is set.
 */
#include "Utilites/Timer.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Random.h"
#include "Utilites/HostServices.h"

#include <SDL.h>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

Timer* applicationTimer = nullptr;

// A function-local static is built on first use, so it does not depend on the order in which
// globals of different files are initialized.
std::function<int64_t()>& CounterSource()
{
    static std::function<int64_t()> source;
    return source;
}

int CountBits(const cpu_set_t& set) { return CPU_COUNT(&set); }

} // namespace

Timer::Timer(HardPointer<Variable<bool>> useSingleCore)
    : _useSingleCore(useSingleCore)
{
    Assert(useSingleCore != NULL);
    uint64_t frequency = SDL_GetPerformanceFrequency();
    Assert(frequency != 0);
    _isStarted = false;
    _isPaused = false;
    // A zero frequency leaves the tick length at 0, so every reading is 0 and GetElapsed takes its
    // fallback step.
    _secondsPerTick = frequency != 0 ? 1.0f / static_cast<float>(frequency) : 0.0f;
    ++CallCount();
    Assert(GetCallCount() == 1);
    if (applicationTimer == nullptr) {
        applicationTimer = this;
    }
    if (_useSingleCore != NULL && _useSingleCore->Get()) {
        if (SetSingleCoreAffinity()) {
            _useSingleCore->Set(false);
        }
    }
}

Timer::~Timer()
{
    if (applicationTimer == this) {
        applicationTimer = nullptr;
    }
}

void Timer::Start()
{
    Assert(!_isStarted);
    _start = QueryCounter();
    _isStarted = true;
    Assert(!_isPaused);
}

float Timer::GetElapsed()
{
    Assert(_isStarted);
    Assert(!_isPaused);
    float elapsed = static_cast<float>(QueryCounter() - _start) * _secondsPerTick;
    // Written as !(elapsed > 0) so that NaN, zero and negative readings all take the fallback.
    if (!(elapsed > 0.0f)) {
        bool alreadySingleCoreMode = SetSingleCoreAffinity();
        Assert(!alreadySingleCoreMode);
        elapsed = 0.001f;
    }
    _isStarted = false;
    return elapsed;
}

void Timer::Pause()
{
    Assert(_isStarted);
    Assert(!_isPaused);
    _pauseStart = QueryCounter();
    _isPaused = true;
}

void Timer::Resume()
{
    Assert(_isStarted);
    Assert(_isPaused);
    // Moving _start forward by the paused span removes that span. Started at 100, paused at 150
    // and resumed at 190, the start becomes 140, so a reading at 200 counts 60 ticks.
    _start += QueryCounter() - _pauseStart;
    _isPaused = false;
}

float Timer::TakeFrameTime(float timeScale)
{
    float elapsed = GetElapsed();
    Start();
    return elapsed * timeScale;
}

int& Timer::CallCount()
{
    static int count = 0;
    return count;
}

int Timer::GetCallCount() { return CallCount(); }

void Timer::ResetCallCountForTesting() { CallCount() = 0; }

Timer* Timer::GetApplicationTimer() { return applicationTimer; }

bool Timer::SetSingleCoreAffinity()
{
    cpu_set_t processMask;
    CPU_ZERO(&processMask);
    bool readProcessMask = ::sched_getaffinity(::getpid(), sizeof(processMask), &processMask) == 0;
    Assert(readProcessMask);
    int processCount = readProcessMask ? CountBits(processMask) : 0;
    Assert(processCount > 0);
    if (processCount <= 1) {
        return true;
    }

    // The processor is chosen at random so that several copies of the game
    // do not all crowd onto the first one.
    int chosen = Math::NextRandom() % processCount;
    int cpu = 0;
    for (; cpu < CPU_SETSIZE; ++cpu) {
        // chosen counts down over set bits only. With processors 0, 2 and 5 allowed and chosen 1,
        // the loop stops at cpu 2.
        if (CPU_ISSET(cpu, &processMask) && chosen-- == 0) {
            break;
        }
    }
    Assert(cpu < CPU_SETSIZE);
    if (cpu >= CPU_SETSIZE) {
        return false;
    }
    cpu_set_t threadMask;
    CPU_ZERO(&threadMask);
    CPU_SET(cpu, &threadMask);

    cpu_set_t oldThreadMask;
    CPU_ZERO(&oldThreadMask);
    bool readOldMask = ::pthread_getaffinity_np(::pthread_self(), sizeof(oldThreadMask), &oldThreadMask) == 0;
    Assert(readOldMask);
    bool pinned = ::pthread_setaffinity_np(::pthread_self(), sizeof(threadMask), &threadMask) == 0;
    Assert(pinned);
    // The result describes the thread's mask before the change: true only when it could be read
    // and held a single processor.
    return readOldMask && CountBits(oldThreadMask) == 1;
}

int64_t Timer::QueryCounter()
{
    if (CounterSource()) {
        return CounterSource()();
    }
    return static_cast<int64_t>(SDL_GetPerformanceCounter());
}

void Timer::SetCounterSourceForTesting(std::function<int64_t()> source) { CounterSource() = std::move(source); }

int TimePauser::_counter = 0;

TimePauser::TimePauser()
    : _loading(Core::IsLoading())
{
    Assert(_counter >= 0);
    // _loading is recorded here so that the destructor resumes exactly when this constructor
    // paused, even if the loading state has changed in between.
    if (_counter == 0 && !_loading && applicationTimer != nullptr) {
        applicationTimer->Pause();
    }
    ++_counter;
    Assert(_counter > 0);
}

TimePauser::~TimePauser()
{
    // These are the non-throwing assertions, because an exception leaving a destructor terminates
    // the program.
    AssertNoThrow(_loading == Core::IsLoading());
    AssertNoThrow(_counter > 0);
    --_counter;
    if (_counter == 0 && !_loading && applicationTimer != nullptr) {
        applicationTimer->Resume();
    }
    AssertNoThrow(_counter >= 0);
}

namespace {

int64_t UtcMillisecondsOfDay()
{
    using namespace std::chrono;
    int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // The remainder is the milliseconds since UTC midnight, 0 to 86399999.
    return now % (24 * 60 * 60 * 1000);
}

TimeCounter::Clock& CurrentClock()
{
    static TimeCounter::Clock clock;
    return clock;
}

int64_t Now() { return CurrentClock() ? CurrentClock()() : UtcMillisecondsOfDay(); }

} // namespace

TimeCounter::TimeCounter(const std::string& name)
    : _start(Now())
    , _name(name)
{
}

void TimeCounter::WriteToLog() const
{
    // Two decimals, rounded, without going through the C locale.
    int64_t hundredths = static_cast<int64_t>(ElapsedSeconds(_start, Now()) * 100.0 + 0.5);
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%lld.%02lld", static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
    HtmlLog::Instance().Write(_name + seconds, "Black");
}

double TimeCounter::ElapsedSeconds(int64_t startMilliseconds, int64_t nowMilliseconds)
{
    int64_t elapsed = nowMilliseconds - startMilliseconds;
    if (elapsed < 0) {
        // Crossing midnight: a start of 86399000 and a now of 1000 give -86398000; adding one day
        // gives 2000, so 2.0 seconds.
        elapsed += 24 * 60 * 60 * 1000;
    }
    return static_cast<double>(elapsed) / 1000.0;
}

void TimeCounter::SetClockForTesting(Clock clock) { CurrentClock() = std::move(clock); }

namespace utils {

std::tm GetLocalTime()
{
    std::time_t now = std::time(nullptr);
    std::tm result{};
    // localtime_r fills the caller's struct rather than a shared static one.
    localtime_r(&now, &result);
    return result;
}

namespace {

CalendarClock& CurrentCalendarClock()
{
    static CalendarClock clock;
    return clock;
}

} // namespace

std::tm GetCalendarTime() { return CurrentCalendarClock() ? CurrentCalendarClock()() : GetLocalTime(); }

void SetCalendarClockForTesting(CalendarClock clock) { CurrentCalendarClock() = std::move(clock); }

} // namespace utils
