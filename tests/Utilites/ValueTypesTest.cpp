/*
 * Tests the point, rectangle, colour and vector value types, checking both their results and which
 * Assert expressions they log. Reports() lists the expressions that follow "Assertion failed: " in
 * the log, so each test clears the log before the calls it checks. The log is HTML, so expected
 * expressions containing '<' or '&' are passed through HtmlLog::Escape before comparing.
 */
#include "TestEnvironment.h"

#include "Utilites/Assert.h"
#include "Utilites/Color.h"
#include "Utilites/FPoint.h"
#include "Utilites/FloatPoint.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Math.h"
#include "Utilites/Point.h"
#include "Utilites/Rect.h"
#include "Utilites/Vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using testing_support::ClearLog;
using testing_support::ReadLog;

namespace {

// The expressions of the failed checks in the log, in order.
std::vector<std::string> Reports()
{
    std::vector<std::string> result;
    const std::string log = ReadLog();
    const std::string marker = "Assertion failed: ";
    // Each search starts one past the previous hit, so every report is found exactly once.
    for (std::size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        const std::size_t start = at + marker.size();
        // When the last report has no newline, find gives npos, and substr then takes the rest of
        // the log.
        result.push_back(log.substr(start, log.find('\n', start) - start));
    }
    return result;
}

const std::string X_RANGE = HtmlLog::Escape("-INT_FLOAT_RANGE <= x && x <= INT_FLOAT_RANGE");
const std::string Y_RANGE = HtmlLog::Escape("-INT_FLOAT_RANGE <= y && y <= INT_FLOAT_RANGE");

} // namespace

TEST(FPoint, RangeIsCheckedOnEveryConstruction)
{
    ClearLog();
    // Both ±16777216 are accepted, whether given as floats or as ints. 16777218 is reported for x
    // only.
    FPoint edge(16777216.0f, -16777216.0f);
    FPoint fromInts(16777216, 0);
    EXPECT_EQ(edge.x, 16777216.0f);
    EXPECT_EQ(fromInts.x, 16777216.0f);
    EXPECT_TRUE(Reports().empty());

    FPoint beyond(16777218.0f, 0.0f);
    EXPECT_EQ(Reports(), std::vector<std::string>{X_RANGE});

    // Results of the arithmetic go through the same check.
    ClearLog();
    // The out-of-range sum is still stored as 33554432: the check logs, but neither clamps nor
    // refuses.
    FPoint sum = FPoint(0.0f, 16777216.0f) + FPoint(0.0f, 16777216.0f);
    EXPECT_EQ(sum.y, 33554432.0f);
    EXPECT_EQ(Reports(), std::vector<std::string>{Y_RANGE});
}

