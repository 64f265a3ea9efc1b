/*
 * Runs each sort of the course over several shapes and sizes and checks it step by step against a
 * plain version written here on bare indices. Both sides keep a copy of the array and of the
 * counts at each step, the sort through the handler of its SortMeter and the reference through
 * Plain, and the two logs must agree entry by entry. An EventTally beside the meter must rebuild
 * the same array from the events it was told. A second test holds each sort to short traces worked
 * by hand, so a mistake shared by a sort and its reference can still show.
 */
#include "course_sorts.h"
#include "event_tally.h"
#include "shapes.h"
#include "sort_items.h"
#include "values.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Values = std::vector<std::int32_t>;
using SortFunction = void (*)(std::span<std::int32_t>, SortMeter&);

// The state after each step and the counts at it.
struct StepLog {
    // The two lists grow together: entry k of each belongs to step k + 1.
    std::vector<Values> states;
    std::vector<SortCounts> counts;
};

// A plain array that counts what is done to it, for the references below.
struct Plain {
    // The references read this array directly where the read is not to be counted, as when a merge
    // copies its halves.
    Values a;
    SortCounts c;
    StepLog run;

    bool Less(int i, int j) { return LessValue(a[i], a[j]); }
    // Each counted comparison goes through here, including those on values already copied out of
    // the array, which have no index to give to Less.
    bool LessValue(std::int32_t x, std::int32_t y) {
        ++c.comparisons;
        return x < y;
    }
    void Swap(int i, int j) {
        ++c.swaps;
        std::swap(a[i], a[j]);
    }
    void Write(int k, std::int32_t value) {
        ++c.writes;
        a[k] = value;
    }
    // The shift brings the wanted bit to the lowest place: for the value 6, bit 1 gives (6 >> 1) &
    // 1 = 1 and bit 0 gives 0.
    bool Bit(int i, int bit) {
        ++c.bitTests;
        return (a[i] >> bit) & 1;
    }
    // The step is counted before the counts are copied, so the first entry already says one step.
    // The handler's counts are compared with these and must include their own step too.
    void Step() {
        ++c.steps;
        run.states.push_back(a);
        run.counts.push_back(c);
    }
    // The size becomes an int before 1 is taken off, so an empty array gives -1 and loops up to
    // High() do not run; an unsigned size would wrap round instead.
    int High() const { return static_cast<int>(a.size()) - 1; }
    int N() const { return static_cast<int>(a.size()); }
};

// The references: each variant as the table of sorts words it, on plain indices.

void InsertionReference(Plain& p) {
    // Each i ends in a step whether or not its value moved, which gives n - 1 steps on n values.
    for (int i = 1; i <= p.High(); ++i) {
        int j = i;
        // The edge is tested first, so a value that has reached index 0 costs no further
        // comparison and index -1 is not read.
        while (j > 0 && p.Less(j, j - 1)) {
            p.Swap(j, j - 1);
            j -= 1;
        }
        p.Step();
    }
}

// Sorts the stretch lo .. hi, both ends included. A stretch of one value or none returns without a
// step, so n values take n - 1 steps. Each merge writes its whole stretch back: on five values
// that is 2 + 3 + 2 + 5 = 12 writes.
void MergeReference(Plain& p, int lo, int hi) {
    if (lo >= hi)
        return;
    const int mid = (lo + hi) / 2;
    MergeReference(p, lo, mid);
    MergeReference(p, mid + 1, hi);
    const Values left(p.a.begin() + lo, p.a.begin() + mid + 1);
    const Values right(p.a.begin() + mid + 1, p.a.begin() + hi + 1);
    std::size_t l = 0;
    std::size_t r = 0;
    for (int k = lo; k <= hi; ++k) {
        // A side that has run out is dealt with before any comparison, so copying the rest counts
        // writes alone. The right value goes first just when it is strictly smaller, which keeps
        // equal values in their order.
        if (r == right.size())
            p.Write(k, left[l++]);
        else if (l == left.size())
            p.Write(k, right[r++]);
        else if (p.LessValue(right[r], left[l]))
            p.Write(k, right[r++]);
        else
            p.Write(k, left[l++]);
    }
    p.Step();
}

