/*
 * Checks the sentences that describe a run, and the rules behind them. Events made by hand and the
 * first events of real runs go through a log and are compared with exact strings from EventWords;
 * StepWords is checked for the line at a step's end. An event does not carry its step number, so
 * the loops count step ends themselves and pass the number in. The last test replays real runs
 * with a RunCursor to see that what a sort's rule claims about counts, order and final places is
 * true.
 */
#include "run_log.h"
#include "run_words.h"
#include "sort_items.h"
#include "sort_table.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using Values = std::vector<std::int32_t>;
using Kind = RunEvent::Kind;
// Stands where a position would, for a value that is not read from a place in the array.
constexpr std::int32_t Held = RunEvent::Held;

struct Told {
    RunEvent event;
    const char* words;
};

// Every kind of event, with the positions in either order, held aside, equal, and counts
// written with commas; read back through a log, in this order.
const Told HandMade[] = {
    {{Kind::Comparison, 4, 3, 5, 9}, "compares 9 (at 3) with 5 (at 4): 5 is smaller"},
    {{Kind::Comparison, 3, 4, 9, 5}, "compares 9 (at 3) with 5 (at 4): 5 is smaller"},
    {{Kind::Comparison, 3, 4, 2, 5}, "compares 2 (at 3) with 5 (at 4): 2 is smaller"},
    {{Kind::Comparison, 7, Held, 2, 5}, "compares 2 (at 7) with 5 (held aside): 2 is smaller"},
    {{Kind::Comparison, Held, 7, 5, 2}, "compares 2 (at 7) with 5 (held aside): 2 is smaller"},
    {{Kind::Comparison, Held, Held, 6, 4},
     "compares 6 (held aside) with 4 (held aside): 4 is smaller"},
    {{Kind::Comparison, 6, 2, 5, 5}, "compares 5 (at 2) with 5 (at 6): they are equal"},
    {{Kind::Comparison, 3, 3, 5, 5}, "compares 5 (at 3) with itself: they are equal"},
    {{Kind::Comparison, 0, Held, 1, 1}, "compares 1 (at 0) with 1 (held aside): they are equal"},
    {{Kind::Swap, 3, 4, 9, 5}, "swaps 9 and 5"},
    {{Kind::Swap, 4, 3, 5, 9}, "swaps 5 and 9"},
    {{Kind::Swap, 2, 2, 7, 7}, "swaps 7 with itself"},
    {{Kind::Write, 2, Held, 27, 14}, "writes 27 at 2"},
    {{Kind::Write, Held, Held, 27, 14}, "writes 27 aside"},
    {{}, "step 1 ends"},
    {{Kind::Comparison, 1234, 1000, 8000, 7999},
     "compares 7,999 (at 1,000) with 8,000 (at 1,234): 7,999 is smaller"},
    {{Kind::Write, 1234, Held, 8191, 0}, "writes 8,191 at 1,234"},
    {{Kind::BitTest, 3, Held, 9, 3}, "tests bit 3 of 9 (at 3): it is 1"},
    {{Kind::BitTest, 3, Held, 9, 1}, "tests bit 1 of 9 (at 3): it is 0"},
    {{Kind::BitTest, Held, Held, 6, 2}, "tests bit 2 of 6 (held aside): it is 1"},
    {{}, "step 2 ends"},
};

// Comparisons are told with the lower position first and a held value after one that has a
// position, whichever side of the event it is on; swaps keep the event's order. In a bit test the
// last number is the bit: 9 is binary 1001, so bit 3 is 1 and bit 1 is 0. An empty event is a step
// end.
TEST(RunWords, EachEventOfALogInWords) {
    RunLog log;
    // 1300 places put the largest position used, 1234, inside the array.
    log.Start(Values(1300, 0));
    for (const Told& told : HandMade)
        log.Seen(told.event);
    // The number of the step now running. It goes up only after a step end has been put in words,
    // so the first step end reads as step 1 and the second as step 2.
    std::int64_t step = 1;
    for (std::size_t k = 0; k < std::size(HandMade); ++k) {
        const RunEvent event = log.Event(k);
        EXPECT_EQ(EventWords(event, step), HandMade[k].words) << "event " << k;
        if (event.kind == Kind::StepEnd)
            ++step;
    }
}

