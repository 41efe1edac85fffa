/*
 * Drives Progress with fixed steps through its timeline: a wait of the delay (second argument), a
 * linear climb over the length (first argument), and one step that reports the finish.
 */
#include "Utilites/Progress.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Progress, WaitsRunsAndFinishesOnce)
{
    Progress progress(2.0f, 1.0f);
    // Time goes 0.5, 1.0, 1.5 and so on; 1.5 gives (1.5 - 1.0) / 2.0 = 0.25. Reaching 1.0 at time
    // 3.0 still returns false: true comes on the next step and never again.
    const std::vector<float> expected = {0.0f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (float p : expected) {
        EXPECT_FALSE(progress.Update(0.5f));
        EXPECT_EQ(progress.GetProgress(), p);
    }
    EXPECT_TRUE(progress.Update(0.5f));
    EXPECT_EQ(progress.GetProgress(), 1.0f);
    EXPECT_TRUE(progress.IsFinished());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(progress.Update(0.5f));
        EXPECT_EQ(progress.GetProgress(), 1.0f);
    }
}

TEST(Progress, DelayIsNoticedOnceOnTheStepThatReachesIt)
{
    Progress progress(2.0f, 1.0f);
    std::vector<bool> notices;
    bool finished = false;
    while (!finished) {
        // notice is set true before each call, so every false entry was written by the call.
        bool notice = true;
        finished = progress.UpdateWithDelayNotice(0.5f, notice);
        notices.push_back(notice);
    }
    EXPECT_EQ(notices, (std::vector<bool>{false, true, false, false, false, false, false}));
}

TEST(Progress, ZeroLengthEndsOnTheFirstStepPastTheDelay)
{
    Progress progress(0.0f, 0.5f);
    EXPECT_FALSE(progress.Update(0.5f));
    EXPECT_EQ(progress.GetProgress(), 0.0f);
    EXPECT_TRUE(progress.Update(0.1f));
    EXPECT_EQ(progress.GetProgress(), 1.0f);

    // Float sums that miss the end by a rounding still give exactly 1.
    Progress odd(0.2f, 0.1f);
    EXPECT_TRUE(odd.Update(1.0f));
    EXPECT_EQ(odd.GetProgress(), 1.0f);
}
