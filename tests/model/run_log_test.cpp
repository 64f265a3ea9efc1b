/*
 * Runs the sorts of the table over small and 300-value arrays, then checks what RunLog kept, and
 * what RunCursor rebuilds from it, against copies taken while the sort ran. Logged puts a Witness
 * between the meter and the log, so one run yields both the log and a separate record of events,
 * array states and step counts. PrefixCounts recounts the events one at a time for the expected
 * counts. In Logged the log is started and the observer attached before the sort runs, and the
 * record is read after it.
 */
#include "run_log.h"
#include "sort_table.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using Values = std::vector<std::int32_t>;

// A run as it happened: the array before each event, and at each step's end.
struct Witness : RunObserver {
    explicit Witness(RunLog& log, const Values& live) : log(log), live(live) {}
    // The copy is the state before the event only because the meter reports an event before
    // carrying it out. The event then goes on to the log, as the witness stands in the log's place
    // as the meter's observer.
    void Seen(const RunEvent& event) override {
        before.push_back(live);
        events.push_back(event);
        log.Seen(event);
    }
    RunLog& log;
    const Values& live;
    std::vector<Values> before;
    std::vector<RunEvent> events;
};

struct LoggedRun {
    RunLog log;
    std::vector<Values> states; // after each event; states[0] is the start
    std::vector<RunEvent> events;
    std::vector<Values> steps; // at each step's end; steps[0] is the start
    std::vector<SortCounts> stepCounts;
};

LoggedRun Logged(const SortEntry& sort, Values a) {
    LoggedRun run;
    run.log.Start(a);
    run.steps.push_back(a);
    run.stepCounts.push_back({});
    Witness witness(run.log, a);
    // Each step's end adds to both lists together, so index s in either is the state or the counts
    // after s steps.
    SortMeter meter([&](const SortCounts& counts) {
        run.steps.push_back(a);
        run.stepCounts.push_back(counts);
    });
    meter.Watch(a);
    meter.Observe(&witness);
    sort.sort(a, meter);
    // The witness has one state per event, each taken before it; the array as the sort left it
    // makes one more. states[k] is then the array after k events: for bubble sort on 2 1 0, which
    // compares and then swaps, the states begin 2 1 0, 2 1 0, 1 2 0.
    run.states = witness.before;
    run.states.push_back(a);
    run.events = witness.events;
    return run;
}

// A permutation of 0 to n - 1, repeatable because the seed is given; an n of 0 gives an empty
// array.
Values Shuffled(int n, unsigned seed) {
    Values v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    std::shuffle(v.begin(), v.end(), std::mt19937(seed));
    return v;
}

struct Data {
    std::string name;
    Values values;
};

std::vector<Data> TestData() {
    Values reversed(300);
    std::iota(reversed.rbegin(), reversed.rend(), 0);
    Values sorted(300);
    std::iota(sorted.begin(), sorted.end(), 0);
    return {{"none", {}},
            {"one", {0}},
            {"two", {1, 0}},
            {"three", {2, 0, 1}},
            {"17", Shuffled(17, 3)},
            {"random 300", Shuffled(300, 7)},
            {"sorted", sorted},
            {"reversed", reversed}};
}

// The counts before each event, and after the last: one more than the events, counted one by
// one.
std::vector<SortCounts> PrefixCounts(const std::vector<RunEvent>& events) {
    // Entry k holds the counts of the first k events: a comparison and then a swap give zero, one
    // comparison, and one comparison with one swap. No events still give one all-zero entry, so
    // back() is valid here and for callers.
    std::vector<SortCounts> counts{SortCounts{}};
    for (const RunEvent& event : events) {
        SortCounts next = counts.back();
        switch (event.kind) {
        case RunEvent::Kind::Comparison:
            ++next.comparisons;
            break;
        case RunEvent::Kind::Swap:
            ++next.swaps;
            break;
        case RunEvent::Kind::Write:
            ++next.writes;
            break;
        case RunEvent::Kind::BitTest:
            ++next.bitTests;
            break;
        case RunEvent::Kind::StepEnd:
            ++next.steps;
            break;
        }
        counts.push_back(next);
    }
    return counts;
}

} // namespace

