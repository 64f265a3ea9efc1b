#pragma once

#include "sort_code.h"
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

// The positions a step leaves holding their final values: the first `low`, and those from
// `high` to the end.
struct InPlace {
    int low = 0;
    int high = 0;
};

// What a sort's steps are called and leave behind, where the sort has such a rule; a sort
// without one says only "step 12 of 299".
struct SortStepRule {
    // What one step is called where the sort has a rule: "pass".
    const char* name = "step";
    // How many steps a run of `size` values takes, where that does not depend on the values.
    std::int64_t (*count)(int size) = nullptr;
    // What step `step` (1 for the first) of a run of `size` values leaves in place.
    InPlace (*placed)(std::int64_t step, int size) = nullptr;
    // How many of the first positions that step leaves in order among themselves, though not
    // yet in their final places.
    int (*inOrder)(std::int64_t step, int size) = nullptr;
};

// One sort the program shows: everything the selector, the command line, the race, the recorder,
// the words, the README and the benchmarks need to know of it.
struct SortEntry {
    // The selector's item and the title's name: "QuickSort".
    const char* item;
    // The command line's name: "quick".
    const char* name;
    // Sorts the whole array, taking its steps through the meter.
    void (*sort)(std::span<std::int32_t> a, SortMeter& meter);
    SortWork work = {};
    // Where its steps fall, in one line, for the help and the manual page.
    const char* steps;
    // How many steps it takes and what each leaves in place or in order, which the words of a
    // step tell; none where the values decide.
    SortStepRule rule = {};
    // The README's table of sorts: the exact variant, with A the array, H its highest index and
    // n = H + 1, and what a step comes after.
    const char* variant;
    const char* stepAfter;
    // Its listing, whose lines its events name.
    const SortCode* code = nullptr;
};

// The sorts in the selector's order; adding a sort is one entry here and its function.
std::span<const SortEntry> SortTable();

// How many sorts the table holds, known at compile time for the fixed-size lists of a race.
inline constexpr int SortCount = 15;
// The sorts the program began with, first in the table: bubble, shaker, selection and quick. A
// race runs them where it is given no others.
inline constexpr int FirstSortCount = 4;

// The entry of the selector's item `index`; none outside the table.
const SortEntry* SortAt(int index);

// The item whose selector or command-line name is `name`, in any case.
std::optional<int> SortNamed(std::string_view name);

// "bubble, shaker, ... or radix": the command-line names, for help texts.
std::string SortNameList();

// "BubbleSort: a step after each bubbling pass, size - 1 of them": a sort's selector name and
// where its steps fall, for help texts.
std::string SortStepsLine(const SortEntry& sort);
