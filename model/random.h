#pragma once

#include <cstdint>

// The program's pseudo-random generator: seeded from a clock on demand or with a given seed,
// drawing uniformly below a bound.

// Seeds from a clock and returns the seed, so that the same sequence can be had again.
std::uint64_t Randomize();
void RandSeed(std::uint64_t seed);
int Random(int bound);