// The values sit on both sides of the first comma, 999 and 1000, and reach a number with two. A
// default event is a step end, so only the number passed in varies.
TEST(RunWords, StepEndsCountWithCommas) {
    EXPECT_EQ(EventWords({}, 12), "step 12 ends");
    EXPECT_EQ(EventWords({}, 12345), "step 12,345 ends");
    EXPECT_EQ(CountWords(0), "0");
    EXPECT_EQ(CountWords(999), "999");
    EXPECT_EQ(CountWords(1000), "1,000");
    EXPECT_EQ(CountWords(1234567), "1,234,567");
}

// The first words of real runs, as the meter tells them.
TEST(RunWords, RunsInWords) {
    struct Case {
        const char* sort;
        Values values;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"bubble",
         {2, 1, 0},
         {"compares 2 (at 0) with 1 (at 1): 1 is smaller", "swaps 2 and 1",
          "compares 2 (at 1) with 0 (at 2): 0 is smaller", "swaps 2 and 0", "step 1 ends"}},
        {"selection",
         {1, 0},
         {"compares 1 (at 0) with itself: they are equal",
          "compares 1 (at 0) with 0 (at 1): 0 is smaller", "swaps 1 and 0", "step 1 ends",
          "compares 1 (at 1) with itself: they are equal", "swaps 1 with itself", "step 2 ends"}},
        // The pivot is a copy of a[0], held aside.
        {"quick",
         {1, 0},
         {"compares 1 (at 0) with 1 (held aside): they are equal",
          "compares 0 (at 1) with 1 (held aside): 0 is smaller", "swaps 1 and 0", "step 1 ends"}},
        // Both values compared are copies held aside.
        {"merge",
         {1, 0},
         {"compares 0 (held aside) with 1 (held aside): 0 is smaller", "writes 0 at 0",
          "writes 1 at 1", "step 1 ends"}},
        {"radix",
         {1, 0},
         {"tests bit 0 of 1 (at 0): it is 1", "tests bit 0 of 0 (at 1): it is 0", "swaps 1 and 0",
          "step 1 ends"}},
    };
    for (const Case& c : cases) {
        const RunLog log = LogRun(*SortNamed(c.sort), c.values);
        // Only the opening events are listed and a run may go on longer, but a shorter one must
        // stop here, before the loop asks for an event that is not there.
        ASSERT_GE(log.EventCount(), c.words.size()) << c.sort;
        std::int64_t step = 1;
        for (std::size_t k = 0; k < c.words.size(); ++k) {
            const RunEvent event = log.Event(k);
            EXPECT_EQ(EventWords(event, step), c.words[k]) << c.sort << " event " << k;
            // Adds one for a step end and zero otherwise, after the words are checked, so a step
            // end is told with its own number.
            step += event.kind == Kind::StepEnd;
        }
    }
}

