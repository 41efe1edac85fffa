/*
 * Implements ease as three pieces joined at a and 1 - b, where v = 1/(2 - a - b) is the middle
 * slope; a = b = 0.25 gives v = 2/3 and ease(0.5) = (2 * 0.5 - 0.25) * 2/3 = 0.5.
 */
#include "Utilites/Spline.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"

float ease(float t, float a, float b)
{
    Assert(0.0f <= t && t <= 1.0f);
    Assert(0.0f <= a && a <= 1.0f);
    Assert(0.0f <= b && b <= 1.0f);
    Assert(a + b <= 1.0f);
    // Past a failed check, keep the divisions below away from zero.
    t = Math::clamp01(t);
    a = Math::clamp01(a);
    b = Math::clamp01(b);
    if (a + b > 1.0f) {
        b = 1.0f - a;
    }

    float v = 1.0f / (2.0f - a - b);
    if (t < a) {
        return t * t * v / a;
    }
    if (t > 1.0f - b) {
        return 1.0f - (1.0f - t) * (1.0f - t) * v / b;
    }
    return (2.0f * t - a) * v;
}