void MergeReference(Plain& p) {
    MergeReference(p, 0, p.High());
}

// Lets the value at k sink in a heap whose last index is end, itself included. It costs two
// comparisons a level where both children exist and one where the left child is the last.
void HeapSift(Plain& p, int k, int end) {
    while (2 * k + 1 <= end) {
        int c = 2 * k + 1;
        // Takes the larger child; the test against end comes first because the value after end may
        // already be in its final place.
        if (c < end && p.Less(c, c + 1))
            c += 1;
        if (!p.Less(k, c))
            break;
        p.Swap(k, c);
        k = c;
    }
}

void HeapReference(Plain& p) {
    // Starts at the last index that has a child: on five values k = 5 / 2 - 1 = 1, then 0. Each
    // sift counts as a step even if nothing moves.
    for (int k = p.N() / 2 - 1; k >= 0; --k) {
        HeapSift(p, k, p.High());
        p.Step();
    }
    for (int end = p.High(); end >= 1; --end) {
        // The largest value left goes to end, and the sift that follows stops at end - 1, so it is
        // not touched again.
        p.Swap(0, end);
        HeapSift(p, 0, end - 1);
        p.Step();
    }
}

void ShellReference(Plain& p) {
    // Gaps grow as 3h + 1 until one reaches n / 3. For 17 values the limit is 5, so 1 and 4 are
    // followed by 13, and the sort uses 13, 4, 1. Steps are then 4 + 13 + 16 = 33.
    std::vector<int> gaps{1};
    while (gaps.back() < p.N() / 3)
        gaps.push_back(3 * gaps.back() + 1);
    for (auto h = gaps.rbegin(); h != gaps.rend(); ++h) {
        for (int i = *h; i <= p.High(); ++i) {
            int j = i;
            while (j >= *h && p.Less(j, j - *h)) {
                p.Swap(j, j - *h);
                j -= *h;
            }
            p.Step();
        }
    }
}

void CombReference(Plain& p) {
    int gap = p.N();
    for (;;) {
        // The gap shrinks by 10 / 13 in whole numbers, from 5 to 3, 2 and 1. The maximum holds it
        // at 1, where the division would give 0 and compare values with themselves.
        gap = std::max(gap * 10 / 13, 1);
        bool swapped = false;
        for (int i = 0; i <= p.N() - 1 - gap; ++i)
            if (p.Less(i + gap, i)) {
                p.Swap(i, i + gap);
                swapped = true;
            }
        p.Step();
        // A pass without swaps proves the order just at gap 1, where neighbours are compared. An
        // empty array also makes one pass, and so one step, before it returns.
        if (gap == 1 && !swapped)
            return;
    }
}

void OddEvenReference(Plain& p) {
    // One step covers both passes, the pairs from index 1 and then those from index 0. The last
    // step is the one that swaps nothing.
    for (;;) {
        bool swapped = false;
        for (int i = 1; i + 1 < p.N(); i += 2)
            if (p.Less(i + 1, i)) {
                p.Swap(i, i + 1);
                swapped = true;
            }
        for (int i = 0; i + 1 < p.N(); i += 2)
            if (p.Less(i + 1, i)) {
                p.Swap(i, i + 1);
                swapped = true;
            }
        p.Step();
        if (!swapped)
            return;
    }
}

// Needs distinct values. The place of the value at s is s plus the number of smaller values to its
// right; with repeats, two equal values could change places for ever.
void CycleReference(Plain& p) {
    for (int s = 0; s <= p.High() - 1; ++s) {
        for (;;) {
            int place = s;
            for (int j = s + 1; j <= p.High(); ++j)
                place += p.Less(j, s) ? 1 : 0;
            if (place == s)
                break;
            // Puts the value from s into its final place and brings another to s, which is then
            // placed in turn. In {3, 1, 4, 0, 2} three values are smaller than 3, so 3 goes to
            // index 3 and 0 arrives at s.
            p.Swap(s, place);
        }
        p.Step();
    }
}

