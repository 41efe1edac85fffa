#pragma once

#include <cstdint>

class FPoint;

// The number functions that animations, effects, fish and the game field use
// frame by frame. Their formulas, float roundings included, are part of the
// behaviour: a seeded run repeats exactly.
namespace Math {

// One unit in the last place below the float nearest to pi (0x40490FDA); the
// full turn 6.283185 (0x40C90FDA) is what every angle wrap uses.
constexpr float PI = 3.1415926f;
constexpr float TWO_PI = 6.283185f;
constexpr float HALF_PI = 1.5707963f;
// Degrees in a radian: x * DEGREES_PER_RADIAN turns radians into degrees.
constexpr float DEGREES_PER_RADIAN = 180.0f / PI;

// degrees * PI / 180 and radians * 180 / PI, rounded step by step as written.
inline float Radians(float degrees) { return degrees * PI / 180.0f; }
inline float Degrees(float radians) { return radians * 180.0f / PI; }

// To nearest, halves away from zero (2.5 gives 3, -2.5 gives -3).
int round(float x);
// Toward zero; a value beyond the int range gives the nearest limit, NaN 0.
int TruncateToInt(float x);

// The absolute value; Int::MIN_VALUE has none, so it is reported and gives
// Int::MAX_VALUE.
int abs(int value);

// a + b; a sum beyond the int range gives the nearest limit (a stored sum
// that only grows must never wrap round to a negative one).
int AddSaturated(int a, int b);

// -1, 0 or 1; a value that is not a number is reported and gives 0.
int sign(float value);
int sign(int value);

float Ceil(float x);
int CeilToInt(float x);
int FloorToInt(float x);

// Computed in double precision, rounded to float.
float cos(float x);
float sin(float x);
float tan(float x);
float atan(float x);
float atan2(float y, float x);
float sqrt(float x);
float fabs(float x);

float clamp01(float x);

// On equality the first argument is answered.
const float& min(const float& a, const float& b);
const float& max(const float& a, const float& b);
int min(int a, int b);
int max(int a, int b);

// Random numbers; each call takes exactly one number from the generator.
// number / 32767 x (max - 0.001) as float: 0 to max - 0.001, never max.
float random(float max);
// The same product in double, truncated: 0 to max - 1 for max >= 1.
int random(int max);
unsigned random(unsigned max);
// lo + random(hi - lo): hi itself is never answered when hi > lo.
float random(float lo, float hi);
int random(int lo, int hi);
// A point in [0, width) x [0, height); y is drawn first.
FPoint random(const FPoint& size);

} // namespace Math

namespace math {

float lerp(float a, float b, float t);
// The step is truncated toward zero: a + (int)((b - a) * t).
int lerp(int a, int b, float t);

} // namespace math

namespace utils {

// Interpolates two bytes; the step from the smaller is truncated, so
// LerpByte(a, b, t) == LerpByte(b, a, 1 - t).
std::uint8_t LerpByte(std::uint8_t a, std::uint8_t b, float t);

} // namespace utils

// The angle brought into [0, 360) by whole turns.
float NormalizeAngleDegrees(float a);
