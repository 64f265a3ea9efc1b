#pragma once

#include "sort_meter.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A sort's listing in the program's pseudo-code, one text per line, and the names of the
// variables its events report, in the order the sort passes them to the meter. A line number
// is the place of a line in `lines`, counted from 1.
struct SortCode {
    std::span<const char* const> lines;
    std::span<const char* const> variables;
    // Those of the variables that hold a position of A, which the plot points at.
    std::span<const char* const> positions;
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

// A position variable of a listing and the position it holds.
struct CodePointer {
    const char* name = "";
    std::int32_t at = 0;
    friend bool operator==(const CodePointer&, const CodePointer&) = default;
};

// The positions that the listing's position variables hold at `place`, in the order of the
// listing's variables: those within an array of `count` values, for a variable may stand one
// past either end when its loop is done.
std::vector<CodePointer> PointersAt(const SortCode& code, const SortPlace& place,
                                    std::size_t count);
