#include "first_sorts.h"
#include "permutations.h"
#include "race.h"
#include "run_states.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Values = std::vector<std::int32_t>;

struct Data {
    const char* name;
    Values values;
};

std::vector<Data> TestData() {
    return {{"Random", Shuffled(300, 7)},
            {"Sorted", Ascending(300)},
            {"Reversed", Descending(300)},
            {"Small", Shuffled(9, 3)}};
}

// What a normal run shows: the data and the counts at the end of each step.
using Reference = RunSteps<Values>;

Reference NormalRun(int algorithm, const Values& start) {
    Reference run = StatesOfRun(algorithm, start);
    run.states.erase(run.states.begin());
    run.counts.erase(run.counts.begin());
    return run;
}

// The array itself, taken from a fresh run at the moment it is about to do more than `work` of
// the measure: a swap or write after more than `work` comparisons, or a store past `work`
// writes (a swap stores two), or at its end.
struct Interrupted {};
struct StoreWatch : RunObserver {
    std::function<void(int stores)> onStore;
    void Seen(const RunEvent& event) override {
        if (event.kind == RunEvent::Kind::Swap)
            onStore(2);
        else if (event.kind == RunEvent::Kind::Write)
            onStore(1);
    }
};
Values StopAfter(int algorithm, const Values& start, std::int64_t work,
                 RaceMeasure measure = RaceMeasure::Comparisons) {
    Values a = start;
    SortMeter meter;
    StoreWatch watch;
    watch.onStore = [&](int stores) {
        const SortCounts& c = meter.Counts();
        if (measure == RaceMeasure::Comparisons ? c.comparisons > work
                                                : 2 * c.swaps + c.writes + stores > work)
            throw Interrupted{};
    };
    meter.Observe(&watch);
    try {
        SortByItem(algorithm, a, meter);
    } catch (const Interrupted&) {
    }
    return a;
}

std::string Name(int algorithm) {
    return SortTable()[static_cast<std::size_t>(algorithm)].item;
}

} // namespace

TEST(RacerLogTest, EachStepOfTheLogIsTheStepOfANormalRun) {
    for (const Data& data : TestData()) {
        for (int algorithm = 0; algorithm < FirstSortCount; ++algorithm) {
            SCOPED_TRACE(Name(algorithm) + " on " + data.name);
            const RunLog log = LogRun(algorithm, data.values);
            const Reference run = NormalRun(algorithm, data.values);
            std::vector<SortCounts> stepEnds;
            for (std::int64_t step = 1; step <= log.StepCount(); ++step)
                stepEnds.push_back(log.CountsAfter(log.StepEnd(step)));
            ASSERT_EQ(stepEnds, run.counts);
            ASSERT_FALSE(run.counts.empty());
            ASSERT_EQ(log.Totals(), run.counts.back());
            RunCursor byComparisons(log);
            RunCursor bySwaps(log);
            for (std::size_t step = 0; step < run.states.size(); ++step) {
                const SortCounts& end = run.counts[step];
                // A comparison's swaps belong to it, and so do the step ends before the next.
                const std::size_t within = log.EventsWithinComparisons(end.comparisons);
                EXPECT_EQ(log.CountsAfter(within).swaps, end.swaps) << "step " << step + 1;
                EXPECT_EQ(log.CountsAfter(within), end) << "step " << step + 1;
                byComparisons.MoveTo(within);
                bySwaps.MoveTo(log.EventsWithinSwaps(end.swaps));
                EXPECT_TRUE(std::ranges::equal(byComparisons.State(), run.states[step]))
                    << "step " << step + 1;
                EXPECT_TRUE(std::ranges::equal(bySwaps.State(), run.states[step]))
                    << "step " << step + 1;
            }
            // And back again to the start, undoing every swap.
            byComparisons.MoveTo(0);
            EXPECT_TRUE(std::ranges::equal(byComparisons.State(), data.values));
        }
    }
}

