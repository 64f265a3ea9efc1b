#include "permutations.h"
#include "race.h"
#include "run_states.h"
#include "sorts.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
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

// The array itself, taken from a fresh run at the moment it is about to make a swap after more
// than `comparisons` comparisons, or at its end.
struct Interrupted {};
struct SwapWatch : RunObserver {
    std::function<void()> onSwap;
    void Seen(const RunEvent& event) override {
        if (event.kind == RunEvent::Kind::Swap)
            onSwap();
    }
};
Values StopAfter(int algorithm, const Values& start, std::int64_t comparisons) {
    Values a = start;
    SortMeter meter;
    SwapWatch watch;
    watch.onSwap = [&] {
        if (meter.Counts().comparisons > comparisons)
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

TEST(SortLogTest, EachStepOfTheReplayIsTheStepOfANormalRun) {
    for (const Data& data : TestData()) {
        for (int algorithm = 0; algorithm < RacerCount; ++algorithm) {
            SCOPED_TRACE(Name(algorithm) + " on " + data.name);
            const SortLog log(algorithm, data.values);
            const Reference run = NormalRun(algorithm, data.values);
            ASSERT_EQ(log.StepEnds(), run.counts);
            ASSERT_FALSE(run.counts.empty());
            ASSERT_EQ(log.Totals(), run.counts.back());
            Replay byComparisons(log);
            Replay bySwaps(log);
            for (std::size_t step = 0; step < run.states.size(); ++step) {
                const SortCounts& end = run.counts[step];
                const std::size_t swaps = log.SwapsWithin(end.comparisons);
                EXPECT_EQ(static_cast<std::int64_t>(swaps), end.swaps) << "step " << step + 1;
                EXPECT_EQ(log.CountsAt(swaps, end.comparisons), end) << "step " << step + 1;
                byComparisons.MoveTo(swaps);
                bySwaps.MoveTo(static_cast<std::size_t>(end.swaps));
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

TEST(RaceTest, EveryFrameIsAPermutationAndTheTrueStateAfterItsWork) {
    for (const Data& data : TestData()) {
        for (RaceMeasure measure : {RaceMeasure::Comparisons, RaceMeasure::Swaps}) {
            const Race race(data.values, measure);
            const std::int64_t per = measure == RaceMeasure::Comparisons ? 150 : 75;
            ASSERT_EQ(race.PerFrame(), per);
            for (int racer = 0; racer < RacerCount; ++racer) {
                SCOPED_TRACE(Name(racer) + " on " + data.name +
                             (measure == RaceMeasure::Swaps ? " by swaps" : " by comparisons"));
                const SortLog& log = race.Log(racer);
                Replay replay(log);
                SortCounts before;
                for (std::size_t frame = 0; frame <= race.LastFrame(); ++frame) {
                    const RacerFrame at = race.At(racer, frame);
                    replay.MoveTo(at.swaps);
                    ASSERT_TRUE(IsPermutationOfIndices(replay.State())) << "frame " << frame;
                    EXPECT_EQ(at.finished, frame >= race.FinishFrame(racer));
                    EXPECT_GE(at.counts.comparisons, before.comparisons);
                    EXPECT_GE(at.counts.swaps, before.swaps);
                    EXPECT_EQ(static_cast<std::int64_t>(at.swaps), at.counts.swaps);
                    before = at.counts;
                    const std::int64_t work = static_cast<std::int64_t>(frame) * per;
                    const std::int64_t done = measure == RaceMeasure::Comparisons
                                                  ? at.counts.comparisons
                                                  : at.counts.swaps;
                    EXPECT_EQ(done, at.finished ? race.Total(racer) : work) << "frame " << frame;
                    if (measure == RaceMeasure::Comparisons && !at.finished) {
                        EXPECT_TRUE(
                            std::ranges::equal(replay.State(), StopAfter(racer, data.values, work)))
                            << "frame " << frame;
                    }
                }
                const RacerFrame last = race.At(racer, race.LastFrame());
                EXPECT_TRUE(last.finished);
                EXPECT_EQ(last.counts, log.Totals());
                EXPECT_TRUE(std::ranges::is_sorted(replay.State()));
                EXPECT_EQ(race.Total(racer), measure == RaceMeasure::Comparisons
                                                 ? log.Totals().comparisons
                                                 : log.Totals().swaps);
            }
        }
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
    // Selection sort swaps once per element, also with itself: 300 swaps, four frames of 75.
    EXPECT_EQ(bySwaps.Total(2), 300);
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
    std::array<int, RacerCount> places{};
    for (int racer = 0; racer < RacerCount; ++racer)
        places[static_cast<std::size_t>(racer)] = race.Place(racer);
    std::ranges::sort(places);
    EXPECT_EQ(places, (std::array<int, RacerCount>{1, 2, 3, 4}));
}

TEST(RaceTest, PlacesFollowTheTotalsWithTiesByTheSelectorsOrder) {
    struct Case {
        std::array<std::int64_t, RacerCount> totals;
        std::array<int, RacerCount> places;
    };
    const Case cases[] = {
        {{44850, 44850, 45150, 2300}, {2, 3, 4, 1}},
        {{4, 3, 2, 1}, {4, 3, 2, 1}},
        {{1, 2, 3, 4}, {1, 2, 3, 4}},
        {{0, 0, 0, 0}, {1, 2, 3, 4}},
        {{5, 0, 5, 0}, {3, 1, 4, 2}},
        {{7, 7, 7, 1}, {2, 3, 4, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RacePlaces(c.totals), c.places)
            << c.totals[0] << " " << c.totals[1] << " " << c.totals[2] << " " << c.totals[3];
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
