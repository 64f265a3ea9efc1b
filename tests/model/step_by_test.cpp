#include "run_log.h"
#include "sort_table.h"
#include "step_by.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Kind = RunEvent::Kind;

TEST(StepBy, NamesGoRoundAndReadBackInAnyCase) {
    StepBy mode = StepBy::Steps;
    for (const char* name : {"moves", "comparisons", "steps"}) {
        mode = NextStepBy(mode);
        EXPECT_STREQ(StepByName(mode), name);
        EXPECT_EQ(StepByNamed(name), mode);
    }
    EXPECT_EQ(StepByNamed("Comparisons"), StepBy::Comparisons);
    EXPECT_EQ(StepByNamed("comparison"), std::nullopt);
    EXPECT_EQ(StepByNamed(""), std::nullopt);
    EXPECT_STREQ(StepByTitle(StepBy::Moves), "Each swap or write");
}

// A hand-made log: compare, swap, step end, compare, write, bit test, step end, swap.
RunLog HandMadeLog() {
    RunLog log;
    log.Start(std::vector<std::int32_t>{1, 0, 2});
    log.Seen({Kind::Comparison, 0, 1, 1, 0});
    log.Seen({Kind::Swap, 0, 1, 1, 0});
    log.Seen({});
    log.Seen({Kind::Comparison, 1, 2, 1, 2});
    log.Seen({Kind::Write, 2, RunEvent::Held, 2, 2});
    log.Seen({Kind::BitTest, 2, RunEvent::Held, 2, 1});
    log.Seen({});
    log.Seen({Kind::Swap, 1, 1, 1, 1});
    return log;
}

TEST(StepBy, FramesEndAtTheModesEventsAndAtTheRunsEnd) {
    const RunLog log = HandMadeLog();
    struct Case {
        StepBy mode;
        std::vector<std::size_t> ends;
    };
    const Case cases[] = {
        // By steps only the steps' ends, as a run always went.
        {StepBy::Steps, {0, 3, 7}},
        {StepBy::Moves, {0, 2, 5, 8}},
        // A bit test counts as a comparison; the last swap still gets its own frame.
        {StepBy::Comparisons, {0, 1, 4, 6, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameEnds(log, c.mode), c.ends) << StepByName(c.mode);
}

TEST(StepBy, EveryModeOfEverySortEndsOnTheWholeRun) {
    std::vector<std::int32_t> start{5, 3, 7, 0, 6, 1, 4, 2};
    for (int sort = 0; sort < SortCount; ++sort) {
        const RunLog log = LogRun(sort, start);
        const auto comparisons = FrameEnds(log, StepBy::Comparisons);
        const auto moves = FrameEnds(log, StepBy::Moves);
        const SortCounts& totals = log.Totals();
        SCOPED_TRACE(SortAt(sort)->item);
        EXPECT_EQ(comparisons.back(), log.EventCount());
        EXPECT_EQ(moves.back(), log.EventCount());
        // One frame a comparison, and the start, and perhaps the moves after the last one.
        const auto compared = static_cast<std::size_t>(totals.comparisons + totals.bitTests);
        EXPECT_GE(comparisons.size(), compared + 1);
        EXPECT_LE(comparisons.size(), compared + 2);
        const auto moved = static_cast<std::size_t>(totals.swaps + totals.writes);
        EXPECT_GE(moves.size(), moved + 1);
        EXPECT_LE(moves.size(), moved + 2);
        EXPECT_EQ(FrameEnds(log, StepBy::Steps).size(), static_cast<std::size_t>(totals.steps) + 1);
    }
}

} // namespace