namespace {

// The table items of sorts named on the command line, in the given order.
std::vector<int> SortsNamed(std::initializer_list<const char*> names) {
    std::vector<int> sorts;
    for (const char* name : names)
        sorts.push_back(SortNamed(name).value_or(-1));
    return sorts;
}

// Races of two to six, the four among them.
std::vector<std::vector<int>> RacerSets() {
    return {
        SortsNamed({"bubble", "quick"}),
        SortsNamed({"shaker", "selection", "quick"}),
        FirstSorts(),
        // Radix sort compares nothing; merge sort writes rather than swaps.
        SortsNamed({"quick", "insertion", "merge", "heap", "radix"}),
        SortsNamed({"bubble", "selection", "merge", "shell", "cycle", "radix"}),
    };
}

} // namespace

TEST(RaceTest, EveryFrameIsAPermutationAndTheTrueStateAfterItsWork) {
    for (const std::vector<int>& sorts : RacerSets()) {
        ASSERT_TRUE(IsRaceOfSorts(sorts));
        for (const Data& data : TestData()) {
            for (RaceMeasure measure : {RaceMeasure::Comparisons, RaceMeasure::Swaps}) {
                const Race race(data.values, measure, sorts);
                ASSERT_EQ(race.Count(), static_cast<int>(sorts.size()));
                ASSERT_EQ(race.Sorts(), sorts);
                // 150 comparisons a frame; by swaps, 75 swaps, or 150 writes.
                const std::int64_t per = 150;
                ASSERT_EQ(race.PerFrame(), per);
                for (int racer = 0; racer < race.Count(); ++racer) {
                    const int sort = race.SortOf(racer);
                    ASSERT_EQ(sort, sorts[static_cast<std::size_t>(racer)]);
                    SCOPED_TRACE(Name(sort) + " of " + std::to_string(sorts.size()) + " on " +
                                 data.name +
                                 (measure == RaceMeasure::Swaps ? " by swaps" : " by comparisons"));
                    const RunLog& log = race.Log(racer);
                    RunCursor replay(log);
                    RunCursor bySwaps(log);
                    SortCounts before;
                    for (std::size_t frame = 0; frame <= race.LastFrame(); ++frame) {
                        const RacerFrame at = race.At(racer, frame);
                        replay.MoveTo(at.events);
                        // Between its steps a sort that writes may hold a value twice, and
                        // the one it holds aside nowhere; at a step's end it holds each once.
                        if (!SortAt(sort)->work.writes || at.finished || frame == 0) {
                            ASSERT_TRUE(IsPermutationOfIndices(replay.State()))
                                << "frame " << frame;
                        }
                        EXPECT_EQ(at.finished, frame >= race.FinishFrame(racer));
                        EXPECT_GE(at.counts.comparisons, before.comparisons);
                        EXPECT_GE(at.counts.swaps, before.swaps);
                        EXPECT_GE(at.counts.writes, before.writes);
                        EXPECT_EQ(static_cast<std::int64_t>(at.swaps), at.counts.swaps);
                        EXPECT_EQ(log.CountsAfter(at.events), at.counts);
                        if (!SortAt(sort)->work.writes) {
                            // A sort that only swaps is where its swaps put it.
                            bySwaps.MoveTo(
                                log.EventsWithinSwaps(static_cast<std::int64_t>(at.swaps)));
                            EXPECT_TRUE(std::ranges::equal(bySwaps.State(), replay.State()))
                                << "frame " << frame;
                        }
                        before = at.counts;
                        const std::int64_t work = static_cast<std::int64_t>(frame) * per;
                        const std::int64_t done = measure == RaceMeasure::Comparisons
                                                      ? at.counts.comparisons
                                                      : 2 * at.counts.swaps + at.counts.writes;
                        if (at.finished) {
                            EXPECT_EQ(done, race.Total(racer)) << "frame " << frame;
                        } else if (measure == RaceMeasure::Comparisons) {
                            EXPECT_EQ(done, work) << "frame " << frame;
                        } else {
                            // A swap that would store past the frame's work waits for the next.
                            EXPECT_TRUE(done == work || done + 1 == work) << "frame " << frame;
                        }
                        if (frame == 0) {
                            // The start data, whatever the sort does first.
                            EXPECT_TRUE(std::ranges::equal(replay.State(), data.values));
                            EXPECT_EQ(at.counts, SortCounts{});
                        } else if (!at.finished) {
                            EXPECT_TRUE(std::ranges::equal(
                                replay.State(), StopAfter(sort, data.values, work, measure)))
                                << "frame " << frame;
                        }
                    }
                    const RacerFrame last = race.At(racer, race.LastFrame());
                    EXPECT_TRUE(last.finished);
                    EXPECT_EQ(last.counts, log.Totals());
                    EXPECT_TRUE(std::ranges::is_sorted(replay.State()));
                    EXPECT_EQ(race.Total(racer),
                              measure == RaceMeasure::Comparisons
                                  ? log.Totals().comparisons
                                  : 2 * log.Totals().swaps + log.Totals().writes);
                }
            }
        }
    }
}