TEST(RunLog, EveryEventIsKeptWithThePositionsAndValuesTheSortSaw) {
    for (const SortEntry& sort : SortTable()) {
        for (const Data& data : TestData()) {
            SCOPED_TRACE(std::string(sort.item) + " on " + data.name);
            const LoggedRun run = Logged(sort, data.values);
            ASSERT_EQ(run.log.EventCount(), run.events.size());
            EXPECT_EQ(run.log.StepCount(), static_cast<std::int64_t>(run.steps.size()) - 1);
            EXPECT_EQ(run.log.Totals(), PrefixCounts(run.events).back());
            for (std::size_t k = 0; k < run.events.size(); ++k) {
                const RunEvent event = run.log.Event(k);
                ASSERT_EQ(event, run.events[k]) << "event " << k;
                if (event.kind == RunEvent::Kind::Comparison) {
                    // A position names the value compared; a held one is not in the array.
                    const Values& before = run.states[k];
                    if (event.i != RunEvent::Held) {
                        EXPECT_EQ(before[static_cast<std::size_t>(event.i)], event.x) << k;
                    }
                    if (event.j != RunEvent::Held) {
                        EXPECT_EQ(before[static_cast<std::size_t>(event.j)], event.y) << k;
                    }
                }
            }
        }
    }
}

TEST(RunLog, QuickSortComparesWithItsPivotHeldAside) {
    const LoggedRun run = Logged(*SortAt(*SortNamed("quick")), Shuffled(300, 7));
    // The two tests for Held must differ, so this counts comparisons with exactly one side held;
    // the check below then requires that of every comparison.
    const auto held = std::ranges::count_if(run.events, [](const RunEvent& e) {
        return e.kind == RunEvent::Kind::Comparison &&
               (e.i == RunEvent::Held) != (e.j == RunEvent::Held);
    });
    EXPECT_EQ(held, run.log.Totals().comparisons);
    // The other sorts compare two places of the array.
    const LoggedRun bubble = Logged(*SortAt(*SortNamed("bubble")), Shuffled(300, 7));
    for (const RunEvent& e : bubble.events) {
        if (e.kind == RunEvent::Kind::Comparison) {
            ASSERT_TRUE(e.i != RunEvent::Held && e.j != RunEvent::Held);
        }
    }
}

TEST(RunCursor, EveryStepAndEveryEventForwardBackAndByJumps) {
    for (const SortEntry& sort : SortTable()) {
        for (const Data& data : TestData()) {
            SCOPED_TRACE(std::string(sort.item) + " on " + data.name);
            const LoggedRun run = Logged(sort, data.values);
            RunCursor cursor(run.log);
            for (std::int64_t step = 0; step <= run.log.StepCount(); ++step) {
                cursor.MoveToStep(step);
                const auto s = static_cast<std::size_t>(step);
                ASSERT_TRUE(std::ranges::equal(cursor.State(), run.steps[s])) << "step " << step;
                ASSERT_EQ(cursor.Counts(), run.stepCounts[s]) << "step " << step;
            }
            const std::size_t n = run.log.EventCount();
            const std::vector<SortCounts> counts = PrefixCounts(run.events);
            // An ASSERT in a lambda leaves only the lambda, so after a failure the loops below go
            // on to the next index. The cursor is shared by these calls, and each move starts
            // wherever the previous one ended.
            auto check = [&](std::size_t k) {
                cursor.MoveTo(k);
                ASSERT_EQ(cursor.Position(), k);
                ASSERT_TRUE(std::ranges::equal(cursor.State(), run.states[k])) << "event " << k;
                ASSERT_EQ(cursor.Counts(), counts[k]) << "event " << k;
                ASSERT_EQ(run.log.CountsAfter(k), cursor.Counts()) << "event " << k;
            };
            // One by one is long for the big runs: every 7th there, each one on the small.
            const std::size_t stride = n > 20000 ? 7 : 1;
            for (std::size_t k = 0; k <= n; k += stride)
                check(k);
            // Tests k before lowering it, so the body sees n down to 0 and never a wrapped index.
            // The end is checked even when n is no multiple of the stride.
            for (std::size_t k = n + 1; k-- > 0;) {
                if (k % stride == 0 || k == n)
                    check(k);
            }
            std::mt19937 jumps(5);
            for (int jump = 0; jump < 300; ++jump)
                check(std::uniform_int_distribution<std::size_t>(0, n)(jumps));
            // Past the end is the end.
            cursor.MoveTo(n + 10);
            EXPECT_EQ(cursor.Position(), n);
        }
    }
}

