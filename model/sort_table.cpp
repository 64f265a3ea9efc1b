#include "sort_table.h"

#include "course_sorts.h"
#include "library_sorts.h"
#include "sorts.h"

#include <algorithm>
#include <cctype>

namespace {

// k, at most `size`.
constexpr int Capped(std::int64_t k, int size) {
    return static_cast<int>(std::clamp<std::int64_t>(k, 0, size));
}

void WholeQuickSort(std::span<std::int32_t> a, SortMeter& meter) {
    QuickSort(a, 0, static_cast<int>(a.size()) - 1, meter);
}

// Pass k bubbles the largest of the rest to the top: the top k are in place.
constexpr SortStepRule BubblePasses = {"pass",
                                       [](int size) { return std::int64_t{std::max(size - 1, 0)}; },
                                       [](std::int64_t step, int size) {
                                           return InPlace{0, size - Capped(step, size)};
                                       }};
// Cycle k carries the largest of the rest up and then the smallest down, and the bottom it
// passes over again is in order already: k at each end are in place.
constexpr SortStepRule ShakerCycles = {
    "cycle", [](int size) { return std::int64_t{size / 2 + 1}; },
    [](std::int64_t step, int size) {
        return InPlace{Capped(step, size), size - Capped(step, size)};
    }};
// Pass k puts the smallest of the rest at k - 1: the bottom k are in place.
constexpr SortStepRule SelectionPasses = {"pass", [](int size) { return std::int64_t{size}; },
                                          [](std::int64_t step, int size) {
                                              return InPlace{Capped(step, size), size};
                                          }};

constexpr std::int64_t OneLess(int size) {
    return std::max(size - 1, 0);
}

// Step k has inserted a[k] among the ones before it: the first k + 1 are in order, not yet in
// place.
constexpr SortStepRule InsertionSteps = {
    "step", OneLess, nullptr, [](std::int64_t step, int size) { return Capped(step + 1, size); }};
// The merges' places depend on nothing but the size, and so does their count; a merge leaves
// nothing in its final place before the last.
constexpr SortStepRule MergeSteps = {"step", OneLess};
// The first size / 2 steps sift the build and place nothing; each one after swaps the largest
// left to the end: the top k - size / 2 are in place.
constexpr SortStepRule HeapSteps = {"step", [](int size) { return size / 2 + OneLess(size); },
                                    [](std::int64_t step, int size) {
                                        return InPlace{0, size - Capped(step - size / 2, size)};
                                    }};

// The first gap ShellSort takes for `size` values; each after it is a third of the one before.
constexpr int FirstShellGap(int size) {
    int h = 1;
    while (h < size / 3)
        h = 3 * h + 1;
    return h;
}

constexpr std::int64_t ShellStepCount(int size) {
    std::int64_t steps = 0;
    for (int h = FirstShellGap(size); h >= 1; h /= 3)
        steps += std::max(size - h, 0);
    return steps;
}

// The last gap, 1, is an insertion sort: there, its k-th step leaves the first k + 1 in order.
constexpr SortStepRule ShellSteps = {
    "step", ShellStepCount, nullptr, [](std::int64_t step, int size) {
        const std::int64_t before = ShellStepCount(size) - OneLess(size);
        return step > before ? Capped(step - before + 1, size) : 0;
    }};
// Step k has swapped the right value into position k - 1, and no later swap touches it: the
// bottom k are in place.
constexpr SortStepRule CycleSteps = {"step", OneLess, [](std::int64_t step, int size) {
                                         return InPlace{Capped(step, size), size};
                                     }};
// Step k has flipped the largest of the first size - k + 1 to their end: the top k are in place.
constexpr SortStepRule PancakeSteps = {"step", OneLess, [](std::int64_t step, int size) {
                                           return InPlace{0, size - Capped(step, size)};
                                       }};

constexpr SortEntry Table[] = {
    {"BubbleSort",
     "bubble",
     BubbleSort,
     {},
     "a step after each bubbling pass, size - 1 of them",
     BubblePasses,
     &BubbleCode},
    {"ShakerSort",
     "shaker",
     ShakerSort,
     {},
     "a step after each cycle forward and back",
     ShakerCycles,
     &ShakerCode},
    {"SelectionSort",
     "selection",
     SelectionSort,
     {},
     "a step after each placed minimum",
     SelectionPasses,
     &SelectionCode},
    // Where a partition leaves its pivot depends on the values: no rule.
    {"QuickSort", "quick", WholeQuickSort, {}, "a step after each partition pass", {}, &QuickCode},
    {"InsertionSort",
     "insertion",
     InsertionSort,
     {},
     "a step after each inserted value, size - 1 of them",
     InsertionSteps,
     &InsertionCode},
    {"MergeSort",
     "merge",
     MergeSort,
     {.swaps = false, .writes = true},
     "a step after each merge, size - 1 of them",
     MergeSteps,
     &MergeCode},
    {"HeapSort",
     "heap",
     HeapSort,
     {},
     "a step after each sift of the build and each swap-and-sift after it",
     HeapSteps,
     &HeapCode},
    {"ShellSort",
     "shell",
     ShellSort,
     {},
     "a step after each inserted value of each gap",
     ShellSteps,
     &ShellCode},
    // Comb, odd-even and radix sort take as many steps as the values ask, and leave no stretch
    // in place or in order that their count of steps alone tells.
    {"CombSort", "comb", CombSort, {}, "a step after each pass", {}, &CombCode},
    {"OddEvenSort",
     "odd-even",
     OddEvenSort,
     {},
     "a step after each round of both phases",
     {},
     &OddEvenCode},
    {"CycleSort",
     "cycle",
     CycleSort,
     {},
     "a step after each placed value, size - 1 of them",
     CycleSteps,
     &CycleCode},
    {"PancakeSort",
     "pancake",
     PancakeSort,
     {},
     "a step after each size flipped into place, size - 1 of them",
     PancakeSteps,
     &PancakeCode},
    {"RadixSort",
     "radix",
     RadixSort,
     {.comparisons = false, .bitTests = true},
     "a step after each partition by one bit",
     {},
     &RadixCode},
    // The library promises nothing of the order of its work: no rule.
    {"std::sort",
     "std-sort",
     StdSort,
     {.writes = true},
     "a step after every 16th comparison, and at the end",
     {},
     &StdSortCode},
    {"std::stable_sort",
     "std-stable-sort",
     StdStableSort,
     {.writes = true},
     "a step after every 16th comparison, and at the end",
     {},
     &StdStableSortCode},
};

static_assert(std::size(Table) == SortCount);

bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::span<const SortEntry> SortTable() {
    return Table;
}

const SortEntry* SortAt(int index) {
    return index >= 0 && index < SortCount ? &Table[index] : nullptr;
}

std::optional<int> SortNamed(std::string_view name) {
    for (int i = 0; i < SortCount; ++i) {
        if (SameName(name, Table[i].item) || SameName(name, Table[i].name))
            return i;
    }
    return std::nullopt;
}

std::string SortStepsLine(const SortEntry& sort) {
    return std::string(sort.item) + ": " + sort.steps;
}

std::string SortNameList() {
    std::string list;
    for (int i = 0; i < SortCount; ++i) {
        if (i > 0)
            list += i + 1 == SortCount ? " or " : ", ";
        list += Table[i].name;
    }
    return list;
}