// A sort with none of the measure's work is sorted in the first frame and first with 0; by swaps
// a sort that writes does 150 writes a frame.
TEST(RaceTest, ASortWithNothingOfTheMeasureIsDoneInTheFirstFrame) {
    Values shuffled = Ascending(300);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    const std::vector<int> sorts = SortsNamed({"bubble", "merge", "radix"});
    const Race byComparisons(shuffled, RaceMeasure::Comparisons, sorts);
    const int radix = 2;
    EXPECT_EQ(byComparisons.Total(radix), 0);
    EXPECT_EQ(byComparisons.FinishFrame(radix), 1u);
    EXPECT_EQ(byComparisons.Place(radix), 1);
    const RacerFrame first = byComparisons.At(radix, 1);
    EXPECT_TRUE(first.finished);
    EXPECT_GT(first.counts.bitTests, 0);
    EXPECT_EQ(first.counts.comparisons, 0);
    RunCursor replay(byComparisons.Log(radix));
    replay.MoveTo(first.events);
    EXPECT_TRUE(std::ranges::is_sorted(replay.State()));
    replay.MoveTo(byComparisons.At(radix, 0).events);
    EXPECT_TRUE(std::ranges::equal(replay.State(), shuffled));
    EXPECT_GT(byComparisons.LastFrame(), 1u);

    // By swaps radix sort has its swaps to do; merge sort its writes, 150 a frame.
    const Race bySwaps(shuffled, RaceMeasure::Swaps, sorts);
    EXPECT_GT(bySwaps.FinishFrame(radix), 1u);
    const int merge = 1;
    const RacerFrame second = bySwaps.At(merge, 2);
    ASSERT_FALSE(second.finished);
    EXPECT_EQ(second.counts.writes, 300);
    EXPECT_EQ(second.counts.swaps, 0);
    EXPECT_EQ(bySwaps.Total(merge), bySwaps.Log(merge).Totals().writes);
}

TEST(RaceTest, RacesOfTwoToSixDifferentSortsInTheTablesOrder) {
    const std::vector<int> bad[] = {
        {},
        {0},
        {0, 0},
        {1, 0},
        {0, 2, 1},
        {-1, 0},
        {0, static_cast<int>(SortTable().size())},
        {0, 1, 1, 2},
    };
    for (const std::vector<int>& sorts : bad)
        EXPECT_FALSE(IsRaceOfSorts(sorts)) << sorts.size() << " sorts";
    EXPECT_TRUE(IsRaceOfSorts(FirstSorts()));
    // Without a choice, the sorts the program began with, in the selector's order.
    EXPECT_EQ(FirstSorts(), SortsNamed({"bubble", "shaker", "selection", "quick"}));
    // More than six is never a race, whatever the table holds.
    std::vector<int> seven(7);
    std::iota(seven.begin(), seven.end(), 0);
    EXPECT_FALSE(IsRaceOfSorts(seven));
}

