#include "sort_table.h"

#include "course_sorts.h"
#include "first_sorts.h"
#include "library_sorts.h"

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
    {
        .item = "BubbleSort",
        .name = "bubble",
        .sort = BubbleSort,
        .steps = "a step after each bubbling pass, size - 1 of them",
        .rule = BubblePasses,
        .variant = "passes over A[0..m] for m = H − 1 … 0, swapping each neighbour pair out of "
                   "order; no early exit",
        .stepAfter = "each pass (n − 1)",
        .code = &BubbleCode,
    },
    {
        .item = "ShakerSort",
        .name = "shaker",
        .sort = ShakerSort,
        .steps = "a step after each cycle forward and back",
        .rule = ShakerCycles,
        .variant = "n div 2 + 1 cycles, each a pass forward and one back over the unsorted stretch",
        .stepAfter = "each cycle forward and back",
        .code = &ShakerCode,
    },
    {
        .item = "SelectionSort",
        .name = "selection",
        .sort = SelectionSort,
        .steps = "a step after each placed minimum",
        .rule = SelectionPasses,
        .variant = "for i = 0 … H: find the least of A[i..H], swap it to i, even when it is there",
        .stepAfter = "each placed minimum (n)",
        .code = &SelectionCode,
    },
    // Where a partition leaves its pivot depends on the values: no rule.
    {
        .item = "QuickSort",
        .name = "quick",
        .sort = WholeQuickSort,
        .steps = "a step after each partition pass",
        .variant = "Hoare partition of A[lo..hi] around its middle value, left part first",
        .stepAfter = "each partition pass",
        .code = &QuickCode,
    },
    {
        .item = "InsertionSort",
        .name = "insertion",
        .sort = InsertionSort,
        .steps = "a step after each inserted value, size - 1 of them",
        .rule = InsertionSteps,
        .variant = "for i = 1 … H: swap A[j] down with A[j − 1] while it is less",
        .stepAfter = "each i (n − 1)",
        .code = &InsertionCode,
    },
    {
        .item = "MergeSort",
        .name = "merge",
        .sort = MergeSort,
        .work = {.swaps = false, .writes = true},
        .steps = "a step after each merge, size - 1 of them",
        .rule = MergeSteps,
        .variant = "top-down; each merge copies A[lo..hi] aside and writes it back in order, the "
                   "left item on a tie",
        .stepAfter = "each merge (n − 1)",
        .code = &MergeCode,
    },
    {
        .item = "HeapSort",
        .name = "heap",
        .sort = HeapSort,
        .steps = "a step after each sift of the build and each swap-and-sift after it",
        .rule = HeapSteps,
        .variant =
            "max-heap by sifting down from n div 2 − 1; then swap the top to the end and sift",
        .stepAfter = "each sift of the build, each swap-and-sift after it",
        .code = &HeapCode,
    },
    {
        .item = "ShellSort",
        .name = "shell",
        .sort = ShellSort,
        .steps = "a step after each inserted value of each gap",
        .rule = ShellSteps,
        .variant = "insertion by swaps over the gaps 121, 40, 13, 4, 1 (3h + 1, below)",
        .stepAfter = "each i of each gap",
        .code = &ShellCode,
    },
    // Comb, odd-even and radix sort take as many steps as the values ask, and leave no stretch
    // in place or in order that their count of steps alone tells.
    {
        .item = "CombSort",
        .name = "comb",
        .sort = CombSort,
        .steps = "a step after each pass",
        .variant = "passes over pairs a gap apart, gap · 10 div 13 down to 1, until a gap-1 pass "
                   "swaps nothing",
        .stepAfter = "each pass",
        .code = &CombCode,
    },
    {
        .item = "OddEvenSort",
        .name = "odd-even",
        .sort = OddEvenSort,
        .steps = "a step after each round of both phases",
        .variant = "rounds of the pairs (1, 2), (3, 4), … then (0, 1), (2, 3), …, until a round "
                   "swaps nothing",
        .stepAfter = "each round of both phases",
        .code = &OddEvenCode,
    },
    {
        .item = "CycleSort",
        .name = "cycle",
        .sort = CycleSort,
        .steps = "a step after each placed value, size - 1 of them",
        .rule = CycleSteps,
        .variant = "for s = 0 … H − 1: swap A[s] to s plus the count of smaller values after it, "
                   "until that is s",
        .stepAfter = "each s (n − 1)",
        .code = &CycleCode,
    },
    {
        .item = "PancakeSort",
        .name = "pancake",
        .sort = PancakeSort,
        .steps = "a step after each size flipped into place, size - 1 of them",
        .rule = PancakeSteps,
        .variant = "for size = n … 2: flip the largest of A[0..size − 1] to the front, then to "
                   "size − 1, by swaps from both ends",
        .stepAfter = "each size (n − 1)",
        .code = &PancakeCode,
    },
    {
        .item = "RadixSort",
        .name = "radix",
        .sort = RadixSort,
        .work = {.comparisons = false, .bitTests = true},
        .steps = "a step after each partition by one bit",
        .variant = "in place, most significant bit first (bit 8 for 299): partition by the bit, "
                   "then each half by the next",
        .stepAfter = "each partition, before its halves",
        .code = &RadixCode,
    },
    // The library promises nothing of the order of its work: no rule.
    {
        .item = "std::sort",
        .name = "std-sort",
        .sort = StdSort,
        .work = {.writes = true},
        .steps = "a step after every 16th comparison, and at the end",
        .variant = "the library's own `std::sort`, run unchanged and observed from outside (below)",
        .stepAfter = "every 16th comparison, and the end",
        .code = &StdSortCode,
    },
    {
        .item = "std::stable_sort",
        .name = "std-stable-sort",
        .sort = StdStableSort,
        .work = {.writes = true},
        .steps = "a step after every 16th comparison, and at the end",
        .variant = "the library's own `std::stable_sort`, the same way",
        .stepAfter = "every 16th comparison, and the end",
        .code = &StdStableSortCode,
    },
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
