/*
 * Tests the first sorts of the table on values of many kinds, including repeats and the ends of
 * the integer range. Each sort runs under a SortMeter; the result is compared with the standard
 * library's, and the steps with the table's rule where it has one. Hand-worked traces fix the
 * array after each step, and further tests fix exact counts on sorted and reversed data and a
 * range for quick sort on random data. The last tests look sorts up in the table by index and by
 * name.
 */
#include "first_sorts.h"
#include "permutations.h"
#include "run_states.h"
#include "sort_items.h"
#include "sort_table.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using Values = std::vector<std::int32_t>;

// A row of the table cut down to what these tests need. The item labels the tests, and the name
// finds the full entry again.
struct Algorithm {
    const char* item;
    const char* name;
    void (*sort)(std::span<std::int32_t>, SortMeter&);
};

// The first four sorts of the table: they take any values, the course's sorts only
// permutations.
const std::vector<Algorithm> algorithms = [] {
    std::vector<Algorithm> all;
    for (const SortEntry& sort : SortTable().first(FirstSortCount))
        all.push_back({sort.item, sort.name, sort.sort});
    return all;
}();

// A plain function pointer is enough here, since none of the lambdas below captures anything.
struct Pattern {
    const char* name;
    Values (*make)(int n);
};

const Pattern patterns[] = {
    {"Random", [](int n) { return Shuffled(n, 42); }},
    {"Sorted", Ascending},
    {"Reversed", Descending},
    {"AllEqual", [](int n) { return Values(static_cast<std::size_t>(n), 7); }},
    {"ManyRepeats",
     [](int n) {
         Values v = Shuffled(n, 7);
         // Leaves at most the three values 0, 1 and 2, so large inputs consist mostly of equal
         // ones.
         for (auto& x : v)
             x %= 3;
         return v;
     }},
    {"Extremes",
     [](int n) {
         // The values include both ends of the 32-bit range, where a comparison made by
         // subtraction would overflow: INT_MAX - INT_MIN does not fit.
         const std::int32_t pool[] = {INT_MAX, INT_MIN, -1, 0, 1, INT_MIN + 1, INT_MAX - 1, -300};
         Values v(static_cast<std::size_t>(n));
         // The C++ standard fixes the output of mt19937 for a given seed, and taking the remainder
         // avoids a library distribution, whose results may differ between platforms.
         std::mt19937 generator(3);
         for (auto& x : v)
             x = pool[generator() % std::size(pool)];
         return v;
     }},
};

const int sizes[] = {1, 2, 3, 300, 3000};

// Points into algorithms and patterns, which are constant and live as long as the program, so the
// pointers stay valid.
struct Case {
    const Algorithm* algorithm;
    const Pattern* pattern;
    int size;
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const auto& algorithm : algorithms)
        for (const auto& pattern : patterns)
            for (int size : sizes)
                cases.push_back({&algorithm, &pattern, size});
    return cases;
}

// GoogleTest finds this by the type of its argument and uses it in failure messages in place of a
// dump of the bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.algorithm->item << " on " << c.pattern->name << " " << c.size;
}

class EverySortOnEveryInput : public testing::TestWithParam<Case> {};

TEST_P(EverySortOnEveryInput, SortsInPlaceWithItsStepCount) {
    const auto [algorithm, pattern, size] = GetParam();
    const Values input = pattern->make(size);
    Values a = input;
    std::int64_t stepsSeen = 0;
    // Keeps the step number of the latest call, which must equal the meter's total once the sort
    // is done.
    SortMeter meter([&](const SortCounts& counts) { stepsSeen = counts.steps; });

    algorithm->sort(a, meter);

    EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
    // Order alone would not prove much, as an array filled with one value is in order too;
    // comparing with a sorted copy of the input also catches lost or doubled values.
    Values expected = input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(a, expected) << "not a permutation of the input";
    EXPECT_EQ(stepsSeen, meter.Counts().steps) << "every step must reach the handler";
    // Where the table's rule counts the steps, the values do not change the count.
    const SortEntry& entry = SortEntryNamed(algorithm->name);
    if (entry.rule.count) {
        EXPECT_EQ(meter.Counts().steps, entry.rule.count(size));
    } else {
        // Without a rule the number depends on the values, so the test asks for one step at least.
        EXPECT_GE(meter.Counts().steps, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EverySortOnEveryInput, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.algorithm->item) + "_" +
                                    info.param.pattern->name + "_" +
                                    std::to_string(info.param.size);
                         });