TEST(RaceTest, TheGridIsTwoSideBySideTwoByTwoOrThreeByTwo) {
    const std::pair<int, RaceGridShape> shapes[] = {
        {2, {2, 1}}, {3, {2, 2}}, {4, {2, 2}}, {5, {3, 2}}, {6, {3, 2}},
    };
    for (const auto& [racers, shape] : shapes) {
        EXPECT_EQ(GridOf(racers).columns, shape.columns) << racers;
        EXPECT_EQ(GridOf(racers).rows, shape.rows) << racers;
    }
    // Filled row by row: three go two and one, five three and two.
    const std::tuple<int, int, int, int> cells[] = {
        {3, 1, 1, 0}, {3, 2, 0, 1}, {5, 2, 2, 0}, {5, 3, 0, 1}, {5, 4, 1, 1}, {2, 1, 1, 0},
    };
    for (const auto& [racers, racer, column, row] : cells) {
        EXPECT_EQ(CellOf(racer, racers).column, column) << racer << " of " << racers;
        EXPECT_EQ(CellOf(racer, racers).row, row) << racer << " of " << racers;
    }
}

TEST(RaceTest, ASortFinishesInTheFrameThatReachesItsTotal) {
    const Values sorted = Ascending(300);
    const Race bySwaps(sorted, RaceMeasure::Swaps);
    // Bubble sort swaps nothing on sorted data: it is done in the first frame, not before it.
    EXPECT_EQ(bySwaps.Total(0), 0);
    EXPECT_EQ(bySwaps.FinishFrame(0), 1u);
    EXPECT_FALSE(bySwaps.At(0, 0).finished);
    EXPECT_TRUE(bySwaps.At(0, 1).finished);
    // Selection sort swaps once per element, also with itself: 300 swaps, four frames of 75,
    // each swap two writes.
    EXPECT_EQ(bySwaps.Total(2), 2 * 300);
    EXPECT_EQ(bySwaps.FinishFrame(2), 4u);
    EXPECT_FALSE(bySwaps.At(2, 3).finished);
    EXPECT_EQ(bySwaps.LastFrame(), 4u);

    // Bubble sort always makes 299 + 298 + ... + 1 comparisons: 299 frames of 150.
    const Race byComparisons(sorted, RaceMeasure::Comparisons);
    EXPECT_EQ(byComparisons.Total(0), 44850);
    EXPECT_EQ(byComparisons.FinishFrame(0), 299u);
}

TEST(RaceTest, OnRandomDataQuickSortWinsByComparisonsLongBeforeTheOthers) {
    const Values shuffled = Shuffled(300, 11);
    const Race race(shuffled, RaceMeasure::Comparisons);
    EXPECT_EQ(race.Place(3), 1);
    for (int racer = 0; racer < 3; ++racer)
        EXPECT_GT(race.FinishFrame(racer), 5 * race.FinishFrame(3));
    // All places are given once.
    std::array<int, FirstSortCount> places{};
    for (int racer = 0; racer < FirstSortCount; ++racer)
        places[static_cast<std::size_t>(racer)] = race.Place(racer);
    std::ranges::sort(places);
    EXPECT_EQ(places, (std::array<int, FirstSortCount>{1, 2, 3, 4}));
}

