// The frame loop's pace where the display does not set it: deadlines a
// period apart that a late frame does not push back, a fresh start after a
// long stall, and a driver that takes the vsync request trusted only while
// its presents really come a period apart.
#include "app/FramePacer.h"

#include <gtest/gtest.h>

namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

const Clock::time_point START = Clock::time_point() + std::chrono::hours(1);

TEST(FramePacerTest, DeadlinesFollowTheDisplaysRateWithoutDrift)
{
    struct Case {
        int rate;
        long long periodMicroseconds;
    };
    for (const Case& c : {Case{60, 16667}, Case{144, 6944}, Case{0, 16667}, Case{-5, 16667}, Case{100000, 16667}}) {
        FramePacer pacer(c.rate, false);
        ASSERT_TRUE(pacer.IsPacing()) << c.rate;
        EXPECT_NEAR(std::chrono::duration_cast<microseconds>(pacer.GetPeriod()).count(), c.periodMicroseconds, 1)
            << c.rate;
        // Each frame is presented a little after its deadline (the sleep
        // overshoots, the frame takes its time): the deadlines stay put.
        Clock::time_point due = pacer.After(START);
        EXPECT_EQ(due, START + pacer.GetPeriod()) << c.rate;
        for (int frame = 2; frame <= 600; ++frame) {
            due = pacer.After(due + microseconds(frame % 7 == 0 ? 4000 : 900));
        }
        EXPECT_EQ(due, START + pacer.GetPeriod() * 600) << c.rate;
    }
}

TEST(FramePacerTest, ALateFrameIsCaughtUpAndAStallStartsAfresh)
{
    FramePacer pacer(50, false);
    const Clock::duration period = milliseconds(20);
    Clock::time_point due = pacer.After(START);
    ASSERT_EQ(due, START + period);
    // Presented 15 ms after its start: the next deadline holds.
    EXPECT_EQ(pacer.After(START + period + milliseconds(15)), START + period * 2);
    // Presented past the next deadline: the next frame starts at once, the
    // one after that keeps the old rhythm.
    EXPECT_EQ(pacer.After(START + period * 2 + milliseconds(25)), START + period * 2 + milliseconds(25));
    EXPECT_EQ(pacer.After(START + period * 2 + milliseconds(26)), START + period * 4);
    // Stalled for a second: no burst of frames to catch up.
    const Clock::time_point stalled = START + std::chrono::seconds(2);
    EXPECT_EQ(pacer.After(stalled), stalled);
    EXPECT_EQ(pacer.After(stalled + milliseconds(2)), stalled + period);
}

TEST(FramePacerTest, AnAcceptedVsyncIsPacedOnlyWhenItsSwapReturnsAtOnce)
{
    // The swap waits: presents a period apart, some late; never paced.
    FramePacer waiting(60, true);
    Clock::time_point presented = START;
    for (int frame = 0; frame < 300; ++frame) {
        presented += microseconds(frame % 10 == 0 ? 33333 : 16667);
        EXPECT_EQ(waiting.After(presented), presented) << frame;
    }
    EXPECT_FALSE(waiting.IsPacing());

    // The swap returns at once: the loop runs free until enough presents
    // have shown it, then goes at the display's rate.
    FramePacer quick(60, true);
    presented = START;
    Clock::time_point due;
    std::size_t presents = 0;
    while (!quick.IsPacing() && presents < 1000) {
        presented += milliseconds(2);
        due = quick.After(presented);
        ++presents;
        if (!quick.IsPacing()) {
            EXPECT_EQ(due, presented) << presents;
        }
    }
    EXPECT_EQ(presents, FramePacer::MEASURED_PRESENTS + 1);
    EXPECT_EQ(due, presented + quick.GetPeriod());
    EXPECT_EQ(quick.After(due + milliseconds(2)), presented + quick.GetPeriod() * 2);
}

} // namespace