// The array after every step of each sort on {3, 1, 4, 0, 2}, worked out by hand.
struct Trace {
    const char* name;
    void (*sort)(std::span<std::int32_t>, SortMeter&);
    std::vector<Values> frames;
    SortCounts totals;
};

void PrintTo(const Trace& trace, std::ostream* os) {
    *os << trace.name;
}

class StepByStep : public testing::TestWithParam<Trace> {};

TEST_P(StepByStep, EachStepShowsOneUnitOfWork) {
    const Trace& trace = GetParam();
    Values a = {3, 1, 4, 0, 2};
    // Gets a full copy of the array at each step, so a step too many or too few fails as surely as
    // a wrong value.
    std::vector<Values> frames;
    SortMeter meter([&](const SortCounts&) { frames.push_back(a); });

    trace.sort(a, meter);

    EXPECT_EQ(frames, trace.frames);
    EXPECT_EQ(meter.Counts(), trace.totals);
}

// Shared by the traces below, several of which go on taking steps after the array is in order.
const Values sorted5 = {0, 1, 2, 3, 4};

INSTANTIATE_TEST_SUITE_P(
    HandWorked, StepByStep,
    testing::Values(
        // One full bubbling pass per step, none skipped once sorted.
        Trace{"Bubble",
              BubbleSort,
              {{1, 3, 0, 2, 4}, {1, 0, 2, 3, 4}, sorted5, sorted5},
              {.steps = 4, .comparisons = 10, .swaps = 6}},
        // One forward-and-back cycle per step; 5 / 2 + 1 cycles.
        Trace{"Shaker",
              ShakerSort,
              {{0, 1, 3, 2, 4}, sorted5, sorted5},
              {.steps = 3, .comparisons = 18, .swaps = 6}},
        // One placed minimum per step, swapped even when already in place.
        Trace{"Selection",
              SelectionSort,
              {{0, 1, 4, 3, 2}, {0, 1, 4, 3, 2}, sorted5, sorted5, sorted5},
              {.steps = 5, .comparisons = 15, .swaps = 5}},
        // One partition pass per step; the second pass crosses without a swap and still steps.
        Trace{"Quick",
              SortEntryNamed("quick").sort,
              {{3, 1, 2, 0, 4}, {3, 1, 2, 0, 4}, sorted5, sorted5, sorted5},
              {.steps = 5, .comparisons = 15, .swaps = 4}}),
    [](const testing::TestParamInfo<Trace>& info) { return std::string(info.param.name); });

// Costs on the program's own 300 values, from the closed forms of each algorithm's loops.
TEST(Counts, BubbleSelectionAndShakerOnSortedAndReversed) {
    // The number of pairs among 300 values, 44850. In reversed data each pair is out of order, and
    // a swap of neighbours puts one pair right, so that many swaps are needed.
    const std::int64_t pairs = 299 * 300 / 2;
    struct Expected {
        void (*sort)(std::span<std::int32_t>, SortMeter&);
        bool reversed;
        // Filled by position in the table below as steps, comparisons and swaps; the remaining
        // counters are zero and are compared as well.
        SortCounts counts;
    };
    const Expected table[] = {
        {BubbleSort, false, {299, pairs, 0}},
        {BubbleSort, true, {299, pairs, pairs}},
        {SelectionSort, false, {300, 300 * 301 / 2, 300}},
        {SelectionSort, true, {300, 300 * 301 / 2, 300}},
        {ShakerSort, false, {151, 67648, 0}},
        {ShakerSort, true, {151, 67648, pairs}},
    };
    for (const auto& [sort, reversed, counts] : table) {
        Values a = reversed ? Descending(300) : Ascending(300);
        // Without a handler the meter just counts.
        SortMeter meter;
        sort(a, meter);
        EXPECT_EQ(meter.Counts(), counts) << (reversed ? "reversed" : "sorted");
    }
}

TEST(QuickSortSteps, SortedAndReversedInputs) {
    Values sorted = Ascending(300);
    SortMeter onSorted;
    SortEntryNamed("quick").sort(sorted, onSorted);
    // Exact figures for this one way of partitioning: another pivot or another rule for crossing
    // could sort just as well and still change them.
    EXPECT_EQ(onSorted.Counts().steps, 172);

    Values reversed = Descending(300);
    SortMeter onReversed;
    SortEntryNamed("quick").sort(reversed, onReversed);
    EXPECT_EQ(onReversed.Counts().steps, 322);
}

