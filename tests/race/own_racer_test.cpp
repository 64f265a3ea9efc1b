// A race of the table's sorts and sorts of one's own, whose runs come logged from elsewhere.
#include "permutations.h"
#include "race.h"
#include "sort_items.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Values = std::vector<std::int32_t>;

// An own racer that logs a table sort's run under another name, and counts its calls.
OwnRacer Borrowing(const char* name, const char* sort, std::vector<Values>* given = nullptr) {
    // The capture holds the two pointers, not what they point to, so the vector behind `given` and
    // the string behind `sort` must outlive the racer. Each call appends a copy of its start data,
    // which makes the vector's size the number of runs.
    return {name, [sort, given](std::span<const std::int32_t> start) {
                if (given)
                    given->emplace_back(start.begin(), start.end());
                return LogRun(SortItem(sort), start);
            }};
}

// One that stops after `events` events of a table sort's run, short of sorting.
OwnRacer StoppingAfter(const char* name, const char* sort, std::size_t events) {
    return {name, [sort, events](std::span<const std::int32_t> start) {
                RunLog log = LogRun(SortItem(sort), start);
                // Cuts the finished log rather than the run: the sort goes to its end on `start`,
                // and then only its first `events` events are kept.
                log.DropAfter(events);
                return log;
            }};
}

