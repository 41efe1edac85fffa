// The rolling score display and the per-player speed of the level timer.
#include "gamefield/ScoreCounter.h"
#include "gamefield/TimeMultiplier.h"

#include "TestEnvironment.h"

#include "Utilites/HostServices.h"
#include "storage/PermanentStorage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ScoreCounterTest, RollsToTheNewTotalOverOneSecond)
{
    // Update returns true while the shown score is still rolling. 0.25 s of a 100-point add shows
    // 25, and 0.75 s more reaches 100.
    ScoreCounter counter;
    counter.Add(100);
    EXPECT_TRUE(counter.Update(0.25f));
    EXPECT_EQ(counter.GetScore(), 25);
    EXPECT_TRUE(counter.Update(0.75f));
    EXPECT_EQ(counter.GetScore(), 100);
    EXPECT_FALSE(counter.Update(0.1f));
    EXPECT_EQ(counter.GetRealScore(), 100);
    EXPECT_EQ(counter.GetLastAdded(), 100);
    // The new roll starts from the shown 100, so half a second of a 50-point add shows 125.
    counter.Add(50);
    counter.Update(0.5f);
    EXPECT_EQ(counter.GetScore(), 125) << "from where it stood";
    counter.Reset();
    EXPECT_EQ(counter.GetScore(), 0);
    EXPECT_FALSE(counter.Update(0.1f));
}

class TimeMultiplierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a new data folder whose storage names an active player, so the local
        // values here belong to that player.
        _folder = testing_support::MakeTempFolder("TimeMultiplier");
        Core::SetDataFolder(_folder);
        testing_support::WriteFile(_folder + "Storage.xml", "<Storage><Globals/><ActivePlayer name=\"Tester\"/></Storage>");
        PermanentStorage::Load();
    }
    void TearDown() override
    {
        PermanentStorage::Shutdown();
        Core::SetDataFolder(testing_support::DataFolder());
    }

    std::string _folder;
};

// Level and stored value before Adjust, the progress passed to it, and the expected value and
// factor after it.
struct AdjustCase {
    int level;
    float before;
    float progress;
    float after;
    float factor;
};

TEST_F(TimeMultiplierTest, ChangesByTheShareOfTimeLeftAndTheLevel)
{
    // The factors fit 0.9 raised to the value's whole part, taken toward zero. A value of 1.2
    // gives 0.9, -0.3 gives 1, -1 gives 1/0.9 and 7 gives 0.9 to the seventh.
    const AdjustCase cases[] = {
        {5, 0.0f, 0.4f, -1.0f, 1.0f / 0.9f},
        {25, 0.9f, 0.6f, 1.2f, 0.9f},
        {25, 0.05f, 0.08f, -0.05f, 1.0f},
        {25, 0.0f, 0.506f, 0.3f, 1.0f},
        {25, 0.0f, 0.45f, 0.1f, 1.0f},
        {25, 0.0f, 0.2f, 0.0f, 1.0f},
        {12, 0.0f, 0.03f, -0.3f, 1.0f},
        {12, 0.0f, 0.0f, -1.0f, 1.0f / 0.9f},
        {21, 6.9f, 1.0f, 7.0f, std::pow(0.9f, 7.0f)},
    };
    for (const AdjustCase& c : cases) {
        PermanentStorage::SetLocalInt("LevelNumber", c.level);
        PermanentStorage::SetLocalFloat("Time Multiplier", c.before);
        TimeMultiplier multiplier;
        multiplier.Adjust(c.progress);
        EXPECT_NEAR(multiplier.GetValue(), c.after, 1e-5f) << c.level << " " << c.progress;
        EXPECT_NEAR(multiplier.GetFactor(), c.factor, 1e-5f) << c.level << " " << c.progress;
        EXPECT_NEAR(PermanentStorage::GetLocalFloat("Time Multiplier"), c.after, 1e-5f);
    }
}

TEST_F(TimeMultiplierTest, ANewPlayerStartsAtOneAndEightEarlyWinsStopAtTheLimit)
{
    TimeMultiplier multiplier;
    // With nothing stored, the value is 0 and the factor is 1.
    EXPECT_EQ(multiplier.GetValue(), 0.0f);
    EXPECT_EQ(multiplier.GetFactor(), 1.0f);
    PermanentStorage::SetLocalInt("LevelNumber", 3);
    // At level 3, an adjust with 0.9 lowers the value by 1, as 0.4 did at level 5. Eight calls
    // stop at -7, so the eighth changes nothing.
    for (int win = 0; win < 8; ++win) {
        multiplier.Adjust(0.9f);
    }
    EXPECT_EQ(multiplier.GetValue(), -7.0f);
    EXPECT_NEAR(multiplier.GetFactor(), 1.0f / std::pow(0.9f, 7.0f), 1e-4f);
    EXPECT_EQ(PermanentStorage::GetLocalFloat("Time Multiplier"), -7.0f) << "kept for the player";
}

} // namespace
