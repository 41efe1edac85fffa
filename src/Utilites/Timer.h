#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Variable.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

// Frame time. One high-resolution timer belongs to the application: it reads
// the elapsed time once per frame and restarts the timer at once. Long
// operations inside a frame hold a TimePauser so that their duration does not
// reach the next frame's time step. When a reading is not positive the main
// thread is pinned to a single processor and a small fixed step is used.
class Timer {
public:
    // The "useSingleCore" setting asks for pinning from the start; it is
    // cleared when the thread turns out to be on one processor already.
    explicit Timer(HardPointer<Variable<bool>> useSingleCore);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void Start();
    // Seconds since Start, pauses excluded. Stops the timer: the caller starts
    // it again.
    float GetElapsed();
    void Pause();
    void Resume();

    // One frame's time step: the elapsed time times the time scale, with the
    // timer restarted at once so that no time is lost between frames.
    float TakeFrameTime(float timeScale);

    bool IsStarted() const { return _isStarted; }
    bool IsPaused() const { return _isPaused; }

    // How many timers have been built; exactly one may ever be.
    static int GetCallCount();

    // The timer that TimePauser pauses: the one timer of the application, or
    // null while none exists.
    static Timer* GetApplicationTimer();

    // Pins the calling thread to one processor of the process; answers true
    // when the thread was already on a single processor (nothing changed).
    static bool SetSingleCoreAffinity();

    static int64_t QueryCounter();

    // Tests replace the counter to make it stand still or go backwards; an
    // empty function restores the performance counter.
    static void SetCounterSourceForTesting(std::function<int64_t()> source);
    // Tests build a timer each: they forget the earlier ones.
    static void ResetCallCountForTesting();

private:
    static int& CallCount();

    int64_t _start = 0;
    int64_t _pauseStart = 0;
    float _secondsPerTick = 0.0f;
    bool _isStarted = false;
    bool _isPaused = false;
    HardPointer<Variable<bool>> _useSingleCore;
};

// Scope guard that pauses the application's timer. Only the outermost guard
// pauses and only its release resumes; guards made while the application is
// loading (the load screen measures its own steps) touch the timer not at all,
// and neither do guards nested inside them.
class TimePauser {
public:
    TimePauser();
    ~TimePauser();
    TimePauser(const TimePauser&) = delete;
    TimePauser& operator=(const TimePauser&) = delete;

    static int GetCounter() { return _counter; }

private:
    bool _loading;
    static int _counter;
};

// A stopwatch for scripts: logs its name followed by the seconds elapsed since
// it was made, with two decimals.
class TimeCounter {
public:
    // Milliseconds since midnight, UTC.
    using Clock = std::function<int64_t()>;

    explicit TimeCounter(const std::string& name);
    void WriteToLog() const;

    // The elapsed seconds from the time of day at the start to the time of
    // day now; a measurement that crosses midnight wraps around.
    static double ElapsedSeconds(int64_t startMilliseconds, int64_t nowMilliseconds);

    static void SetClockForTesting(Clock clock);

private:
    int64_t _start;
    std::string _name;
};

namespace utils {

// The computer's local date and time now.
std::tm GetLocalTime();

// Today as the calendar features (the holidays) see it: the local time,
// unless a test has set a clock of its own; an empty clock gives the local
// time back.
using CalendarClock = std::function<std::tm()>;
std::tm GetCalendarTime();
void SetCalendarClockForTesting(CalendarClock clock);

} // namespace utils
