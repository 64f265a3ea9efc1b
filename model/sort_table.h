#pragma once

#include "sort_meter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What a sort's costs count besides its steps: a sort that stores values rather than swapping
// them counts writes; one that compares no two values counts the bits it tests.
struct SortWork {
    bool comparisons = true;
    bool swaps = true;
    bool writes = false;
    bool bitTests = false;
};

// One sort the program shows: everything the selector, the command line, the race, the recorder
// and the benchmarks need to know of it.
struct SortEntry {
    // The selector's item and the title's name: "QuickSort".
    const char* item;
    // The command line's name: "quick".
    const char* name;
    // Sorts the whole array, taking its steps through the meter.
    void (*sort)(std::span<std::int32_t> a, SortMeter& meter);
    SortWork work;
    // Where its steps fall, in one line.
    const char* steps;
};

// The sorts in the selector's order; adding a sort is one entry here and its function.
std::span<const SortEntry> SortTable();

// How many sorts the table holds, known at compile time for the fixed-size lists of a race.
inline constexpr int SortCount = 13;
// The program's first four sorts, first in the table: bubble, shaker, selection and quick.
inline constexpr int FirstFourCount = 4;

// The entry of the selector's item `index`; none outside the table.
const SortEntry* SortAt(int index);

// The item whose selector or command-line name is `name`, in any case.
std::optional<int> SortNamed(std::string_view name);

// "bubble, shaker, ... or radix": the command-line names, for help texts.
std::string SortNameList();

// "BubbleSort: a step after each bubbling pass, size - 1 of them": a sort's selector name and
// where its steps fall, for help texts.
std::string SortStepsLine(const SortEntry& sort);
