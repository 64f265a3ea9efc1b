#include "run_log.h"
#include "run_roles.h"
#include "sort_table.h"
#include "step_by.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

using Values = std::vector<std::int32_t>;
using Roles = std::vector<Role>;
constexpr Role N = Role::None;
constexpr Role C = Role::Compared;
constexpr Role M = Role::Moved;
constexpr Role H = Role::Held;

int SortOf(const char* name) {
    return *SortNamed(name);
}

FrameRoles RolesAfter(const RunLog& log, std::size_t from, std::size_t to) {
    RunCursor cursor(log);
    cursor.MoveTo(to);
    return RolesOfFrame(log, from, to, cursor.State());
}

struct Case {
    const char* what;
    const char* sort;
    Values start;
    std::size_t from;
    std::size_t to;
    Roles at;
    Values compared;
    Values moved;
    Values held;
    std::optional<RunLog::Stretch> stretch;
};

// Frames of real runs, worked out by hand from each sort's code. Bubble sort on 1 0 2 logs:
// compare 1,0; swap 0,1; compare 2,1; step end; compare 1,0; step end. Quick sort on 2 3 0 1
// partitions 0 .. 3 around 3: compare 0 and 1 with it, it with 3; swap 1,3; step end; compare
// 2 and 3 with it, it with 2; step end; then partitions 0 .. 2 around 1, first comparing 0.
const Case Cases[] = {
    {"a comparison", "bubble", {1, 0, 2}, 0, 1, {C, C, N}, {1, 0}, {}, {}, {}},
    {"a swap after its comparison: moved",
     "bubble",
     {1, 0, 2},
     0,
     2,
     {M, M, N},
     {1, 0},
     {0, 1},
     {},
     {}},
    {"a comparison after a swap: compared where both",
     "bubble",
     {1, 0, 2},
     1,
     3,
     {M, C, C},
     {2, 1},
     {0, 1},
     {},
     {}},
    {"a step end alone names nothing", "bubble", {1, 0, 2}, 3, 4, {N, N, N}, {}, {}, {}, {}},
    {"the start frame", "bubble", {1, 0, 2}, 0, 0, {N, N, N}, {}, {}, {}, {}},
    {"the pivot held, its dot in the stretch",
     "quick",
     {2, 3, 0, 1},
     0,
     1,
     {C, H, N, N},
     {0},
     {},
     {3},
     RunLog::Stretch{0, 3}},
    {"the pivot swapped: moved, not held",
     "quick",
     {2, 3, 0, 1},
     0,
     4,
     {N, M, N, M},
     {3},
     {1, 3},
     {3},
     RunLog::Stretch{0, 3}},
    {"the next partition's pivot and stretch",
     "quick",
     {2, 3, 0, 1},
     9,
     10,
     {C, H, N, N},
     {0},
     {},
     {1},
     RunLog::Stretch{0, 2}},
    {"a bit test reads one position and holds nothing",
     "radix",
     {1, 0},
     0,
     2,
     {N, C},
     {1},
     {},
     {},
     {}},
    {"merge sort compares two copies held aside",
     "merge",
     {1, 0},
     0,
     1,
     {H, H},
     {},
     {},
     {0, 1},
     {}},
    {"a write", "merge", {1, 0}, 0, 2, {M, H}, {}, {0}, {0, 1}, {}},
};

TEST(RunRoles, FramesOfRealRunsHaveTheirEventsRoles) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        const RunLog log = LogRun(SortOf(c.sort), c.start);
        const FrameRoles roles = RolesAfter(log, c.from, c.to);
        EXPECT_EQ(roles.at, c.at);
        EXPECT_EQ(roles.compared, c.compared);
        EXPECT_EQ(roles.moved, c.moved);
        EXPECT_EQ(roles.held, c.held);
        EXPECT_EQ(roles.stretch, c.stretch);
    }
}

// Every frame of quick sort, in each mode, on distinct and on repeated values: the values
// compared lie in the stretch being partitioned, and so does the pivot, which the frame's
// comparisons hold aside.
TEST(RunRoles, QuickSortsPivotAndComparisonsLieInItsStretch) {
    Values distinct(40);
    std::iota(distinct.begin(), distinct.end(), 0);
    std::ranges::reverse(distinct);
    std::rotate(distinct.begin(), distinct.begin() + 13, distinct.end());
    Values repeated = {3, 1, 3, 0, 2, 3, 1, 1, 0, 3, 2, 2};
    for (const Values& start : {distinct, repeated}) {
        const RunLog log = LogRun(SortOf("quick"), start);
        for (StepBy mode : {StepBy::Moves, StepBy::Comparisons}) {
            const std::vector<std::size_t> ends = FrameEnds(log, mode);
            int heldFrames = 0;
            RunCursor cursor(log);
            for (std::size_t f = 1; f < ends.size(); ++f) {
                cursor.MoveTo(ends[f]);
                const FrameRoles roles = RolesOfFrame(log, ends[f - 1], ends[f], cursor.State());
                ASSERT_TRUE(roles.stretch) << "frame " << f;
                const auto [lo, hi] = *roles.stretch;
                for (std::int32_t p : roles.compared)
                    EXPECT_TRUE(p >= lo && p <= hi) << "frame " << f << " compares " << p;
                if (roles.held.empty())
                    continue;
                ++heldFrames;
                ASSERT_EQ(roles.held.size(), 1u);
                const auto stretch = cursor.State().subspan(static_cast<std::size_t>(lo),
                                                            static_cast<std::size_t>(hi - lo + 1));
                EXPECT_NE(std::ranges::find(stretch, roles.held[0]), stretch.end())
                    << "frame " << f << ": pivot " << roles.held[0] << " not in " << lo << ".."
                    << hi;
            }
            EXPECT_GT(heldFrames, 0);
        }
    }
}

// The library's insertion holds its value aside: each comparison names two values, at a
// position or held, and some hold one aside. A sort without partitions has no stretch.
TEST(RunRoles, LibrarySortHoldsTheValueItInserts) {
    Values start(40);
    std::iota(start.begin(), start.end(), 0);
    std::ranges::reverse(start);
    std::rotate(start.begin(), start.begin() + 7, start.end());
    const RunLog log = LogRun(SortOf("std-sort"), start);
    const std::vector<std::size_t> ends = FrameEnds(log, StepBy::Comparisons);
    int heldFrames = 0;
    for (std::size_t f = 1; f < ends.size(); ++f) {
        const FrameRoles roles = RolesAfter(log, ends[f - 1], ends[f]);
        if (log.Event(ends[f] - 1).kind != RunEvent::Kind::Comparison)
            continue;
        EXPECT_EQ(roles.compared.size() + roles.held.size(), 2u) << "frame " << f;
        EXPECT_FALSE(roles.stretch);
        heldFrames += !roles.held.empty();
    }
    EXPECT_GT(heldFrames, 0);
}

// Dropping the events of a partition drops the stretch it told.
TEST(RunRoles, DroppedEventsTakeTheirStretchWithThem) {
    RunLog log = LogRun(SortOf("quick"), Values{2, 3, 0, 1});
    EXPECT_EQ(log.StretchAt(9), (RunLog::Stretch{0, 2}));
    EXPECT_EQ(log.StretchAt(8), (RunLog::Stretch{0, 3}));
    log.DropAfter(9);
    EXPECT_EQ(log.StretchAt(9), (RunLog::Stretch{0, 3}));
    log.Start(Values{1, 0});
    EXPECT_FALSE(log.StretchAt(0));
}

} // namespace
