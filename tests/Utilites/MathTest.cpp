/*
 * Tests the math helpers, the random number source and the animation value types built on it. A
 * ScriptedRandom object swaps the global generator for Scripted, which returns the queued values
 * in a cycle and counts calls in drawn; it restores the previous source when it goes out of scope.
 * Tests queue the generator's minimum or maximum to pin the ends of each random range. A failed
 * check is caught with FirstFailure and compared to its assertion text; ClearLog then lets the
 * same call be repeated to see the value it returns past the report.
 */
#include "ReportedChecks.h"

#include "Utilites/CircularSway.h"
#include "Utilites/CyclicFloat.h"
#include "Utilites/FPoint.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/Random.h"
#include "Utilites/RandomizedValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

using checks::FirstFailure;

namespace {

// A scripted generator: answers the queued numbers in turn and counts draws.
std::vector<int> queued;
// Index of the next draw into queued, and also the number of draws that tests check.
std::size_t drawn = 0;

int Scripted()
{
    // An empty queue answers 0. Otherwise the values repeat, so a queue {a, b} answers a, b, a, b
    // and so on.
    int value = queued.empty() ? 0 : queued[drawn % queued.size()];
    ++drawn;
    return value;
}

class ScriptedRandom {
public:
    explicit ScriptedRandom(std::vector<int> values)
    {
        queued = std::move(values);
        drawn = 0;
        // SetRandomSource returns the source it replaces, which is kept so the destructor can put
        // it back.
        _previous = Math::SetRandomSource(&Scripted);
    }
    ~ScriptedRandom() { Math::SetRandomSource(_previous); }

private:
    Math::RandomSource _previous;
};

std::uint32_t Bits(float f)
{
    // memcpy reads the float's bytes as an integer without breaking the aliasing rules.
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

} // namespace

TEST(Math, TurnConstantsHaveTheirBitPatterns)
{
    EXPECT_EQ(Bits(Math::PI), 0x40490FDAu);
    EXPECT_EQ(Bits(Math::TWO_PI), 0x40C90FDAu);
    // Multiplying by 2 only changes a float's exponent, so PI * 2 must have the same bits as
    // TWO_PI.
    EXPECT_EQ(Bits(Math::PI * 2), 0x40C90FDAu);
}

TEST(Math, RoundingGoesHalvesAwayFromZero)
{
    struct Case {
        float x;
        int expected;
    };
    for (Case c : std::vector<Case>{{0.5f, 1}, {1.49f, 1}, {-0.5f, -1}, {-1.5f, -2}, {2.5f, 3}, {-2.5f, -3}, {0.0f, 0}}) {
        EXPECT_EQ(Math::round(c.x), c.expected) << c.x;
    }
    EXPECT_EQ(Math::CeilToInt(1.2f), 2);
    EXPECT_EQ(Math::FloorToInt(-1.2f), -2);
    // Out of the int range the nearest limit, not undefined behaviour.
    EXPECT_EQ(Math::round(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Math::round(-1e20f), std::numeric_limits<int>::min());
    // NaN has no nearest limit and rounds to 0.
    EXPECT_EQ(Math::round(std::nanf("")), 0);
}

TEST(Math, SignOfNotANumberIsReportedAsZero)
{
    EXPECT_EQ(Math::sign(-3.0f), -1);
    EXPECT_EQ(Math::sign(0.0f), 0);
    EXPECT_EQ(Math::sign(7), 1);
    int result = 5;
    // The first call reports the failed check. After ClearLog, the second call shows the value
    // returned past the report.
    EXPECT_EQ(FirstFailure([&] { result = Math::sign(std::nanf("")); }), "Assertion failed: value == 0");
    testing_support::ClearLog();
    EXPECT_EQ(Math::sign(std::nanf("")), 0);
}

TEST(Math, ClampMinMaxAndLerp)
{
    EXPECT_EQ(Math::clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Math::clamp01(0.25f), 0.25f);
    EXPECT_EQ(Math::clamp01(3.0f), 1.0f);
    float a = 0.0f;
    float b = -0.0f;
    // 0 and -0 compare equal, and in this tie both min and max return a reference to their first
    // argument.
    EXPECT_EQ(&Math::min(a, b), &a);
    EXPECT_EQ(&Math::max(a, b), &a);
    EXPECT_EQ(math::lerp(1.0f, 3.0f, 0.25f), 1.5f);
    // Integer lerp drops the fraction toward zero: halfway from 0 to 5 is 2.5 and gives 2, and
    // halfway from 0 to -5 gives -2.
    EXPECT_EQ(math::lerp(0, 5, 0.5f), 2);
    EXPECT_EQ(math::lerp(0, -5, 0.5f), -2);
}

TEST(Math, AbsoluteValueOfTheMostNegativeIntIsReported)
{
    const std::pair<int, int> cases[] = {{0, 0}, {7, 7}, {-7, 7}, {Int::MAX_VALUE, Int::MAX_VALUE},
        {Int::MIN_VALUE + 1, Int::MAX_VALUE}};
    for (auto [value, expected] : cases) {
        EXPECT_EQ(Math::abs(value), expected) << value;
    }
    EXPECT_EQ(FirstFailure([] { Math::abs(Int::MIN_VALUE); }), "Assertion failed: value != Int::MIN_VALUE");
    // Past the report a defined value, not the overflow of -MIN_VALUE.
    testing_support::ClearLog();
    EXPECT_EQ(Math::abs(Int::MIN_VALUE), Int::MAX_VALUE);
}

TEST(Math, LerpByteInterpolatesFromTheSmallerValue)
{
    // Both orders match a + (b - a) * t. 200 + (-100) * 0.25 is 175 and 100 + 100 * 0.25 is 125,
    // so a descending pair gives a different result from its swap.
    EXPECT_EQ(utils::LerpByte(200, 100, 0.25f), 175);
    EXPECT_EQ(utils::LerpByte(100, 200, 0.25f), 125);
    EXPECT_EQ(utils::LerpByte(0, 255, 1.0f), 255);
}

TEST(Random, AtTheGeneratorsMaximumTheLimitIsNeverReached)
{
    ScriptedRandom generator({Math::RANDOM_MAX});
    float f = Math::random(1.0f);
    EXPECT_LT(f, 1.0f);
    // At RANDOM_MAX, random(1.0f) gives 1 - 0.001, so a float upper bound is excluded by a fixed
    // margin. Integer ranges give their top value minus one: 4 for 5, and 4 for 3..5.
    EXPECT_EQ(f, 1.0f - 0.001f);
    EXPECT_EQ(Math::random(5), 4);
    EXPECT_EQ(Math::random(5u), 4u);
    EXPECT_EQ(Math::random(3, 5), 4);
    EXPECT_LT(Math::random(2.0f, 3.0f), 3.0f);
    // A zero bound gives 0, for both int and unsigned.
    EXPECT_EQ(Math::random(0), 0);
    EXPECT_EQ(Math::random(0u), 0u);
}

TEST(Random, AtTheGeneratorsMinimumTheLowEnd)
{
    ScriptedRandom generator({0});
    EXPECT_EQ(Math::random(1.0f), 0.0f);
    EXPECT_EQ(Math::random(5), 0);
    EXPECT_EQ(Math::random(3, 5), 3);
    EXPECT_EQ(Math::random(-2.0f, 3.0f), -2.0f);
}

TEST(Random, PointDrawsYFirst)
{
    // The queue answers RANDOM_MAX and then 0. y got the maximum (20 - 0.001) and x got 0, so y is
    // drawn first, and exactly two draws are used.
    ScriptedRandom generator({Math::RANDOM_MAX, 0});
    FPoint p = Math::random(FPoint(10.0f, 20.0f));
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 20.0f - 0.001f);
    EXPECT_EQ(drawn, 2u);
}

TEST(Random, GeneratorStaysInRangeAndRepeatsForASeed)
{
    // Every value must lie in [0, RANDOM_MAX], and some must exceed 30000. Reseeding with the same
    // value must repeat the first ten results.
    Math::SeedRandom(12345);
    std::vector<int> first;
    bool sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        int r = Math::NextRandom();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, Math::RANDOM_MAX);
        sawHigh = sawHigh || r > 30000;
        if (i < 10) {
            first.push_back(r);
        }
    }
    EXPECT_TRUE(sawHigh);
    Math::SeedRandom(12345);
    for (int expected : first) {
        EXPECT_EQ(Math::NextRandom(), expected);
    }
    Math::SeedRandom(54321);
    // A different seed must give a different first value.
    EXPECT_NE(Math::NextRandom(), first[0]);
}