// Reverses indices 0 .. last; with last = 4 it swaps 0 with 4 and 1 with 3 and leaves the middle
// alone.
void PancakeFlip(Plain& p, int last) {
    for (int i = 0; i < last - i; ++i)
        p.Swap(i, last - i);
}

void PancakeReference(Plain& p) {
    for (int size = p.N(); size >= 2; --size) {
        int m = 0;
        for (int j = 1; j <= size - 1; ++j)
            if (p.Less(m, j))
                m = j;
        // The first flip brings the largest value to the front, the second sends it to the end of
        // the unsorted part. If it is there already, the step still counts but no swap does.
        if (m != size - 1) {
            if (m > 0)
                PancakeFlip(p, m);
            PancakeFlip(p, size - 1);
        }
        p.Step();
    }
}

void RadixReference(Plain& p) {
    const std::int32_t largest = p.a.empty() ? 0 : *std::max_element(p.a.begin(), p.a.end());
    int top = -1;
    // Finds the highest bit set in the largest value: 4 gives bit 2. With nothing but zeros, or no
    // values, top stays -1 and no pass is made. The bound of 30 keeps the shift within the value
    // bits of a 32-bit signed number.
    while (top < 30 && (largest >> (top + 1)) != 0)
        ++top;
    // Stretches still to sort, the next on top: the left half before the right.
    struct Stretch {
        int lo, hi, bit;
    };
    std::vector<Stretch> todo{{0, p.High(), top}};
    while (!todo.empty()) {
        const auto [lo, hi, bit] = todo.back();
        todo.pop_back();
        if (lo >= hi || bit < 0)
            continue;
        int i = lo;
        int j = hi;
        // Gathers values with the bit clear on the left and those with it set on the right. The
        // two scans share the bound i <= j, so a value may be tested from both sides, and each
        // test counts. When the loop ends, j is i - 1.
        while (i <= j) {
            while (i <= j && !p.Bit(i, bit))
                i += 1;
            while (i <= j && p.Bit(j, bit))
                j -= 1;
            if (i < j) {
                p.Swap(i, j);
                i += 1;
                j -= 1;
            }
        }
        p.Step();
        // The right part is pushed first so that the left is popped and sorted first; another
        // order would end in the same array but show different states on the way.
        todo.push_back({i, hi, bit - 1});
        todo.push_back({lo, j, bit - 1});
    }
}

// The step lists in courseSorts follow this order, so a size added or moved here needs the same
// change in each of them.
constexpr std::array<int, 6> Sizes{0, 1, 2, 3, 17, 300};

// A course's sort of the table, by its name, beside the test's own plain version of its variant.
struct CourseSort {
    const char* name;
    void (*reference)(Plain&);
    // Steps at each of Sizes, worked from the variant; -1 where the data decides.
    std::array<std::int64_t, 6> steps;
};

const CourseSort courseSorts[] = {
    {"insertion", InsertionReference, {0, 0, 1, 2, 16, 299}},
    {"merge", MergeReference, {0, 0, 1, 2, 16, 299}},
    // n / 2 sifts of the build, n - 1 after it.
    {"heap", HeapReference, {0, 0, 2, 3, 24, 449}},
    // Gaps 13, 4, 1 on 17 values; 121, 40, 13, 4, 1 on 300.
    {"shell", ShellReference, {0, 0, 1, 2, 33, 1321}},
    {"comb", CombReference, {-1, -1, -1, -1, -1, -1}},
    {"odd-even", OddEvenReference, {-1, -1, -1, -1, -1, -1}},
    {"cycle", CycleReference, {0, 0, 1, 2, 16, 299}},
    {"pancake", PancakeReference, {0, 0, 1, 2, 16, 299}},
    {"radix", RadixReference, {-1, -1, -1, -1, -1, -1}},
};