TEST(QuickSortSteps, RandomPermutationsTakeAbout740) {
    std::int64_t total = 0;
    // Starts at the largest value so that the first run replaces it.
    std::int64_t fewest = INT64_MAX;
    std::int64_t most = 0;
    for (unsigned seed = 1; seed <= 1000; ++seed) {
        Values a = Shuffled(300, seed);
        SortMeter meter;
        SortEntryNamed("quick").sort(a, meter);
        total += meter.Counts().steps;
        fewest = std::min(fewest, meter.Counts().steps);
        most = std::max(most, meter.Counts().steps);
    }
    const double mean = static_cast<double>(total) / 1000;
    // Puts the figures into the test report, so they can be read there even when the checks pass.
    RecordProperty("mean", std::to_string(mean));
    RecordProperty("fewest", std::to_string(fewest));
    RecordProperty("most", std::to_string(most));
    std::printf("quick sort steps on 1000 random permutations: mean %.1f, range %lld..%lld\n", mean,
                static_cast<long long>(fewest), static_cast<long long>(most));
    // The mean has to stay within 10 of 740, while each single run may lie anywhere from 690 to
    // 800.
    EXPECT_NEAR(mean, 740, 10);
    EXPECT_GE(fewest, 690);
    EXPECT_LE(most, 800);
}

TEST(EdgeCases, NoElementOrOneTakesNoBubbleStep) {
    // The highest index gives the size: -1 makes an empty array and 0 an array of one value.
    for (int high : {-1, 0}) {
        Values a(static_cast<std::size_t>(high + 1), 5);
        SortMeter meter;
        BubbleSort(a, meter);
        EXPECT_EQ(meter.Counts(), SortCounts{}) << "highest index " << high;
    }
}

TEST(EdgeCases, QuickSortOfAnEmptyStretchReadsNothing) {
    Values none;
    SortMeter meter;
    // A last index one below the first stands for an empty stretch; a comparison made before
    // noticing that would show in the counts.
    QuickSort(none, 0, -1, meter);
    EXPECT_EQ(meter.Counts(), SortCounts{});
}

} // namespace

TEST(SortByItem, EachItemRunsItsOwnSort) {
    // Reversed data tells the four apart by their counts.
    const Values reversed = Descending(300);
    // Relies on algorithms having the order of the table, so that one index means the same sort in
    // both.
    for (int item = 0; item < FirstSortCount; ++item) {
        SCOPED_TRACE(algorithms[item].item);
        Values direct = reversed, byItem = reversed;
        SortMeter directMeter, itemMeter;
        algorithms[item].sort(direct, directMeter);
        SortByItem(item, byItem, itemMeter);
        EXPECT_EQ(byItem, direct);
        EXPECT_EQ(itemMeter.Counts(), directMeter.Counts());
    }
    Values untouched = reversed;
    SortMeter meter;
    // SortCount is one past the last valid index; the call must leave both the array and the
    // counts as they were.
    SortByItem(SortCount, untouched, meter);
    EXPECT_EQ(untouched, reversed);
    EXPECT_EQ(meter.Counts(), SortCounts{});
}

TEST(SortTable, NamesAreFoundInAnyCaseAndEachSortHasItsStepRule) {
    // "bubble, shaker, ... or std-stable-sort": every name once, in the table's order.
    const std::string list = SortNameList();
    std::size_t at = 0;
    for (int item = 0; item < SortCount; ++item) {
        const std::string name = SortAt(item)->name;
        // Nothing stands before the first name, " or " before the last and a comma before the
        // others, as in "a, b or c".
        const std::string before = item == 0 ? "" : item + 1 == SortCount ? " or " : ", ";
        EXPECT_EQ(list.substr(at, before.size() + name.size()), before + name) << name;
        at += before.size() + name.size();
    }
    // Nothing may follow the last name.
    EXPECT_EQ(at, list.size());
    for (int item = 0; item < SortCount; ++item) {
        const SortEntry& sort = *SortAt(item);
        SCOPED_TRACE(sort.item);
        EXPECT_NE(std::string(sort.steps), "");
        std::string upper = sort.name;
        // The character type is given back by a cast because toupper returns an int.
        std::ranges::transform(upper, upper.begin(), [](char c) { return char(std::toupper(c)); });
        EXPECT_EQ(SortNamed(sort.item), item);
        EXPECT_EQ(SortNamed(sort.name), item);
        EXPECT_EQ(SortNamed(upper), item);
    }
    EXPECT_EQ(SortAt(-1), nullptr);
    EXPECT_EQ(SortAt(SortCount), nullptr);
    // An empty text, part of a name, a name with something added and a bare common word must all
    // fail, so a near match is not enough.
    for (const char* unknown : {"", "bubbl", "bubblesort2", "Sort"})
        EXPECT_EQ(SortNamed(unknown), std::nullopt) << unknown;
}
