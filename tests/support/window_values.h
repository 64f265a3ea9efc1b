#pragma once

#include "shapes.h"
#include "values.h"

#include <array>
#include <cstdint>
#include <numeric>
#include <utility>

// The window's values set as its "Random" sets them, for tests that drive the window or read
// its values.
inline void GenerateValues() {
    Values = RandomValues();
}

inline void GenerateValues(Shape shape, std::uint64_t seed) {
    Values = MakeValues(shape, seed);
}

// The window's values sorted: the plot's diagonal.
inline ValueArray Diagonal() {
    ValueArray values(ValueCount);
    std::iota(values.begin(), values.end(), 0);
    return values;
}

// A fixed permutation of 0 .. ValueCount - 1 for a seed, the same in every process: a
// Fisher-Yates shuffle driven by xorshift32.
inline ValueArray TestPermutation(std::uint32_t seed) {
    ValueArray values = Diagonal();
    std::uint32_t state = seed * 2654435761u + 1u;
    for (std::size_t i = values.size() - 1; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        std::swap(values[i], values[state % (i + 1)]);
    }
    return values;
}