TEST(FPoint, Arithmetic)
{
    ClearLog();
    FPoint a(1.0f, 2.0f);
    const FPoint b(3.0f, -4.0f);
    EXPECT_EQ((a + b).x, 4.0f);
    EXPECT_EQ((a - b).y, 6.0f);
    EXPECT_EQ((-a).x, -1.0f);
    EXPECT_EQ((2.0f * a).y, 4.0f);
    EXPECT_EQ((a * 3.0f).x, 3.0f);
    EXPECT_EQ((b / 2.0f).y, -2.0f);
    EXPECT_EQ(a.Scale(2.0f, 3.0f).y, 6.0f);
    // (3, -4) is a 3-4-5 triangle, so its length is exactly 5.
    EXPECT_EQ(b.GetLength(), 5.0f);
    a += b;
    EXPECT_EQ(a.x, 4.0f);
    a -= b;
    EXPECT_EQ(a.x, 1.0f);
    // A positive angle of about a half turn's half (pi / 2) takes the x axis onto the y axis.
    const FPoint turned = FPoint(1.0f, 0.0f).Rotate(1.5707963f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    // The angle is measured from the first point to the second in Rotate's direction, so it comes
    // out as about 4.712389 (3 pi / 2) rather than -pi / 2.
    EXPECT_NEAR(FPoint(1.0f, 0.0f).GetAngleBetween(FPoint(0.0f, -1.0f)), 4.712389f, 1e-6f);
    EXPECT_TRUE(Reports().empty());

    // Division by zero is reported as "scale != 0" and leaves the point as it was.
    const FPoint same = b / 0.0f;
    EXPECT_EQ(same.x, b.x);
    EXPECT_EQ(Reports(), std::vector<std::string>{"scale != 0"});
}

TEST(FloatPoint, DifferenceChecksOperandsThenResult)
{
    ClearLog();
    const FloatPoint low(-16777216.0f, 0.0f);
    const FloatPoint high(16777216.0f, 0.0f);
    // Both operands are in range, but their difference is not. The single report names the
    // expression x - a.x, and the result is still built.
    const FloatPoint d = high - low;
    EXPECT_EQ(d.x, 33554432.0f);
    EXPECT_EQ(Reports(),
              std::vector<std::string>{HtmlLog::Escape("-INT_FLOAT_RANGE <= x - a.x && x - a.x <= INT_FLOAT_RANGE")});
}

TEST(Point, Operations)
{
    Point p(5, 7);
    EXPECT_EQ(p - Point(1, 2), Point(4, 5));
    EXPECT_NE(p, Point(5, 8));
    p -= Point(5, 7);
    EXPECT_EQ(p, Point(0, 0));
    EXPECT_EQ(Point(2, -3) * 4, Point(8, -12));
}

// Integer steps are truncated toward zero on both sides of the origin; the
// colour takes every channel from the smaller end (so the order of the
// channels and the direction of the step both show).
TEST(Interpolation, PointsAndColours)
{
    struct PointCase {
        IPoint a, b;
        float t;
        IPoint expected;
    };
    // The step is (b - a) * t, truncated before it is added. For example, 10 + trunc(-10 * 0.25) =
    // 10 + trunc(-2.5) = 8, which is not trunc(7.5).
    const PointCase points[] = {
        {IPoint(0, 0), IPoint(5, -5), 0.5f, IPoint(2, -2)},
        {IPoint(10, -10), IPoint(0, 0), 0.25f, IPoint(8, -8)},
        {IPoint(3, 4), IPoint(9, 8), 0.0f, IPoint(3, 4)},
        {IPoint(3, 4), IPoint(9, 8), 1.0f, IPoint(9, 8)},
    };
    for (const PointCase& c : points) {
        EXPECT_EQ(IPoint::Lerp(c.a, c.b, c.t), c.expected) << c.t;
    }

    // With t = 0.25: x is 1 + 2 * 0.25 = 1.5, and y is -2 + 8 * 0.25 = 0.
    FPoint mid = FPoint::Lerp(FPoint(1.0f, -2.0f), FPoint(3.0f, 6.0f), 0.25f);
    EXPECT_EQ(mid.x, 1.5f);
    EXPECT_EQ(mid.y, 0.0f);
    // ToIPoint truncates toward zero: 2.7 becomes 2, -2.7 becomes -2, and -0.5 becomes 0.
    EXPECT_EQ(FPoint(2.7f, -2.7f).ToIPoint(), IPoint(2, -2));
    EXPECT_EQ(FPoint(-0.5f, 16777216.0f).ToIPoint(), IPoint(0, 16777216));

    // Blue goes from 0 to 255 at t = 0.25, giving 63.75, stored as 63. Alpha goes from 255 to 0,
    // giving 191.25, stored as 191.
    Color c = Color::Lerp(Color(200, 100, 0, 255), Color(100, 200, 255, 0), 0.25f);
    EXPECT_EQ(c, Color(175, 125, 63, 191)) << int(c.r) << " " << int(c.g) << " " << int(c.b) << " " << int(c.a);
    EXPECT_EQ(Color::Lerp(Color(1, 2, 3, 4), Color(250, 251, 252, 253), 1.0f), Color(250, 251, 252, 253));
}

TEST(Rect, ContainsExcludesTheFarEdges)
{
    // Rect takes x, y, width and height. The area is half-open: x runs over [10, 40) and y over
    // [20, 60).
    const Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.Contains(10, 20));
    EXPECT_TRUE(r.Contains(39, 59));
    EXPECT_FALSE(r.Contains(40, 20));
    EXPECT_FALSE(r.Contains(10, 60));
    EXPECT_FALSE(r.Contains(9, 20));
    // Here x + width is larger than any int, yet the largest int must still count as inside.
    EXPECT_TRUE(Rect(Point(2147483600, 0), 100, 1).Contains(2147483647, 0));
    const Rect moved = r.Offset(-10, 5);
    EXPECT_EQ(moved.x, 0);
    EXPECT_EQ(moved.y, 25);
    // Offset returns a moved copy. IsEqualToHW compares only width and height, so a move still
    // matches, while one extra unit of height does not.
    EXPECT_TRUE(moved.IsEqualToHW(r));
    EXPECT_FALSE(moved.IsEqualToHW(Rect(0, 0, 30, 41)));
}

TEST(Rect, IntersectionNeedsOverlap)
{
    const Rect r(0, 0, 10, 10);
    const struct {
        Rect other;
        bool intersects;
    } cases[] = {
        {Rect(10, 0, 5, 5), false}, // shares the right edge
        {Rect(0, -5, 10, 5), false}, // shares the top edge
        {Rect(9, 9, 5, 5), true},
        {Rect(2, 2, 3, 3), true},   // inside
        {Rect(-5, -5, 30, 30), true}, // around
        {Rect(20, 0, 5, 5), false},
    };
    // Every case is checked in both directions, so Intersects has to be symmetric. Rectangles that
    // only share an edge do not intersect.
    for (const auto& c : cases) {
        EXPECT_EQ(r.Intersects(c.other), c.intersects) << c.other.x << "," << c.other.y;
        EXPECT_EQ(c.other.Intersects(r), c.intersects);
    }
}

