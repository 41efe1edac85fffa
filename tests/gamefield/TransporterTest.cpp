// The mover of the pieces: each mode's path, its end, its second value and
// its angle.
#include "gamefield/Transporter.h"

#include <gtest/gtest.h>

namespace {

// The gravity is static and one test sets 600, so each test starts again from 1200.
class TransporterTest : public ::testing::Test {
protected:
    void SetUp() override { Transporter::SetGravity(1200.0f); }
};

// Going by the tests' own use, the arguments are the start x and y, the end x and y, two values,
// the duration, the mode, the speeds in x and y, and the angle.
TEST_F(TransporterTest, AFallNeverPassesItsEndAndFinishesTheFrameItLands)
{
    Transporter fall(1.0f, 77.0f, 1.0f, 39.0f, 1.0f, 1.0f, 1.0f, Transporter::FALL, 0.0f, 250.0f, 0.0f);
    int frames = 0;
    // Each frame of 1/60 s adds 20 units a second to the speed before the move. The fall from 250
    // therefore moves 4.5, 4.83, ... 6.5 units a frame; six frames cover 32 units, and the seventh
    // passes 38 and is clamped to 39.
    while (!fall.IsFinished()) {
        fall.Update(1.0f / 60.0f);
        EXPECT_GE(fall.GetY(), 39.0f);
        // Bounds the loop so that a fall that never finishes fails instead of hanging.
        ASSERT_LT(++frames, 600);
    }
    EXPECT_EQ(fall.GetY(), 39.0f);
    EXPECT_GT(fall.GetSpeedY(), 250.0f) << "gravity sped it up";
    // 38 units from 250 units a second, 20 more each frame: 4.5 + 4.83 + ... + 6.5.
    EXPECT_EQ(frames, 7);
}

TEST_F(TransporterTest, OneLongFrameLandsAFallExactlyOnItsEnd)
{
    Transporter fall(0.0f, 38.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, Transporter::FALL, 0.0f, 250.0f, 0.0f);
    // A 2 s frame would carry the piece far past 0, but it is clamped to the end and finished in
    // the same frame.
    fall.Update(2.0f);
    EXPECT_TRUE(fall.IsFinished());
    EXPECT_EQ(fall.GetY(), 0.0f);
}

TEST_F(TransporterTest, TheGravityOfTheTuningAppliesToEveryFall)
{
    Transporter::SetGravity(600.0f);
    // From rest, 0.5 s at a gravity of 600 gives 600 × 0.5 = 300 units a second.
    Transporter fall(0.0f, 1000.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, Transporter::FALL, 0.0f, 0.0f, 0.0f);
    fall.Update(0.5f);
    EXPECT_FLOAT_EQ(fall.GetSpeedY(), 300.0f);
}

TEST_F(TransporterTest, ADiagonalFallMovesAt45DegreesTowardsItsEnd)
{
    Transporter left(76.0f, 38.0f, 38.0f, 0.0f, 1.0f, 1.0f, 1.0f, Transporter::DIAGONAL_FALL, 5.0f, 250.0f, 0.0f);
    // The end lies to the left (38 < 76), so the given speed of 5 is replaced by the direction -1.
    EXPECT_EQ(left.GetSpeedX(), -1.0f) << "the speed becomes the direction";
    left.Update(0.02f);
    // After the step, the distance travelled in x equals the distance travelled in y, which is the
    // 45-degree path.
    EXPECT_FLOAT_EQ(76.0f - left.GetX(), 38.0f - left.GetY());
    Transporter straight(5.0f, 38.0f, 5.0f, 0.0f, 1.0f, 1.0f, 1.0f, Transporter::DIAGONAL_FALL, 0.0f, 250.0f, 0.0f);
    // With equal start and end x, the direction defaults to +1.
    EXPECT_EQ(straight.GetSpeedX(), 1.0f) << "no horizontal change moves to the right";
}

TEST_F(TransporterTest, TimedModesFollowTheirShareOfTheDuration)
{
    Transporter linear(0.0f, 0.0f, 100.0f, 50.0f, 1.0f, 1.0f, 2.0f, Transporter::LINEAR, 0.0f, 0.0f, 0.0f);
    // A quarter of the 2 s duration gives a quarter of the way: 25 of 100 and 12.5 of 50.
    linear.Update(0.5f);
    EXPECT_FLOAT_EQ(linear.GetX(), 25.0f);
    EXPECT_FLOAT_EQ(linear.GetY(), 12.5f);
    Transporter eased(0.0f, 0.0f, 100.0f, 0.0f, 1.0f, 1.0f, 2.0f, Transporter::EASED, 0.0f, 0.0f, 0.0f);
    eased.Update(0.5f);
    // At a quarter of the duration the eased x is 100 × (1 - cos(π/4)) / 2 ≈ 14.64, and at half of
    // it 50.
    EXPECT_NEAR(eased.GetX(), 14.6447f, 1e-3f) << "slow at the start";
    eased.Update(0.5f);
    EXPECT_NEAR(eased.GetX(), 50.0f, 1e-3f);
    eased.Update(1.0f);
    EXPECT_TRUE(eased.IsFinished());
}

TEST_F(TransporterTest, AHopEndsWhereItBegan)
{
    // The hop starts at y 10 and is given 8 as its end y. At half the duration y is 18, so the
    // second y acts as the hop's height, and the piece comes back down to 10.
    Transporter hop(3.0f, 10.0f, 3.0f, 8.0f, 1.0f, 1.0f, 1.0f, Transporter::HOP, 0.0f, 0.0f, 0.0f);
    hop.Update(0.5f);
    EXPECT_FLOAT_EQ(hop.GetY(), 18.0f);
    hop.Update(0.25f);
    EXPECT_GT(hop.GetY(), 10.0f);
    hop.Update(0.25f);
    EXPECT_TRUE(hop.IsFinished());
    EXPECT_EQ(hop.GetX(), 3.0f);
}

TEST_F(TransporterTest, StandingStillTimeValueAndAngleStillAdvance)
{
    // STILL keeps the start position. The value goes from 0 to 1 and the angle up to 90 by the
    // share of the duration: 0.25 s gives 0.25 and 22.5.
    Transporter still(4.0f, 5.0f, 40.0f, 50.0f, 0.0f, 1.0f, 1.0f, Transporter::STILL, 0.0f, 0.0f, 90.0f);
    still.Update(0.25f);
    EXPECT_EQ(still.GetPosition().x, 4.0f);
    EXPECT_EQ(still.GetPosition().y, 5.0f);
    EXPECT_FLOAT_EQ(still.GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(still.GetAngle(), 22.5f);
    still.Update(1.0f);
    EXPECT_TRUE(still.IsFinished());
}

TEST_F(TransporterTest, ATimedMoverOfNoDurationIsFinishedAtOnce)
{
    // With a duration of 0 the mover finishes on its first update without moving, so no share is
    // ever computed by dividing by the duration.
    Transporter none(0.0f, 0.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f, Transporter::LINEAR, 0.0f, 0.0f, 0.0f);
    none.Update(0.016f);
    EXPECT_TRUE(none.IsFinished());
    EXPECT_EQ(none.GetX(), 0.0f) << "nothing divided by the duration";
}

} // namespace