TEST(RunWords, StepLines) {
    // steps is the total handed to StepWords, with 0 for none. It is used only where the sort's
    // rule has no count: quick sort at step 12 reads "step 12" with 0 and "step 12 of 299" with
    // 299, while bubble sort on 300 values says 299 even when given 40.
    struct Case {
        const char* sort;
        std::int64_t step;
        int size;
        std::int64_t steps;
        const char* words;
    };
    // Heap sort on 300 values takes 150 steps to build and 299 to place, 449 in all, so step 152
    // is the second placing and 298 and 299 are done. Shell sort on 8 values takes 4 steps at gap
    // 4 and 7 at gap 1, 11 in all; step 5 is the first at gap 1 and puts 0 and 1 in order.
    const Case cases[] = {
        {"bubble", 1, 300, 0, "pass 1 of 299 ends: 299 is in place"},
        {"bubble", 3, 300, 0, "pass 3 of 299 ends: 297 … 299 are in place"},
        // The sort's own count, not the one given.
        {"bubble", 3, 300, 40, "pass 3 of 299 ends: 297 … 299 are in place"},
        {"bubble", 299, 300, 0, "pass 299 of 299 ends: 1 … 299 are in place"},
        {"selection", 1, 8, 0, "pass 1 of 8 ends: 0 is in place"},
        {"selection", 3, 8, 0, "pass 3 of 8 ends: 0 … 2 are in place"},
        {"selection", 8, 8, 0, "pass 8 of 8 ends: 0 … 7 are in place"},
        {"shaker", 1, 8, 0, "cycle 1 of 5 ends: 0 and 7 are in place"},
        {"shaker", 2, 8, 0, "cycle 2 of 5 ends: 0 … 1 and 6 … 7 are in place"},
        {"shaker", 4, 8, 0, "cycle 4 of 5 ends: 0 … 7 are in place"},
        {"shaker", 5, 8, 0, "cycle 5 of 5 ends: 0 … 7 are in place"},
        {"shaker", 1, 1, 0, "cycle 1 of 1 ends: 0 is in place"},
        {"insertion", 1, 300, 0, "step 1 of 299 ends: 0 … 1 are in order"},
        {"insertion", 3, 300, 0, "step 3 of 299 ends: 0 … 3 are in order"},
        {"merge", 12, 300, 0, "step 12 of 299"},
        // The build places nothing; each step after it one more at the top.
        {"heap", 150, 300, 0, "step 150 of 449 ends"},
        {"heap", 152, 300, 0, "step 152 of 449 ends: 298 … 299 are in place"},
        {"heap", 449, 300, 0, "step 449 of 449 ends: 1 … 299 are in place"},
        // Gaps 4 and 1: in order only within the last.
        {"shell", 4, 8, 0, "step 4 of 11 ends"},
        {"shell", 5, 8, 0, "step 5 of 11 ends: 0 … 1 are in order"},
        {"shell", 11, 8, 0, "step 11 of 11 ends: 0 … 7 are in order"},
        {"cycle", 3, 8, 0, "step 3 of 7 ends: 0 … 2 are in place"},
        {"pancake", 1, 8, 0, "step 1 of 7 ends: 7 is in place"},
        {"comb", 3, 300, 0, "step 3"},
        {"odd-even", 3, 300, 0, "step 3"},
        {"radix", 3, 300, 0, "step 3"},
        {"quick", 12, 300, 0, "step 12"},
        {"quick", 12, 300, 299, "step 12 of 299"},
        {"quick", 1234, 300, 5000, "step 1,234 of 5,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepWords(SortEntryNamed(c.sort), c.step, c.size, c.steps), c.words)
            << c.sort << " step " << c.step << " of " << c.size << " values";
}

// A rule that leaves values in order but not in place, and one that names both ends, each given
// to a sort that has no rule of its own.
TEST(RunWords, StepLinesOfEachKindOfRule) {
    // A copy, so the table's own entry keeps its rule. inOrder returns how many leading values are
    // in order, not the last position: step 3 gives 4, told as 0 … 3. Step 0 gives 1, and the line
    // then makes no claim.
    SortEntry ordered = SortEntryNamed("quick");
    ordered.rule = {};
    ordered.rule.inOrder = [](std::int64_t step, int) { return static_cast<int>(step) + 1; };
    EXPECT_EQ(StepWords(ordered, 3, 300), "step 3 ends: 0 … 3 are in order");
    EXPECT_EQ(StepWords(ordered, 3, 300, 299), "step 3 of 299 ends: 0 … 3 are in order");
    // One value is in order with nothing.
    EXPECT_EQ(StepWords(ordered, 0, 300), "step 0 ends");
    SortEntry ends = SortEntryNamed("quick");
    ends.rule = {};
    // The pair bounds the part not yet in place, from the first up to but not including the
    // second. With 8 values it is 1 and 6, so 0, 6 and 7 are in place.
    ends.rule.placed = [](std::int64_t, int size) { return InPlace{1, size - 2}; };
    EXPECT_EQ(StepWords(ends, 4, 8), "step 4 ends: 0 and 6 … 7 are in place");
    // The open part is now the whole array, so nothing may be claimed; with no values both bounds
    // are 0 and the line is the same.
    ends.rule.placed = [](std::int64_t, int size) { return InPlace{0, size}; };
    EXPECT_EQ(StepWords(ends, 4, 8), "step 4 ends");
    EXPECT_EQ(StepWords(ends, 4, 0), "step 4 ends");
}

Values Shuffled(int n, unsigned seed) {
    Values v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    std::shuffle(v.begin(), v.end(), std::mt19937(seed));
    return v;
}

struct Data {
    const char* name;
    Values values;
};

// Sizes 0 and 1 test the rules where there is little or nothing to do, and sorted and reversed
// input the two extremes of order. Repeated values work too, because the checks compare values and
// not which of two equal ones is where.
std::vector<Data> RuleData() {
    std::vector<Data> data = {{"none", {}}, {"one", {0}}, {"two", {1, 0}}, {"three", {2, 0, 1}}};
    for (unsigned seed : {1u, 2u, 3u}) {
        data.push_back({"8 random", Shuffled(8, seed)});
        data.push_back({"300 random", Shuffled(300, seed)});
    }
    Values sorted = Shuffled(300, 0);
    std::ranges::sort(sorted);
    Values reversed(sorted.rbegin(), sorted.rend());
    data.push_back({"300 sorted", sorted});
    data.push_back({"300 reversed", reversed});
    data.push_back({"8 reversed", {7, 6, 5, 4, 3, 2, 1, 0}});
    // A class's own values, repeats among them.
    data.push_back({"7 own", {38, 27, 43, 3, 9, 82, 10}});
    data.push_back({"9 own with repeats", {5, 999, 5, 0, 27, 27, 999, 3, 5}});
    data.push_back({"two equal", {4, 4}});
    return data;
}

// Each sort's rule against its own runs: the count of steps is the run's, and at every step
// the positions the rule names already hold the values they hold at the end.
TEST(RunWords, RulesHoldAtEveryStep) {
    // Counts the sorts that have some rule. Those without are skipped below, so without the
    // minimum at the end the test would pass even if no sort had one.
    int ruled = 0;
    for (const SortEntry& sort : SortTable()) {
        if (!sort.rule.count && !sort.rule.placed && !sort.rule.inOrder)
            continue;
        ++ruled;
        for (const Data& data : RuleData()) {
            const int size = static_cast<int>(data.values.size());
            const RunLog log = LogRun(*SortNamed(sort.name), data.values);
            if (sort.rule.count) {
                // Holds for each array, whatever its order, so a rule's count may depend on the
                // size alone.
                EXPECT_EQ(sort.rule.count(size), log.StepCount()) << sort.name << ", " << data.name;
            }
            RunCursor cursor(log);
            if (sort.rule.inOrder) {
                for (std::int64_t step = 1; step <= log.StepCount(); ++step) {
                    cursor.MoveToStep(step);
                    // The rule's number is cut to the array's size before it is used as a length,
                    // so the range checked cannot run past the end.
                    const auto first = static_cast<std::size_t>(
                        std::clamp(sort.rule.inOrder(step, size), 0, size));
                    ASSERT_TRUE(
                        std::is_sorted(cursor.State().begin(), cursor.State().begin() + first))
                        << sort.name << ", " << data.name << ": step " << step << " says 0 .. "
                        << first << " are in order";
                }
            }
            if (!sort.rule.placed)
                continue;
            cursor.MoveToStep(log.StepCount());
            // Copied out because the cursor goes back to step 1 next, while the final values are
            // needed at each step.
            const Values end(cursor.State().begin(), cursor.State().end());
            int placedBefore = 0;
            for (std::int64_t step = 1; step <= log.StepCount(); ++step) {
                cursor.MoveToStep(step);
                const InPlace placed = sort.rule.placed(step, size);
                int count = 0;
                // Skips the open part and checks both ends. For shaker sort on 8 values, step 2
                // leaves 2 to 5 open, so 0, 1, 6 and 7 must already hold their final values and
                // count is 4.
                for (int p = 0; p < size; ++p) {
                    if (p >= placed.low && p < placed.high)
                        continue;
                    ++count;
                    ASSERT_EQ(cursor.State()[static_cast<std::size_t>(p)],
                              end[static_cast<std::size_t>(p)])
                        << sort.name << ", " << data.name << ": step " << step << " says " << p
                        << " is in place";
                }
                // What is in place stays in place.
                EXPECT_GE(count, placedBefore) << sort.name << ", " << data.name;
                // Kept for the next step, which may not claim fewer places; after the loop it is
                // the last step's number.
                placedBefore = count;
            }
            // A rule that claims nothing is none.
            if (size >= 2) {
                // Arrays of 0 or 1 values are left out, as a run on them may have no step at which
                // to claim a place.
                EXPECT_GT(placedBefore, 0) << sort.name << ", " << data.name;
            }
        }
    }
    // Bubble, shaker, selection, insertion, merge, heap, shell, cycle and pancake sort.
    EXPECT_GE(ruled, 9);
}

} // namespace
