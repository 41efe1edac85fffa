/*
 * Checks SplinePath, ParamSpline and ease against worked values. SplinePath keys are spread evenly
 * over the global parameter 0..1, one segment per pair of keys, and CalculateGradient is called
 * after the keys are added; ParamSpline keys carry their own times. Bad input is tested twice:
 * FirstFailure catches the check that throws under a guard, and after ClearLog the unguarded call
 * returns a fallback value.
 */
#include "ReportedChecks.h"

#include "Utilites/ParamSpline.h"
#include "Utilites/Spline.h"
#include "Utilites/SplinePath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using checks::FirstFailure;

namespace {

SplinePath<float> Path(const std::vector<float>& keys, bool closed)
{
    SplinePath<float> path;
    for (float k : keys) {
        path.addKey(k);
    }
    path.CalculateGradient(closed);
    return path;
}

std::vector<float> Gradients(const SplinePath<float>& path)
{
    std::vector<float> g;
    for (const auto& key : path.GetKeys()) {
        g.push_back(key.gradient);
    }
    return g;
}

} // namespace

TEST(SplinePath, GlobalFrameMatchesTheKeyTable)
{
    struct Case {
        std::vector<float> keys;
        bool closed;
        float t;
        float expected;
    };
    const std::vector<Case> cases = {
        // Open 0, 1, 0: gradients 1, 0, -1.
        {{0, 1, 0}, false, 0.0f, 0.0f},
        {{0, 1, 0}, false, 0.25f, 0.625f},
        {{0, 1, 0}, false, 0.5f, 1.0f},
        {{0, 1, 0}, false, 0.75f, 0.625f},
        {{0, 1, 0}, false, 1.0f, 0.0f},
        {{0, 1, 0}, false, 1.5f, 0.0f},
        // Before the start segment 0 is continued, however far.
        {{0, 1, 0}, false, -0.25f, -0.125f},
        {{0, 1, 0}, false, -1.0f, 10.0f},
        // Two keys: a straight line.
        {{2, 4}, false, 0.5f, 3.0f},
        {{2, 4}, false, 0.999f, 3.998f},
        // A single key answers its value everywhere.
        {{7}, false, -3.0f, 7.0f},
        {{7}, false, 0.0f, 7.0f},
        {{7}, false, 0.5f, 7.0f},
        {{7}, false, 1.0f, 7.0f},
        // Closed 0, 1, 0 becomes 0, 1, 0, 0 with gradients 0.5, 0, -0.5, 0.5.
        {{0, 1, 0}, true, 0.0f, 0.0f},
        {{0, 1, 0}, true, 1.0f / 6, HermiteInterpolate(0, 1, 0.5f, 0, 0.5f)},
        {{0, 1, 0}, true, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SplinePath<float> path = Path(c.keys, c.closed);
        EXPECT_NEAR(path.getGlobalFrame(c.t), c.expected, 1e-5)
            << "keys " << c.keys.size() << (c.closed ? " closed" : " open") << " t " << c.t;
    }
}

// The parameter form follows the same rules: the keys themselves, inside the
// segments, the ends and beyond them.
TEST(SplinePath, ValueAtParameterIsTheGlobalFrame)
{
    SplinePath<float> path = Path({2, 5, 3}, false);
    SplinePath<FPoint> points;
    for (float k : {2.0f, 5.0f, 3.0f}) {
        points.addKey(FPoint(k, -k));
    }
    points.CalculateGradient(false);
    // At the keys, the parameter form must give the key values exactly. Between and beyond them it
    // must equal getGlobalFrame bit for bit, for floats and for both point axes.
    const std::pair<float, float> keys[] = {{0.0f, 2.0f}, {0.5f, 5.0f}, {1.0f, 3.0f}};
    for (auto [t, value] : keys) {
        EXPECT_EQ(path.GetValueAtParameter(t), value) << t;
    }
    for (float t : {-0.2f, 0.0f, 0.1f, 0.25f, 0.49f, 0.5f, 0.6f, 0.75f, 0.99f, 1.0f, 1.5f}) {
        EXPECT_EQ(path.GetValueAtParameter(t), path.getGlobalFrame(t)) << t;
        EXPECT_EQ(points.GetValueAtParameter(t).x, points.getGlobalFrame(t).x) << t;
        EXPECT_EQ(points.GetValueAtParameter(t).y, points.getGlobalFrame(t).y) << t;
    }
    EXPECT_NE(path.GetValueAtParameter(0.25f), 3.5f); // a curve, not the straight line
}

TEST(SplinePath, GradientsOpenAndClosed)
{
    SplinePath<float> open = Path({0, 1, 0}, false);
    EXPECT_EQ(Gradients(open), (std::vector<float>{1, 0, -1}));
    EXPECT_EQ(open.getSectors(), 2);

    SplinePath<float> closed;
    for (float k : {0.0f, 1.0f, 0.0f}) {
        closed.addKey(k);
    }
    // Closing appends a copy of the first key, so three keys become four with three sectors. The
    // gradients match half the difference of each key's neighbours, wrapping round: key 0 gets (1
    // - 0) / 2.
    EXPECT_EQ(closed.CalculateGradient(true), 3);
    EXPECT_EQ(closed.GetKeyCount(), 4);
    EXPECT_EQ(closed.GetKeys().back().value, 0.0f);
    EXPECT_EQ(Gradients(closed), (std::vector<float>{0.5f, 0, -0.5f, 0.5f}));

    SplinePath<float> empty;
    // An empty path reports -1 sectors and refuses to close, and Clear returns a path to that
    // state.
    EXPECT_EQ(empty.getSectors(), -1);
    EXPECT_EQ(empty.CalculateGradient(true), -1);
    empty.addKey(3);
    empty.Clear();
    EXPECT_EQ(empty.getSectors(), -1);
}

TEST(SplinePath, SegmentFormsAndSlope)
{
    SplinePath<float> path = Path({0, 1, 0}, false);
    // getFrame(i, s) runs from key i at s = 0 to key i + 1 at s = 1. getGradient works the same
    // way, so segment 1 at s = 1 gives key 2's gradient, -1.
    EXPECT_EQ(path.getFrame(1, 0.0f), 1.0f);
    EXPECT_EQ(path.getFrame(1, 1.0f), 0.0f);
    EXPECT_EQ(path.getGradient(0, 0.0f), 1.0f);
    EXPECT_EQ(path.getGradient(1, 1.0f), -1.0f);
    EXPECT_EQ(path.GetGradientAtParameter(0.5f), 0.0f);
    // From the end on: the last key's gradient, where the curve arrives.
    EXPECT_EQ(path.GetGradientAtParameter(1.0f), -1.0f);
}

TEST(SplinePath, BadSegmentOrEmptyPathIsReportedNotRead)
{
    SplinePath<float> path = Path({0, 1, 0}, false);
    // With three keys, n is 3 and only segments 0 and 1 exist, so -1, 2 and 100 all fail.
    // Unguarded, a bad segment or an empty path gives 0.
    for (int segment : {-1, 2, 100}) {
        EXPECT_EQ(FirstFailure([&] { path.getFrame(segment, 0.5f); }), "Assertion failed: 0 <= i && i + 1 < n");
        EXPECT_EQ(FirstFailure([&] { path.getGradient(segment, 0.5f); }), "Assertion failed: 0 <= i && i + 1 < n");
    }
    SplinePath<float> empty;
    EXPECT_EQ(FirstFailure([&] { empty.getGlobalFrame(0.5f); }), "Assertion failed: n > 0");

    testing_support::ClearLog();
    EXPECT_EQ(path.getFrame(5, 0.5f), 0.0f);
    EXPECT_EQ(empty.getGlobalFrame(0.5f), 0.0f);
    EXPECT_EQ(empty.GetGradientAtParameter(0.5f), 0.0f);
}

TEST(SplinePath, PointKeysFollowBothAxes)
{
    SplinePath<FPoint> path;
    path.addKey(FPoint(0.0f, 0.0f));
    path.addKey(FPoint(2.0f, 4.0f));
    path.addKey(FPoint(4.0f, 0.0f));
    // The expected calls show segment 0 using gradients 2, 2 for x (a straight line) and 4, 0 for
    // y. t = 0.5 lands on the middle key, and t = 0.25 is segment 0 at s = 0.5.
    EXPECT_EQ(path.CalculateGradient(false), 2);
    FPoint middle = path.getGlobalFrame(0.5f);
    EXPECT_EQ(middle.x, 2.0f);
    EXPECT_EQ(middle.y, 4.0f);
    FPoint quarter = path.getGlobalFrame(0.25f);
    EXPECT_FLOAT_EQ(quarter.x, HermiteInterpolate(0, 2, 2, 2, 0.5f));
    EXPECT_FLOAT_EQ(quarter.y, HermiteInterpolate(0, 4, 4, 0, 0.5f));
    FPoint end = path.getGlobalFrame(1.0f);
    EXPECT_EQ(end.x, 4.0f);
    EXPECT_EQ(end.y, 0.0f);
}

TEST(ParamSpline, KeysAreTakenInTimeOrder)
{
    // Keys added out of order are sorted by time, so the 1.0 key ends up last, with its value in
    // value2.
    ParamSpline curve;
    curve.AddKey(1.0f, 10.0f);
    curve.AddKey(0.0f, 0.0f);
    curve.AddKey(0.5f, 5.0f);
    EXPECT_EQ(curve.CalculateGradient(false), 2);

    const auto& keys = curve.GetKeys();
    EXPECT_EQ(keys[0].time, 0.0f);
    EXPECT_EQ(keys[2].value2, 10.0f);
    EXPECT_EQ(keys[0].outGradient, 1.25f);
    EXPECT_EQ(keys[1].inGradient, 5.0f);
    EXPECT_EQ(keys[1].outGradient, 5.0f);
    EXPECT_EQ(keys[2].inGradient, 1.25f);

    struct Case {
        float t;
        float expected;
    };
    // t = 0.25 is the first segment (times 0 to 0.5) at s = 0.5, with m0 = 1.25 and m1 = 5: 2.5 +
    // (1.25 - 5) / 8 = 2.03125. t = 2.0 continues that segment at s = 2 / 0.5 = 4.
    for (Case c : std::vector<Case>{{0.0f, 0.0f}, {0.25f, 2.03125f}, {0.5f, 5.0f}, {1.0f, 10.0f}}) {
        EXPECT_FLOAT_EQ(curve.GetValue(c.t), c.expected) << c.t;
    }
    // Outside the keys, also beyond the last, the first segment goes on.
    EXPECT_FLOAT_EQ(curve.GetValue(2.0f), HermiteInterpolate(0, 5, 1.25f, 5, 4.0f));
    EXPECT_FLOAT_EQ(curve.GetDerivative(0.25f), HermiteDerivative(0, 5, 1.25f, 5, 0.5f));
    EXPECT_FLOAT_EQ(curve.GetSegmentValue(1, 1.0f), 10.0f);
}

TEST(ParamSpline, EqualTimesKeepTheirOrderAndNeverDivideByZero)
{
    // Three keys at time 0 make zero-length segments. Insertion order must be kept, values and
    // derivatives must stay finite, and the curve must give the first key's value before the start
    // and the last key's value at time 1.
    ParamSpline curve;
    curve.AddKey(0.0f, 1.0f);
    curve.AddKey(0.0f, 2.0f);
    curve.AddKey(0.0f, 3.0f);
    curve.AddKey(1.0f, 4.0f);
    curve.CalculateGradient(false);
    EXPECT_EQ(curve.GetKeys()[1].value, 2.0f);
    for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f}) {
        EXPECT_TRUE(std::isfinite(curve.GetValue(t))) << t;
        EXPECT_TRUE(std::isfinite(curve.GetDerivative(t))) << t;
    }
    EXPECT_EQ(curve.GetValue(-1.0f), 1.0f);
    EXPECT_EQ(curve.GetValue(1.0f), 4.0f);
}