TEST(Rect, NegativeSizeIsReported)
{
    ClearLog();
    // The negative width is reported, but the construction still goes ahead.
    Rect r(0, 0, -1, 5);
    EXPECT_EQ(Reports(), std::vector<std::string>{HtmlLog::Escape("width >= 0")});
}

TEST(Color, FromString)
{
    ClearLog();
    const Color orange = Color::FromString("#FF8000");
    EXPECT_EQ(orange, Color(255, 128, 0, 255));
    unsigned char bytes[4];
    // The copy shows the bytes in memory: blue first, then green, red and alpha.
    std::memcpy(bytes, &orange, 4);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 128);
    EXPECT_EQ(bytes[2], 255);
    EXPECT_EQ(bytes[3], 255);
    // Six digits give alpha 255. Eight digits take alpha from the last pair, upper or lower case.
    EXPECT_EQ(Color::FromString("#ff800040"), Color(255, 128, 0, 0x40));
    EXPECT_TRUE(Reports().empty());

    // Seven digits give the default Color and a report of the bare expression "false".
    EXPECT_EQ(Color::FromString("#FF8000F"), Color());
    EXPECT_EQ(Reports(), std::vector<std::string>{"false"});
    ClearLog();
    Color::FromString("xFF8000");
    EXPECT_EQ(Reports(), std::vector<std::string>{"value[0] == '#'"});
}

TEST(Vec3, Dot)
{
    Vec3 v;
    v.Set(1.0f, 2.0f, 3.0f);
    // 1 * 4 + 2 * -5 + 3 * 6 = 12.
    EXPECT_EQ(v.Dot(Vec3(4.0f, -5.0f, 6.0f)), 12.0f);
}

void ExpectNear(const Vec3& a, const Vec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// Rodrigues' formula, for comparison: v cos a + (k x v) sin a + k (k.v)(1 - cos a).
Vec3 Rodrigues(const Vec3& v, Vec3 k, float angle)
{
    // The axis is normalised first, so the reference accepts an axis of any length.
    const float length = std::sqrt(k.Dot(k));
    k = Vec3(k.x / length, k.y / length, k.z / length);
    const float c = std::cos(angle), s = std::sin(angle), d = k.Dot(v) * (1 - c);
    return Vec3(v.x * c + (k.y * v.z - k.z * v.y) * s + k.x * d, v.y * c + (k.z * v.x - k.x * v.z) * s + k.y * d,
        v.z * c + (k.x * v.y - k.y * v.x) * s + k.z * d);
}

TEST(Vec3, RotationsAboutTheAxesAndAnyAxis)
{
    Vec3 v(0, 1, 0);
    // The quarter turns follow the right-hand rule: X takes y to z, Y takes x to -z, and Z takes x
    // to y.
    v.RotateX(Math::HALF_PI);
    ExpectNear(v, Vec3(0, 0, 1));
    v = Vec3(1, 0, 0);
    v.RotateY(Math::HALF_PI);
    ExpectNear(v, Vec3(0, 0, -1));
    v = Vec3(1, 0, 0);
    v.RotateZ(Math::HALF_PI);
    ExpectNear(v, Vec3(0, 1, 0));

    ExpectNear(Vec3::RotateAboutAxis(Vec3(0, 1, 0), Vec3(1, 0, 0), Math::HALF_PI), Vec3(0, 0, 1));
    ExpectNear(Vec3::RotateAboutAxis(Vec3(0, 1, 0), Vec3(1, 0, 0), -Math::HALF_PI), Vec3(0, 0, -1));
    // An axis of (-2, 0, 0) turns the other way from (1, 0, 0). Its length is ignored, but its
    // sign is not.
    ExpectNear(Vec3::RotateAboutAxis(Vec3(0, 1, 0), Vec3(-2, 0, 0), Math::HALF_PI), Vec3(0, 0, -1));
    const Vec3 axes[] = {Vec3(0, 0, 3), Vec3(0, 1, 0), Vec3(1, 2, 3), Vec3(-0.5f, 0.2f, -1), Vec3(1, 0.01f, 0)};
    for (const Vec3& axis : axes) {
        for (float angle : {0.3f, -1.2f, 2.5f}) {
            SCOPED_TRACE(angle);
            ExpectNear(Vec3::RotateAboutAxis(Vec3(0.3f, -0.7f, 0.5f), axis, angle),
                Rodrigues(Vec3(0.3f, -0.7f, 0.5f), axis, angle));
        }
    }
    // A zero axis leaves the vector unchanged.
    ExpectNear(Vec3::RotateAboutAxis(Vec3(1, 2, 3), Vec3(), 1.0f), Vec3(1, 2, 3));
}
