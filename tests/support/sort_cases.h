#pragma once

#include "sort_table.h"

#include <cstdint>
#include <ostream>
#include <vector>

// One sort of the table on one start: the unit of the table-driven tests over every sort.
struct SortCase {
    int sort;
    std::vector<std::int32_t> start;
};

inline void PrintTo(const SortCase& c, std::ostream* out) {
    *out << SortAt(c.sort)->item << " on " << c.start.size() << " values";
}

// Every sort of the table that `takes` takes, on each of `starts` and on repeated values,
// which some sorts step over by a line of their own.
template <class Takes>
std::vector<SortCase> EverySortOn(const std::vector<std::vector<std::int32_t>>& starts,
                                  Takes takes) {
    std::vector<SortCase> cases;
    for (int sort = 0; sort < SortCount; ++sort) {
        if (!takes(*SortAt(sort)))
            continue;
        for (const auto& start : starts)
            cases.push_back({sort, start});
        cases.push_back({sort, {2, 0, 2, 1, 0, 2, 1}});
    }
    return cases;
}