TEST(OwnRacers, TakeTheItemsAfterTheTablesInTheirOrder) {
    const int quick = SortItem("quick");
    // Own racers are numbered on from the table: the k-th of them, from 0, is item SortCount + k.
    EXPECT_EQ(RacingSorts(std::vector<int>{quick}, 2),
              (std::vector<int>{quick, SortCount, SortCount + 1}));
    EXPECT_EQ(RacingSorts({}, 0), std::vector<int>{});
    struct Case {
        const char* what;
        std::vector<int> sorts;
        std::size_t own;
        bool race;
    };
    // The items must rise strictly, lie below SortCount + `own`, and number two to six. With `own`
    // 1 only SortCount itself is an own racer, so SortCount + 1 is refused. The last two rows add
    // to the four of FirstSorts(): 4 + 3 is too many, 4 + 2 just fits.
    const Case cases[] = {
        {"a table sort and a script", {quick, SortCount}, 1, true},
        {"two scripts alone", {SortCount, SortCount + 1}, 2, true},
        {"a script that is not there", {quick, SortCount + 1}, 1, false},
        {"a script without any", {quick, SortCount}, 0, false},
        {"a script before the table's", {SortCount, quick}, 1, false},
        {"one script alone", {SortCount}, 1, false},
        {"the same script twice", {quick, SortCount, SortCount}, 1, false},
        {"seven", RacingSorts(FirstSorts(), 3), 3, false},
        {"six", RacingSorts(FirstSorts(), 2), 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRaceOfSorts(c.sorts, c.own), c.race) << c.what;
    EXPECT_EQ(RacerName(quick, {}), "QuickSort");
    const OwnRacer own[] = {Borrowing("mine.js", "selection")};
    EXPECT_EQ(RacerName(SortCount, own), "mine.js");
    // The list holds one racer, so this item is one past its end and gets an empty name.
    EXPECT_EQ(RacerName(SortCount + 1, own), "");
}

TEST(OwnRacers, RaceAsTheTableSortWhoseRunTheyLog) {
    const Values start = Shuffled(60, 5);
    std::vector<Values> given;
    const OwnRacer own[] = {Borrowing("mine.js", "insertion", &given)};
    const std::vector<int> sorts = RacingSorts(std::vector<int>{SortItem("quick")}, 1);
    for (const RaceMeasure measure : {RaceMeasure::Comparisons, RaceMeasure::Swaps}) {
        // The racer writes to the same vector in both passes; without this the second pass would
        // find two entries and fail the check for a single run.
        given.clear();
        const Race mixed(start, measure, sorts, StepBy::Steps, own);
        // Insertion sort stands second here, as its borrowed run does in the mixed race, so racer
        // numbers match and ties in the totals fall the same way.
        const std::vector<int> both{SortItem("quick"), SortItem("insertion")};
        const Race table(start, measure, both);
        // Run once, on the race's data.
        ASSERT_EQ(given, std::vector<Values>{start});
        ASSERT_EQ(mixed.Count(), 2);
        EXPECT_EQ(mixed.Name(0), "QuickSort");
        EXPECT_EQ(mixed.Name(1), "mine.js");
        EXPECT_TRUE(mixed.Sorted(1));
        EXPECT_EQ(mixed.LastFrame(), table.LastFrame());
        for (int racer = 0; racer < 2; ++racer) {
            EXPECT_EQ(mixed.Place(racer), table.Place(racer));
            EXPECT_EQ(mixed.FinishFrame(racer), table.FinishFrame(racer));
            for (std::size_t frame = 0; frame <= mixed.LastFrame(); ++frame)
                EXPECT_EQ(mixed.At(racer, frame).events, table.At(racer, frame).events)
                    << racer << " in frame " << frame;
        }
        // Read again by the other measure, it is not run again.
        Race again = mixed;
        // The copy keeps the logs and only divides them into frames anew; a second run would add
        // another entry to `given`.
        again.ReadBy(RaceMeasure::Swaps, StepBy::Moves);
        EXPECT_EQ(given.size(), 1u);
    }
}

TEST(OwnRacers, OneThatDoesNotSortTakesNoPlaceBeforeOneThatDid) {
    const Values start = Shuffled(40, 9);
    // Far less work than any sort's, and the values left out of order.
    const OwnRacer own[] = {StoppingAfter("lazy.js", "bubble", 3),
                            Borrowing("shaker.js", "shaker")};
    // Racer 0 is the table's bubble sort, 1 the cut run and 2 the shaker.
    const Race race(start, RaceMeasure::Comparisons,
                    RacingSorts(std::vector<int>{SortItem("bubble")}, 2), StepBy::Steps, own);
    ASSERT_EQ(race.Count(), 3);
    EXPECT_TRUE(race.Sorted(0));
    EXPECT_FALSE(race.Sorted(1));
    EXPECT_TRUE(race.Sorted(2));
    // Bubble sort compares 39 + 38 + ... + 1 = 780 times on 40 values, the cut run at most 3
    // times. By totals alone the cut run would come first, so its third place can only come from
    // not having sorted.
    EXPECT_LT(race.Total(1), race.Total(0));
    EXPECT_LT(race.Total(1), race.Total(2));
    EXPECT_EQ(race.Place(1), 3);
    // Its finish is where its run ends, as any racer's.
    EXPECT_EQ(race.At(1, race.FinishFrame(1)).events, 3u);
    EXPECT_TRUE(race.At(1, race.FinishFrame(1)).finished);
    // The two that sorted tie at 5 and take places 1 and 2 in racer order; the unsorted one comes
    // third despite its total of 1.
    EXPECT_EQ(RacePlaces(std::vector<std::int64_t>{5, 1, 5}, {true, false, true}),
              (std::vector<int>{1, 3, 2}));
    // When none sorted, the totals decide again: 1 comes before 5.
    EXPECT_EQ(RacePlaces(std::vector<std::int64_t>{5, 1}, {false, false}),
              (std::vector<int>{2, 1}));
}

TEST(OwnRacers, CountWhatTheirRunsDid) {
    const Values start = Shuffled(30, 2);
    const OwnRacer own[] = {Borrowing("swaps.js", "insertion"), Borrowing("writes.js", "merge"),
                            Borrowing("bits.js", "radix")};
    // With no table sorts, racer k is own[k], so the numbers below follow the array above.
    const Race race(start, RaceMeasure::Swaps, RacingSorts({}, 3), StepBy::Steps, own);
    // Puts the flags in a fixed order, so index 3 is the bit tests.
    const auto work = [&](int racer) {
        const SortWork w = race.Work(racer);
        return std::vector<bool>{w.comparisons, w.swaps, w.writes, w.bitTests};
    };
    EXPECT_EQ(work(0), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(work(1), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(work(2)[3], true);
    for (int racer = 0; racer < race.Count(); ++racer)
        EXPECT_TRUE(EndsSorted(race.Log(racer))) << race.Name(racer);
    RunLog cut = LogRun(SortItem("bubble"), start);
    // Half of the events leave the values short of sorted, which shows that EndsSorted goes by
    // where the log ends and not by which sort made it.
    cut.DropAfter(cut.EventCount() / 2);
    EXPECT_FALSE(EndsSorted(cut));
}

} // namespace
