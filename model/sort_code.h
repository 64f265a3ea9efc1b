#pragma once

#include <span>

// A sort's listing in the program's pseudo-code, one text per line, and the names of the
// variables its events report, in the order the sort passes them to the meter. A line number
// is the place of a line in `lines`, counted from 1.
struct SortCode {
    std::span<const char* const> lines;
    std::span<const char* const> variables;
    // Whether the listing outlines work that is watched from outside and whose events are tied
    // to no line.
    bool outline = false;
};

extern const SortCode BubbleCode;
extern const SortCode ShakerCode;
extern const SortCode SelectionCode;
extern const SortCode QuickCode;
extern const SortCode InsertionCode;
extern const SortCode MergeCode;
extern const SortCode HeapCode;
extern const SortCode ShellCode;
extern const SortCode CombCode;
extern const SortCode OddEvenCode;
extern const SortCode CycleCode;
extern const SortCode PancakeCode;
extern const SortCode RadixCode;
extern const SortCode StdSortCode;
extern const SortCode StdStableSortCode;
