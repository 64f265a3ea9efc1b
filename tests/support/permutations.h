#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <span>
#include <vector>

// Test data of any size: 0 .. n - 1 in order, reversed, or shuffled.

inline std::vector<std::int32_t> Ascending(int n) {
    std::vector<std::int32_t> values(static_cast<std::size_t>(n));
    std::iota(values.begin(), values.end(), 0);
    return values;
}

inline std::vector<std::int32_t> Descending(int n) {
    std::vector<std::int32_t> values(static_cast<std::size_t>(n));
    std::iota(values.rbegin(), values.rend(), 0);
    return values;
}

// The same for a seed in every run of one build: std::shuffle driven by mt19937.
inline std::vector<std::int32_t> Shuffled(int n, unsigned seed) {
    std::vector<std::int32_t> values = Ascending(n);
    std::shuffle(values.begin(), values.end(), std::mt19937(seed));
    return values;
}

// Whether `values` holds each of 0 .. size - 1 once.
inline bool IsPermutationOfIndices(std::span<const std::int32_t> values) {
    const std::vector<std::int32_t> indices = Ascending(static_cast<int>(values.size()));
    return std::is_permutation(values.begin(), values.end(), indices.begin());
}