TEST(RunLog, CutsByComparisonsAndBySwapsAreWhereTheCountsSay) {
    for (const SortEntry& sort : SortTable()) {
        for (const Data& data : TestData()) {
            SCOPED_TRACE(std::string(sort.item) + " on " + data.name);
            const LoggedRun run = Logged(sort, data.values);
            const SortCounts totals = run.log.Totals();
            // The counts before each event, and after the last.
            const std::vector<SortCounts> before = PrefixCounts(run.events);
            ASSERT_EQ(before.back(), totals);
            // By comparisons: the events before the next comparison, all of them after the last.
            std::size_t want = 0;
            // want is not set back, as a larger c can only cut later. For compare, swap, compare,
            // step end the cuts are 0, 2 and 4 for c of 0, 1 and 2; a c of 3, one more than was
            // made, stays at 4.
            for (std::int64_t c = 0; c <= totals.comparisons + 1; ++c) {
                while (want < run.events.size() &&
                       !(run.events[want].kind == RunEvent::Kind::Comparison &&
                         before[want].comparisons == c))
                    ++want;
                ASSERT_EQ(run.log.EventsWithinComparisons(c), want) << c << " comparisons";
                EXPECT_EQ(run.log.CountsAfter(want).comparisons, std::min(c, totals.comparisons));
            }
            // By swaps: once that many are made, up to the next event that is not a step end.
            want = 0;
            // For compare, swap, step end, compare, one swap is reached after two events and the
            // step end is taken in too, so the cut is 3. Asking for two swaps gives all 4 events,
            // with the count still 1.
            for (std::int64_t s = 0; s <= totals.swaps + 1; ++s) {
                while (want < run.events.size() &&
                       (before[want].swaps < s || run.events[want].kind == RunEvent::Kind::StepEnd))
                    ++want;
                ASSERT_EQ(run.log.EventsWithinSwaps(s), want) << s << " swaps";
                EXPECT_EQ(run.log.CountsAfter(want).swaps, std::min(s, totals.swaps));
            }
        }
    }
}

TEST(RunLog, DroppedEventsAreGoneAndTheRunGoesOnFromThere) {
    const LoggedRun run = Logged(*SortAt(*SortNamed("shaker")), Shuffled(300, 9));
    // Keeps nothing, one event, exactly one checkpoint interval, one event more than that, and
    // half the run, so that cuts fall on and beside the interval's edge.
    for (std::size_t keep : {std::size_t{0}, std::size_t{1}, RunLog::CheckpointEvery,
                             RunLog::CheckpointEvery + 1, run.events.size() / 2}) {
        SCOPED_TRACE(keep);
        RunLog log;
        log.Start(run.states[0]);
        for (const RunEvent& event : run.events)
            log.Seen(event);
        log.DropAfter(keep);
        ASSERT_EQ(log.EventCount(), keep);
        EXPECT_EQ(log.Totals(), PrefixCounts(run.events)[keep]);
        EXPECT_EQ(log.StepCount(), log.Totals().steps);
        // Logged again from there, it is the same log as the whole run's.
        for (std::size_t k = keep; k < run.events.size(); ++k)
            log.Seen(run.events[k]);
        // Made after the events are logged again, so its moves cross the place of the cut; a
        // leftover from the dropped part could show as a wrong state.
        RunCursor cursor(log);
        for (std::size_t k = 0; k <= run.events.size(); k += 97) {
            cursor.MoveTo(k);
            ASSERT_TRUE(std::ranges::equal(cursor.State(), run.states[k])) << k;
        }
        cursor.MoveTo(run.events.size());
        EXPECT_TRUE(std::ranges::equal(cursor.State(), run.states.back()));
    }
}

TEST(RunLog, WritesAreUndoneToTheValueTheyReplaced) {
    // A sort that stores rather than swaps: it moves the last value to the front.
    Values a = {3, 1, 4, 0, 2};
    const Values start = a;
    RunLog log;
    log.Start(a);
    SortMeter meter;
    meter.Watch(a);
    meter.Observe(&log);
    const std::int32_t last = a[4];
    // Goes from the back so that each value is read before it is overwritten; the last one is
    // saved above because the first write replaces it. 3 1 4 0 2 becomes 3 1 4 0 0, then 3 1 4 4
    // 0, 3 1 1 4 0 and 3 3 1 4 0.
    for (std::size_t k = 4; k > 0; --k)
        meter.Write(a[k], a[k - 1]);
    meter.Write(a[0], last);
    meter.Step();
    EXPECT_EQ(a, (Values{2, 3, 1, 4, 0}));
    EXPECT_EQ(log.Totals(), (SortCounts{.steps = 1, .writes = 5}));
    RunCursor cursor(log);
    cursor.MoveTo(log.EventCount());
    EXPECT_TRUE(std::ranges::equal(cursor.State(), a));
    // One event in, only the first write stands: the last place holds 0 and the others their start
    // values. Moving to 0 must then bring back the 2 which that write replaced.
    cursor.MoveTo(1);
    EXPECT_TRUE(std::ranges::equal(cursor.State(), Values{3, 1, 4, 0, 0}));
    cursor.MoveTo(0);
    EXPECT_TRUE(std::ranges::equal(cursor.State(), start));
}
