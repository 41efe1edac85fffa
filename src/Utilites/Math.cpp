/*
 * Implements the Math helpers over the shared random generator and the C math library. Conversions
 * to int go through TruncateToInt, which clamps instead of overflowing. Each random function draws
 * one generator value and scales it. The order of the draws, such as y before x for a point, fixes
 * what a seeded run produces.
 */
#include "Utilites/Math.h"

#include "Utilites/Assert.h"
#include "Utilites/FPoint.h"
#include "Utilites/Int.h"
#include "Utilites/Random.h"

#include <climits>
#include <cmath>
#include <utility>

namespace Math {

namespace {

// The random fraction 0..1, rounded to float.
float RandomFraction() { return static_cast<float>(NextRandom() / static_cast<double>(RANDOM_MAX)); }

} // namespace

// Stays defined outside the int range and for NaN, where a cast would not.
int TruncateToInt(float x)
{
    // Only NaN compares unequal to itself.
    if (!(x == x)) {
        return 0;
    }
    // 2147483648 is 2^31, the first float above the int range; -2^31 itself fits and gives INT_MIN
    // either way.
    if (x >= 2147483648.0f) {
        return INT_MAX;
    }
    if (x <= -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(x);
}

// Adding a half away from zero and then truncating rounds halves outward: -2.5 becomes -3.0, then
// -3.
int round(float x) { return TruncateToInt(x >= 0 ? x + 0.5f : x - 0.5f); }

int sign(float value)
{
    if (value < 0) {
        return -1;
    }
    if (value > 0) {
        return 1;
    }
    // Only zero or NaN reach this check, and NaN fails it.
    Assert(value == 0);
    return 0;
}

int sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

int abs(int value)
{
    Assert(value != Int::MIN_VALUE);
    if (value == Int::MIN_VALUE) {
        return Int::MAX_VALUE;
    }
    return value < 0 ? -value : value;
}

int AddSaturated(int a, int b)
{
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        // Overflow needs a and b of one sign, so b's sign tells which limit was passed: INT_MAX +
        // 1 gives INT_MAX.
        return b > 0 ? Int::MAX_VALUE : Int::MIN_VALUE;
    }
    return sum;
}

float Ceil(float x) { return std::ceil(x); }

int CeilToInt(float x) { return round(std::ceil(x)); }

int FloorToInt(float x) { return round(std::floor(x)); }

float cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float tan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
float atan(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
float atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
float sqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
float fabs(float x) { return static_cast<float>(std::fabs(static_cast<double>(x))); }

float clamp01(float x)
{
    if (x < 0.0f) {
        return 0.0f;
    }
    if (x > 1.0f) {
        return 1.0f;
    }
    return x;
}

const float& min(const float& a, const float& b) { return b < a ? b : a; }
const float& max(const float& a, const float& b) { return b > a ? b : a; }
int min(int a, int b) { return b < a ? b : a; }
int max(int a, int b) { return b > a ? b : a; }

float random(float max)
{
    float r = RandomFraction();
    return r * (max - 0.001f);
}

int random(int max)
{
    double r = NextRandom() / static_cast<double>(RANDOM_MAX);
    // For max 10 the largest fraction gives 9.999, truncated to 9.
    return static_cast<int>(r * (max - 0.001));
}

unsigned random(unsigned max)
{
    double r = NextRandom() / static_cast<double>(RANDOM_MAX);
    double product = r * (max - 0.001);
    // A product that is not positive, as for max 0, is answered as 0 instead of being cast to
    // unsigned.
    return product <= 0.0 ? 0u : static_cast<unsigned>(product);
}

float random(float lo, float hi)
{
    float d = hi - lo;
    return lo + random(d);
}

int random(int lo, int hi) { return lo + random(hi - lo); }

FPoint random(const FPoint& size)
{
    float y = random(size.y);
    float x = random(size.x);
    return FPoint(x, y);
}

} // namespace Math

namespace math {

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// lerp(0, 10, 0.25) is 2 and lerp(10, 0, 0.25) is 8: the step -2.5 truncates toward zero.
int lerp(int a, int b, float t) { return a + static_cast<int>((b - a) * t); }

} // namespace math

namespace utils {

std::uint8_t LerpByte(std::uint8_t a, std::uint8_t b, float t)
{
    // Swapping makes the step always run up from the smaller byte: LerpByte(10, 0, 0.25) becomes 0
    // + (int)(10 * 0.75) = 7, the same as LerpByte(0, 10, 0.75).
    if (a > b) {
        std::swap(a, b);
        t = 1.0f - t;
    }
    return static_cast<std::uint8_t>(a + static_cast<int>((b - a) * t));
}

} // namespace utils

float NormalizeAngleDegrees(float a)
{
    // Far from the range one subtraction of 360 no longer changes a float, so
    // the whole turns are removed at once (exactly) before the usual steps.
    const float FAR = 360.0f * 1024.0f;
    // fmod keeps the sign of a, so a large negative angle still needs the first loop.
    if (a < -FAR || a > FAR) {
        a = std::fmod(a, 360.0f);
    }
    // For example, -30 gives 330 and 720 gives 0.
    while (a < 0) {
        a += 360.0f;
    }
    while (a >= 360.0f) {
        a -= 360.0f;
    }
    return a;
}