struct Case {
    const CourseSort* sort;
    Shape shape;
    // An index into Sizes, not a number of values; it also picks the expected step count.
    std::size_t size;
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const auto& sort : courseSorts)
        for (Shape shape : Shapes)
            for (std::size_t size = 0; size < Sizes.size(); ++size)
                cases.push_back({&sort, shape, size});
    return cases;
}

class EveryCourseSort : public testing::TestWithParam<Case> {};

TEST_P(EveryCourseSort, SortsThroughPermutationsWithTrueCountsAndTheReferenceStates) {
    const auto [sort, shape, size] = GetParam();
    const Values start = ShapeOf(shape, Sizes[size]);
    Values sorted = start;
    std::sort(sorted.begin(), sorted.end());
    Values a = start;
    EventTally tally(start);
    StepLog run;
    // Runs inside the sort at each step. It copies the array before sorting the copy, so checking
    // for a permutation leaves the sort's own data alone.
    SortMeter meter([&](const SortCounts& counts) {
        run.states.push_back(a);
        run.counts.push_back(counts);
        Values now = a;
        std::sort(now.begin(), now.end());
        EXPECT_EQ(now, sorted) << "not a permutation at step " << counts.steps;
        EXPECT_EQ(tally.replay, a) << "the events do not tell step " << counts.steps;
    });
    meter.Watch(a);
    meter.Observe(&tally);

    const SortEntry& entry = SortEntryNamed(sort->name);
    entry.sort(a, meter);

    EXPECT_EQ(a, sorted);
    EXPECT_EQ(tally.counts, meter.Counts());
    if (sort->steps[size] >= 0) {
        EXPECT_EQ(meter.Counts().steps, sort->steps[size]);
    }
    // The table counts the steps exactly where the variant fixes them.
    EXPECT_EQ(entry.rule.count != nullptr, sort->steps[size] >= 0);
    if (entry.rule.count) {
        EXPECT_EQ(entry.rule.count(Sizes[size]), meter.Counts().steps);
    }
    EXPECT_EQ(entry.work.bitTests ? meter.Counts().comparisons : meter.Counts().bitTests, 0)
        << "radix sort compares nothing, the others test no bits";

    Plain reference{start, {}, {}};
    sort->reference(reference);
    // Stops the test on a difference in length, since the loop below indexes both logs by the
    // length of the first.
    ASSERT_EQ(run.states.size(), reference.run.states.size());
    for (std::size_t k = 0; k < run.states.size(); ++k) {
        EXPECT_EQ(run.states[k], reference.run.states[k]) << "step " << k + 1;
        EXPECT_EQ(run.counts[k], reference.run.counts[k]) << "step " << k + 1;
    }
    // Also covers work done after the last step, and arrays so short that no step was logged.
    EXPECT_EQ(meter.Counts(), reference.c);
}

INSTANTIATE_TEST_SUITE_P(Table, EveryCourseSort, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string shape = ShapeName(info.param.shape);
                             // GoogleTest takes just letters, digits and underscores in these
                             // names, so the hyphens of shape names must go. The item is put in
                             // unchanged and has to meet the same rule.
                             std::replace(shape.begin(), shape.end(), '-', '_');
                             return std::string(SortEntryNamed(info.param.sort->name).item) + "_" +
                                    shape + "_" + std::to_string(Sizes[info.param.size]);
                         });

// Runs worked on paper: the state after each step, and the totals.
struct Trace {
    const char* name;
    SortFunction sort;
    Values start;
    std::vector<Values> states;
    SortCounts totals;
};

