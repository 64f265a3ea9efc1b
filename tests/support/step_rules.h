#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

// What StepsOf gives for a sort whose steps the data decides.
constexpr std::int64_t DataDecides = -1;

// The steps a sort of the table takes on n values, by its command-line name, where its variant
// fixes them; nothing for a name that is not the table's.
inline std::optional<std::int64_t> StepsOf(std::string_view name, std::int64_t n) {
    const std::int64_t belowN = std::max<std::int64_t>(n - 1, 0);
    if (name == "bubble" || name == "insertion" || name == "merge" || name == "cycle" ||
        name == "pancake")
        return belowN;
    if (name == "shaker")
        return n / 2 + 1;
    if (name == "selection")
        return n;
    if (name == "heap")
        return n / 2 + belowN;
    if (name == "shell") {
        // Each gap h of 1, 4, 13, ... up to the first not below n / 3 steps n - h times.
        std::int64_t h = 1;
        while (h < n / 3)
            h = 3 * h + 1;
        std::int64_t steps = 0;
        for (; h >= 1; h /= 3)
            steps += std::max<std::int64_t>(n - h, 0);
        return steps;
    }
    if (name == "quick" || name == "comb" || name == "odd-even" || name == "radix" ||
        name == "std-sort" || name == "std-stable-sort")
        return DataDecides;
    return std::nullopt;
}