TEST(Math, NormalizeAngleDegreesEndsForEveryInput)
{
    struct Case {
        float a;
        float expected;
    };
    for (Case c : std::vector<Case>{{-30.0f, 330.0f}, {720.0f, 0.0f}, {359.5f, 359.5f}, {-720.0f, 0.0f}, {370.0f, 10.0f}}) {
        // Results lie in [0, 360). For example, -30 becomes 330 and 370 becomes 10.
        EXPECT_EQ(NormalizeAngleDegrees(c.a), c.expected) << c.a;
    }
    for (float huge : {1e12f, -1e12f, 3.4e38f, -3.4e38f, 1e7f + 3.0f}) {
        float r = NormalizeAngleDegrees(huge);
        EXPECT_GE(r, 0.0f) << huge;
        EXPECT_LT(r, 360.0f) << huge;
        // The reference value is folded in double precision by two fmod calls, the second lifting
        // a negative remainder into range. Huge inputs must still finish and match it.
        EXPECT_FLOAT_EQ(r, static_cast<float>(std::fmod(std::fmod(static_cast<double>(huge), 360.0) + 360.0, 360.0)))
            << huge;
    }
    // Infinity and NaN give NaN.
    EXPECT_TRUE(std::isnan(NormalizeAngleDegrees(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(NormalizeAngleDegrees(std::nanf(""))));
}

TEST(CyclicFloat, AddWrapsByWholeCycles)
{
    CyclicFloat c(1.0f);
    // With a cycle of 1, adding 2.5 leaves a phase of 0.5. GetPhase(4) gives 2 and GetPhase(3.0f)
    // gives 1.5, so both forms scale the fraction by their argument.
    EXPECT_EQ(c.Add(2.5f), 0.5f);
    EXPECT_EQ(c.GetPhase(), 0.5f);
    EXPECT_EQ(c.GetPhase(4), 2);
    EXPECT_EQ(c.GetPhase(3.0f), 1.5f);

    CyclicFloat d(0.75f);
    // With a cycle of 0.75, two steps of 0.5 make 1.0, which wraps once to 0.25.
    d.Add(0.5f);
    EXPECT_EQ(d.Add(0.5f), 0.25f);
}

TEST(CyclicFloat, HugeStepsEndAndStayInTheCycle)
{
    CyclicFloat c(1.0f);
    // Steps far larger than the cycle must still end in [0, cycle).
    c.Add(1e12f);
    EXPECT_GE(c.GetLifeCounter(), 0.0f);
    EXPECT_LT(c.GetLifeCounter(), 1.0f);

    CyclicFloat d(0.3f);
    d.Add(3.4e38f);
    EXPECT_GE(d.GetLifeCounter(), 0.0f);
    EXPECT_LT(d.GetLifeCounter(), 0.3f);
}

TEST(CyclicFloat, BadStepsAndCyclesAreReportedWithoutHanging)
{
    // The second argument sets the starting counter, and a rejected infinite step leaves it at
    // 0.25.
    CyclicFloat c(1.0f, 0.25f);
    EXPECT_EQ(FirstFailure([&] { c.Add(std::numeric_limits<float>::infinity()); }),
              "Assertion failed: std::isfinite(f)");
    EXPECT_EQ(c.GetLifeCounter(), 0.25f);
    EXPECT_EQ(FirstFailure([&] { c.Add(-0.5f); }), "Assertion failed: f >= 0");

    testing_support::ClearLog();
    // A zero cycle is reported on construction. Later adds keep the phase at 0 while reporting the
    // counter check.
    CyclicFloat zero(0.0f);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _lifeTime > 0"));
    zero.Add(1.0f);
    EXPECT_EQ(zero.GetPhase(), 0.0f);
    EXPECT_EQ(zero.GetPhase(10), 0);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _lifeCounter < _lifeTime"));
}

TEST(CircularSway, LongFrameStandsStillButStillDraws)
{
    // The first draw, a quarter of RANDOM_MAX, sets the angle to about a quarter turn. The second,
    // the maximum, puts the radius near its upper bound of 4. Init uses two draws.
    ScriptedRandom generator({Math::RANDOM_MAX / 4, Math::RANDOM_MAX});
    CircularSway sway;
    sway.Init(2.0f, 4.0f, 1.0f, 2.0f);
    EXPECT_EQ(drawn, 2u);
    float angle = sway.GetAngle();
    EXPECT_NEAR(sway.GetAngle(), Math::TWO_PI / 4, 1e-3);
    EXPECT_NEAR(sway.GetRadius(), 4.0f, 1e-2);
    // The offset is (-r sin a, r cos a).
    EXPECT_NEAR(sway.GetOffset().x, -sway.GetRadius() * std::sin(angle), 1e-5);
    EXPECT_NEAR(sway.GetOffset().y, sway.GetRadius() * std::cos(angle), 1e-5);

    // A step of 0.2 takes one draw but leaves the angle unchanged. The later step of 0.05 also
    // draws, and it advances the angle.
    sway.Update(0.2f);
    EXPECT_EQ(drawn, 3u);
    EXPECT_EQ(sway.GetAngle(), angle);

    sway.Update(0.05f);
    EXPECT_EQ(drawn, 4u);
    EXPECT_GT(sway.GetAngle(), angle);
}

TEST(CircularSway, AngleWrapsAfterAFullTurn)
{
    ScriptedRandom generator({Math::RANDOM_MAX});
    CircularSway sway;
    // With the maximum draw the speed is nearly 100, and 0.1 of that is about 10 radians. That is
    // past one turn, so TWO_PI is subtracted once.
    sway.Init(1.0f, 1.0f, 100.0f, 100.0f);
    float before = sway.GetAngle();
    sway.Update(0.1f);
    // The speed drawn is 100 - 0.001 (the range is empty).
    EXPECT_NEAR(sway.GetAngle(), before + (100.0f - 0.001f) * 0.1f - Math::TWO_PI, 1e-4);
}

TEST(RandomizedValue, RollsWithinItsRange)
{
    ScriptedRandom generator({0, Math::RANDOM_MAX});
    // The queue answers 0 and then RANDOM_MAX. The value starts at the base of 10, and Roll gives
    // the top of the 2.0 spread less 0.001.
    RandomizedValue v(10.0f, 2.0f);
    EXPECT_EQ(v.GetValue(), 10.0f);
    EXPECT_EQ(v.Roll(), 10.0f + (2.0f - 0.001f));
    EXPECT_EQ(v.GetValue(), 10.0f + (2.0f - 0.001f));
}
