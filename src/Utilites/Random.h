#pragma once

// The program's one random generator. Its numbers run from 0 to RANDOM_MAX
// (32767) whatever the platform, which the random formulas of Math rely on,
// and a given seed always gives the same sequence. The application seeds it
// once at start-up; every drawn number takes exactly one value from it.
namespace Math {

const int RANDOM_MAX = 32767;

// The next number, 0 to RANDOM_MAX.
int NextRandom();

void SeedRandom(unsigned seed);

// Seeds from the wall clock; called once by the application at start-up.
void SeedRandomAtStartup();

// Tests put a fixed source in place of the generator; null restores it.
// Answers the source that was in place before.
using RandomSource = int (*)();
RandomSource SetRandomSource(RandomSource source);

} // namespace Math
