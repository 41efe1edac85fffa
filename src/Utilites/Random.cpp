/*
 * Draws come from an unsigned linear congruential state, or, once a test has set one, from a
 * replacement source whose values are clamped to 0..RANDOM_MAX.
 */
#include "Utilites/Random.h"

#include <chrono>
#include <cstdint>

namespace Math {

namespace {

// A linear congruential generator whose upper bits give the 15-bit result.
std::uint32_t state = 1;
RandomSource replacement = nullptr;

} // namespace

int NextRandom()
{
    if (replacement) {
        int value = replacement();
        return value < 0 ? 0 : (value > RANDOM_MAX ? RANDOM_MAX : value);
    }
    state = state * 214013u + 2531011u;
    // Bits 16 to 30 of the state; from the default seed 1 the first draw is 2745024 >> 16 = 41.
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

void SeedRandom(unsigned seed) { state = seed; }

void SeedRandomAtStartup()
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto micro = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    SeedRandom(static_cast<unsigned>(micro ^ (micro >> 32)));
}

RandomSource SetRandomSource(RandomSource source)
{
    RandomSource previous = replacement;
    replacement = source;
    return previous;
}

} // namespace Math