// Counters left out of the totals are zero and are checked as such: a sort that swaps must report
// no writes.
const Trace traces[] = {
    {"Insertion",
     InsertionSort,
     {3, 1, 4, 0, 2},
     {{1, 3, 4, 0, 2}, {1, 3, 4, 0, 2}, {0, 1, 3, 4, 2}, {0, 1, 2, 3, 4}},
     {.steps = 4, .comparisons = 8, .swaps = 6}},
    // Merges of [0, 1], [0, 2], [3, 4], [0, 4].
    {"Merge",
     MergeSort,
     {3, 1, 4, 0, 2},
     {{1, 3, 4, 0, 2}, {1, 3, 4, 0, 2}, {1, 3, 4, 0, 2}, {0, 1, 2, 3, 4}},
     {.steps = 4, .comparisons = 7, .writes = 12}},
    // Sifts of 1 and 0 build the heap; then the top goes to 4, 3, 2, 1.
    {"Heap",
     HeapSort,
     {3, 1, 4, 0, 2},
     {{3, 2, 4, 0, 1},
      {4, 2, 3, 0, 1},
      {3, 2, 1, 0, 4},
      {2, 0, 1, 3, 4},
      {1, 0, 2, 3, 4},
      {0, 1, 2, 3, 4}},
     {.steps = 6, .comparisons = 9, .swaps = 8}},
    // Gap 4 for i = 4, 5, 6, then gap 1 for i = 1 .. 6.
    {"Shell",
     ShellSort,
     {6, 2, 5, 0, 3, 1, 4},
     {{3, 2, 5, 0, 6, 1, 4},
      {3, 1, 5, 0, 6, 2, 4},
      {3, 1, 4, 0, 6, 2, 5},
      {1, 3, 4, 0, 6, 2, 5},
      {1, 3, 4, 0, 6, 2, 5},
      {0, 1, 3, 4, 6, 2, 5},
      {0, 1, 3, 4, 6, 2, 5},
      {0, 1, 2, 3, 4, 6, 5},
      {0, 1, 2, 3, 4, 5, 6}},
     {.steps = 9, .comparisons = 15, .swaps = 11}},
    // Gaps 3, 2, 1.
    {"Comb",
     CombSort,
     {3, 1, 4, 0, 2},
     {{0, 1, 4, 3, 2}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
     {.steps = 3, .comparisons = 9, .swaps = 2}},
    {"OddEven",
     OddEvenSort,
     {3, 1, 4, 0, 2},
     {{1, 3, 0, 4, 2}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
     {.steps = 3, .comparisons = 12, .swaps = 6}},
    // 3 goes to 3, then 4 to 4.
    {"Cycle",
     CycleSort,
     {3, 1, 4, 0, 2},
     {{0, 1, 4, 3, 2}, {0, 1, 4, 3, 2}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
     {.steps = 4, .comparisons = 16, .swaps = 2}},
    {"Pancake",
     PancakeSort,
     {3, 1, 4, 0, 2},
     {{2, 0, 3, 1, 4}, {1, 2, 0, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
     {.steps = 4, .comparisons = 10, .swaps = 8}},
    // Bit 2 over [0, 4], bit 1 over [0, 3], bit 0 over [0, 1] and [2, 3].
    {"Radix",
     RadixSort,
     {3, 1, 4, 0, 2},
     {{3, 1, 2, 0, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
     {.steps = 4, .swaps = 2, .bitTests = 16}},
};

TEST(CourseSortTrace, EachStepAsWorkedOnPaper) {
    for (const Trace& trace : traces) {
        SCOPED_TRACE(trace.name);
        Values a = trace.start;
        std::vector<Values> states;
        // The handler reads the array while the sort is still running, so each copy shows it
        // exactly as the step left it.
        SortMeter meter([&](const SortCounts&) { states.push_back(a); });
        meter.Watch(a);
        trace.sort(a, meter);
        EXPECT_EQ(states, trace.states);
        EXPECT_EQ(meter.Counts(), trace.totals);
    }
}

} // namespace
