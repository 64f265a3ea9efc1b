#pragma once

#include "values.h"

#include <array>
#include <cstdint>
#include <numeric>

// A fixed permutation of 0 .. ValueCount - 1 for a seed, the same in every process: a
// Fisher-Yates shuffle driven by xorshift32.
inline std::array<std::int32_t, ValueCount> TestPermutation(std::uint32_t seed) {
    std::array<std::int32_t, ValueCount> values;
    std::iota(values.begin(), values.end(), 0);
    std::uint32_t state = seed * 2654435761u + 1u;
    for (std::size_t i = values.size() - 1; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        std::swap(values[i], values[state % (i + 1)]);
    }
    return values;
}
