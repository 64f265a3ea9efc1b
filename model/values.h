#pragma once

#include "shapes.h"

#include <array>
#include <cstdint>

// One value per pixel column of the plot, and one pixel row per possible value: after the first
// generation the array is always a permutation of 0 .. ValueCount - 1.
inline constexpr int ValueCount = 300;

extern std::array<std::int32_t, ValueCount> Values;

// Replaces every element with a fresh random permutation, re-seeding the generator first.
void GenerateValues();

// Replaces every element with a permutation of the given shape. The shapes that draw seed the
// generator with `seed` first, so the same seed always gives the same values.
void GenerateValues(Shape shape, std::uint64_t seed);
