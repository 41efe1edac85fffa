/*
 * Tests Timer, TimePauser and TimeCounter against hand-driven clocks. The fixture replaces the
 * performance counter with _now, which Advance moves by seconds converted at the real counter
 * frequency. It also resets the timer call count, so each test's first Timer counts as the only
 * one; TearDown restores the counter and the loading flag. Tests that change thread affinity run
 * in a forked child and report a failing step's number as the exit status.
 */
#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include "Utilites/Timer.h"
#include "Utilites/HostServices.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sched.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::ClearLog;
using testing_support::ReadLog;

namespace {

// A timer over a hand-driven counter: the tests move the clock in seconds.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearLog();
        Timer::ResetCallCountForTesting();
        _ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
        Timer::SetCounterSourceForTesting([this] { return _now; });
    }
    void TearDown() override
    {
        Timer::SetCounterSourceForTesting(nullptr);
        Core::SetLoading(false);
    }

    // Negative seconds move the clock backwards; the cast truncates to whole ticks.
    void Advance(double seconds) { _now += static_cast<int64_t>(seconds * _ticksPerSecond); }

    // The setting as the application hands it over; the test keeps a weak
    // view of it to see what the timer did.
    HardPointer<Variable<bool>> Setting(bool value)
    {
        // The returned hard pointer goes to the Timer. _setting, a weak pointer, lets a test read
        // what the timer wrote to it.
        HardPointer<Variable<bool>> setting(new SimpleVariable<bool>(value));
        _setting = setting;
        return setting;
    }

    int64_t _now = 1000;
    double _ticksPerSecond = 1.0;
    WeakPointer<Variable<bool>> _setting;
};

} // namespace

TEST_F(TimerTest, ElapsedTimeStopsTheTimer)
{
    Timer timer(Setting(false));
    timer.Start();
    Advance(0.25);
    EXPECT_NEAR(timer.GetElapsed(), 0.25f, 1e-4);
    EXPECT_FALSE(timer.IsStarted());
    EXPECT_EQ(ReadLog(), "");

    // The first GetElapsed stopped the timer, so this second call reports _isStarted.
    timer.GetElapsed();
    EXPECT_TRUE(checks::Logged("Assertion failed: _isStarted"));
}

