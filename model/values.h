#pragma once

#include "shapes.h"

#include <array>
#include <cstdint>

// One value per pixel column of the plot, and one pixel row per possible value: after the first
// generation the array is always a permutation of 0 .. ValueCount - 1.
inline constexpr int ValueCount = 300;

using ValueArray = std::array<std::int32_t, ValueCount>;

// The values the main window shows; only the window assigns them.
extern ValueArray Values;

// A fresh random permutation, re-seeding the generator first.
ValueArray RandomValues();

// A permutation of the given shape. The shapes that draw seed the generator with `seed` first,
// so the same seed always gives the same values.
ValueArray MakeValues(Shape shape, std::uint64_t seed);