TEST(RaceTest, PlacesFollowTheTotalsWithTiesByTheSelectorsOrder) {
    struct Case {
        std::vector<std::int64_t> totals;
        std::vector<int> places;
    };
    const Case cases[] = {
        {{44850, 44850, 45150, 2300}, {2, 3, 4, 1}},
        {{4, 3, 2, 1}, {4, 3, 2, 1}},
        {{1, 2, 3, 4}, {1, 2, 3, 4}},
        {{0, 0, 0, 0}, {1, 2, 3, 4}},
        {{5, 0, 5, 0}, {3, 1, 4, 2}},
        {{7, 7, 7, 1}, {2, 3, 4, 1}},
        // Races of two to six, a sort with none of the measure's work first.
        {{9, 0}, {2, 1}},
        {{0, 0}, {1, 2}},
        {{3, 1, 2}, {3, 1, 2}},
        {{5, 5, 0, 5, 1}, {3, 4, 1, 5, 2}},
        {{6, 5, 4, 3, 2, 1}, {6, 5, 4, 3, 2, 1}},
        {{0, 2, 2, 0, 1, 1}, {1, 5, 6, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::string totals;
        for (const std::int64_t total : c.totals)
            totals += std::to_string(total) + " ";
        EXPECT_EQ(RacePlaces(c.totals), c.places) << totals;
    }
    EXPECT_STREQ(PlaceName(1), "1st");
    EXPECT_STREQ(PlaceName(4), "4th");
}

TEST(RaceTest, PlaceNamesGoOnPastTheFourth) {
    const std::pair<int, const char*> names[] = {
        {2, "2nd"},   {3, "3rd"},   {5, "5th"},   {11, "11th"}, {12, "12th"},
        {13, "13th"}, {15, "15th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"},
        {99, "99th"}, {0, ""},      {100, ""},    {-1, ""},
    };
    for (const auto& [place, name] : names)
        EXPECT_STREQ(PlaceName(place), name) << place;
}

TEST(RaceTest, StepByAFinerModeEveryFrameIsOneEventOfTheMeasure) {
    const std::vector<int> sorts = SortsNamed({"quick", "insertion", "merge", "heap", "radix"});
    for (const Data& data : TestData()) {
        for (const auto& [measure, mode, per] :
             {std::tuple{RaceMeasure::Comparisons, StepBy::Comparisons, 1},
              // One swap a frame, or two writes for a sort that writes.
              std::tuple{RaceMeasure::Swaps, StepBy::Moves, 2}}) {
            SCOPED_TRACE(std::string(data.name) + " by " + StepByName(mode));
            const Race race(data.values, measure, sorts, mode);
            ASSERT_TRUE(race.OneAFrame());
            ASSERT_EQ(race.PerFrame(), per);
            std::size_t last = 0;
            for (int racer = 0; racer < race.Count(); ++racer) {
                const std::int64_t total = race.Total(racer);
                const auto frames =
                    static_cast<std::size_t>(std::max<std::int64_t>((total + per - 1) / per, 1));
                EXPECT_EQ(race.FinishFrame(racer), frames) << Name(race.SortOf(racer));
                last = std::max(last, frames);
                RunCursor replay(race.Log(racer));
                // The first frames one by one, then a sample through the run.
                for (std::size_t frame = 1; frame <= frames; frame += frame < 40 ? 1 : 97) {
                    const RacerFrame at = race.At(racer, frame);
                    replay.MoveTo(at.events);
                    const Values expected =
                        StopAfter(race.SortOf(racer), data.values,
                                  static_cast<std::int64_t>(frame) * per, measure);
                    ASSERT_TRUE(std::ranges::equal(replay.State(), expected))
                        << Name(race.SortOf(racer)) << " in frame " << frame;
                    if (!at.finished) {
                        EXPECT_EQ(WorkOf(at.counts, measure),
                                  static_cast<std::int64_t>(frame) * per)
                            << Name(race.SortOf(racer)) << " in frame " << frame;
                    }
                }
            }
            EXPECT_EQ(race.LastFrame(), last);
        }
    }
    // By steps, as always: 150 of the measure a frame.
    EXPECT_FALSE(Race(Shuffled(300, 7), RaceMeasure::Comparisons, FirstSorts()).OneAFrame());
    EXPECT_EQ(Race(Shuffled(300, 7), RaceMeasure::Swaps, FirstSorts(), StepBy::Steps).PerFrame(),
              150);
}