TEST_F(TimerTest, PauseDoesNotCount)
{
    Timer timer(Setting(false));
    timer.Start();
    timer.Pause();
    Advance(2.0);
    timer.Resume();
    Advance(1.0);
    EXPECT_NEAR(timer.GetElapsed(), 1.0f, 1e-4);
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(TimerTest, WrongStatesAreReported)
{
    Timer timer(Setting(false));
    // Each misuse logs its check and goes on. GetElapsed while paused still stops the timer, so
    // the final Pause reports _isStarted.
    timer.Start();
    timer.Start();
    EXPECT_TRUE(checks::Logged("Assertion failed: !_isStarted"));
    ClearLog();
    timer.Resume();
    EXPECT_TRUE(checks::Logged("Assertion failed: _isPaused"));
    ClearLog();
    timer.Pause();
    Advance(0.1);
    timer.GetElapsed();
    EXPECT_TRUE(checks::Logged("Assertion failed: !_isPaused"));
    ClearLog();
    timer.Pause();
    EXPECT_TRUE(checks::Logged("Assertion failed: _isStarted"));
}

TEST_F(TimerTest, FrameTimeIsScaledAndLosesNothingBetweenFrames)
{
    Timer timer(Setting(false));
    timer.Start();
    Advance(0.1);
    // TakeFrameTime scales the time since the last take and keeps the timer running: 0.1 s × 2 =
    // 0.2, then only the next 0.05 s.
    EXPECT_NEAR(timer.TakeFrameTime(2.0f), 0.2f, 1e-4);
    EXPECT_TRUE(timer.IsStarted());
    Advance(0.05);
    EXPECT_NEAR(timer.TakeFrameTime(1.0f), 0.05f, 1e-4);
}

TEST_F(TimerTest, OnlyOneTimerMayBeBuilt)
{
    Timer first(Setting(false));
    EXPECT_EQ(Timer::GetApplicationTimer(), &first);
    EXPECT_EQ(ReadLog(), "");
    {
        Timer second(Setting(false));
        EXPECT_TRUE(checks::Logged("Assertion failed: GetCallCount() == 1"));
        EXPECT_EQ(Timer::GetApplicationTimer(), &first);
    }
    EXPECT_EQ(Timer::GetApplicationTimer(), &first);
}

// Only the outer pauser pauses and resumes. The 3 s spent inside both pausers are excluded,
// leaving 0.5 s.
TEST_F(TimerTest, NestedPausersPauseOnceAtTheOuterGuard)
{
    Timer timer(Setting(false));
    timer.Start();
    {
        TimePauser outer;
        EXPECT_TRUE(timer.IsPaused());
        Advance(1.0);
        {
            TimePauser inner;
            Advance(1.0);
        }
        EXPECT_TRUE(timer.IsPaused());
        Advance(1.0);
    }
    EXPECT_FALSE(timer.IsPaused());
    EXPECT_EQ(TimePauser::GetCounter(), 0);
    Advance(0.5);
    EXPECT_NEAR(timer.GetElapsed(), 0.5f, 1e-4);
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(TimerTest, PauserMadeWhileLoadingLeavesTheTimerRunning)
{
    Timer timer(Setting(false));
    timer.Start();
    Core::SetLoading(true);
    {
        TimePauser whileLoading;
        EXPECT_FALSE(timer.IsPaused());
        Advance(1.0);
    }
    EXPECT_NEAR(timer.GetElapsed(), 1.0f, 1e-4);
    EXPECT_EQ(ReadLog(), "");

    {
        // Loading ended while this pauser lived, so its destructor reports the change, and the
        // counter still returns to 0 without a pause.
        TimePauser outlivesLoading;
        Core::SetLoading(false);
    }
    EXPECT_TRUE(checks::Logged("Assertion failed: _loading == Core::IsLoading()"));
    EXPECT_FALSE(timer.IsPaused());
    EXPECT_EQ(TimePauser::GetCounter(), 0);
}

// Pinning changes the affinity of the calling thread, so these run in a child.
namespace {

// Forks and returns the child's exit status, or 100 if the child ended some other way. The child
// leaves through _exit, which skips its static destructors.
template <typename Body>
int RunInChild(Body body)
{
    pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

bool LimitToOneProcessor()
{
    cpu_set_t one;
    CPU_ZERO(&one);
    // Pins the calling thread to the processor it is running on.
    CPU_SET(sched_getcpu(), &one);
    return ::sched_setaffinity(0, sizeof(one), &one) == 0;
}

} // namespace

TEST_F(TimerTest, SingleCoreSettingOnOneProcessorIsCleared)
{
    // Each failing step returns its own code; 0 means the true setting was cleared without a
    // report.
    int result = RunInChild([this] {
        if (!LimitToOneProcessor()) return 10;
        Timer timer(Setting(true));
        if (_setting->Get()) return 11;
        return ReadLog().empty() ? 0 : 12;
    });
    EXPECT_EQ(result, 0);
}

TEST_F(TimerTest, CounterGoingBackwardsGivesAFixedStepAndPins)
{
    if (std::thread::hardware_concurrency() < 2) {
        GTEST_SKIP() << "needs two processors";
    }
    int result = RunInChild([this] {
        Timer timer(Setting(false));
        timer.Start();
        // A counter going backwards makes GetElapsed return the fixed step 0.001 and pins the
        // thread to one processor, without a report the first time.
        Advance(-0.5);
        if (timer.GetElapsed() != 0.001f) return 10;
        cpu_set_t mask;
        CPU_ZERO(&mask);
        ::sched_getaffinity(0, sizeof(mask), &mask);
        if (CPU_COUNT(&mask) != 1) return 11;
        if (!ReadLog().empty()) return 12;
        // A second non-positive reading on the pinned thread is reported.
        timer.Start();
        if (timer.GetElapsed() != 0.001f) return 13;
        return ReadLog().find("Assertion failed: !alreadySingleCoreMode") != std::string::npos ? 0 : 14;
    });
    EXPECT_EQ(result, 0);
}

TEST(TimeCounter, LogsNameAndSecondsAlsoAcrossMidnight)
{
    // Times are in milliseconds and wrap daily: from 86399000 to 1000 is 1000 ms up to the wrap
    // plus 1000 ms after it, 2 s. The counter logs its name and 1234 ms as 1.23 inside the log's
    // font markup.
    EXPECT_DOUBLE_EQ(TimeCounter::ElapsedSeconds(1000, 3500), 2.5);
    EXPECT_DOUBLE_EQ(TimeCounter::ElapsedSeconds(86399000, 1000), 2.0);

    int64_t now = 43200000;
    TimeCounter::SetClockForTesting([&now] { return now; });
    TimeCounter counter("load ");
    now += 1234;
    ClearLog();
    counter.WriteToLog();
    TimeCounter::SetClockForTesting(nullptr);
    EXPECT_NE(ReadLog().find("Color = Black Face = Verdana>load 1.23</Font>"), std::string::npos) << ReadLog();
}