TEST(ParamSpline, ClosedCurveReturnsToItsStart)
{
    // Closing a two-key curve appends a last key with the first key's value, 1.
    ParamSpline curve;
    curve.AddKey(0.0f, 1.0f);
    curve.AddKey(1.0f, 3.0f);
    EXPECT_EQ(curve.CalculateGradient(true), 2);
    EXPECT_EQ(curve.GetKeys().back().value, 1.0f);
}

TEST(ParamSpline, TooFewKeysAreReported)
{
    ParamSpline curve;
    // With one key, n >= 2 fails. Unguarded, GetValue falls back to that key's value, and with no
    // keys both value and derivative are 0.
    curve.AddKey(0.5f, 2.0f);
    EXPECT_EQ(FirstFailure([&] { curve.CalculateGradient(false); }), "Assertion failed: n >= 2");
    EXPECT_EQ(FirstFailure([&] { curve.GetValue(0.5f); }), "Assertion failed: n >= 2");
    testing_support::ClearLog();
    EXPECT_EQ(curve.GetValue(0.7f), 2.0f);
    curve.Clear();
    EXPECT_EQ(curve.GetValue(0.7f), 0.0f);
    EXPECT_EQ(curve.GetDerivative(0.7f), 0.0f);
}

TEST(Ease, ValuesOfTheCurve)
{
    struct Case {
        float t, a, b, expected;
    };
    // With a = b = 0.25, t = 0.1 maps to 0.01 / 1.5 / 0.25 ≈ 0.0266667, and t = 0.9 maps to one
    // minus that. With a = b = 0, t comes back unchanged.
    for (Case c : std::vector<Case>{{0.5f, 0.25f, 0.25f, 0.5f},
                                    {0.1f, 0.25f, 0.25f, 0.01f * (1.0f / 1.5f) / 0.25f},
                                    {0.9f, 0.25f, 0.25f, 1.0f - 0.01f * (1.0f / 1.5f) / 0.25f},
                                    {0.0f, 0.25f, 0.25f, 0.0f},
                                    {1.0f, 0.25f, 0.25f, 1.0f},
                                    {0.3f, 0.0f, 0.0f, 0.3f},
                                    {1.0f, 1.0f, 0.0f, 1.0f}}) {
        EXPECT_NEAR(ease(c.t, c.a, c.b), c.expected, 1e-6) << c.t << " " << c.a << " " << c.b;
    }
    EXPECT_NEAR(ease(0.1f, 0.25f, 0.25f), 0.0266667f, 1e-6);
}

TEST(Ease, ArgumentsOutOfRangeAreReportedAndClamped)
{
    // ease(0.5, 1.5, 0) also breaks a + b <= 1, yet the range check on a is reported, so a is
    // checked before the sum. Unguarded, out-of-range arguments still give a value within 0..1.
    EXPECT_EQ(FirstFailure([] { ease(0.5f, 0.6f, 0.5f); }), "Assertion failed: a + b <= 1.0f");
    EXPECT_EQ(FirstFailure([] { ease(-0.1f, 0.0f, 0.0f); }), "Assertion failed: 0.0f <= t && t <= 1.0f");
    EXPECT_EQ(FirstFailure([] { ease(0.5f, 1.5f, 0.0f); }), "Assertion failed: 0.0f <= a && a <= 1.0f");
    testing_support::ClearLog();
    for (float t : {-0.5f, 0.2f, 0.95f, 1.5f}) {
        float v = ease(t, 0.6f, 0.5f);
        EXPECT_GE(v, 0.0f) << t;
        EXPECT_LE(v, 1.0f) << t;
    }
}
