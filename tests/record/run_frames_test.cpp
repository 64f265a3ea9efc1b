#include "permutations.h"
#include "run_frames.h"
#include "run_log.h"
#include "sort_items.h"
#include "step_by.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Values = std::vector<std::int32_t>;

// Every state a recording of `log` shows, made here by applying its events one by one to a
// copy of the start: the start, the state at each frame's end, and the final state.
std::vector<Values> ShownStates(const RunLog& log, StepBy mode) {
    const std::vector<std::size_t> ends = FrameEnds(log, mode);
    Values a(log.StartState().begin(), log.StartState().end());
    std::vector<Values> states;
    std::size_t next = 0;
    for (std::size_t event = 0; event <= log.EventCount(); ++event) {
        while (next < ends.size() && ends[next] == event) {
            states.push_back(a);
            ++next;
        }
        if (event == log.EventCount())
            break;
        const RunEvent e = log.Event(event);
        if (e.kind == RunEvent::Kind::Swap && e.i != RunEvent::Held && e.j != RunEvent::Held)
            std::swap(a[static_cast<std::size_t>(e.i)], a[static_cast<std::size_t>(e.j)]);
        else if (e.kind == RunEvent::Kind::Write && e.i != RunEvent::Held)
            a[static_cast<std::size_t>(e.i)] = e.x;
    }
    states.push_back(a);
    return states;
}

struct Case {
    const char* sort;
    StepBy mode;
};

// Sorts that swap, that write, that test bits and the library's, in every mode.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const char* sort : {"bubble", "quick", "merge", "radix", "cycle", "std-sort"})
        for (StepBy mode : StepByModes)
            cases.push_back({sort, mode});
    return cases;
}

} // namespace

// Read through its cursors in any order, forward as a recording goes or back, each state is the
// one the run shows there; the final state is the sorted data.
TEST(RunFrames, EachStateFromTheLogInAnyOrder) {
    const Values start = Shuffled(40, 3);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(std::string(c.sort) + " by " + StepByName(c.mode));
        const RunLog log = LogRun(SortItem(c.sort), start);
        const std::vector<Values> expected = ShownStates(log, c.mode);
        RunFrames frames(log, c.mode);
        ASSERT_EQ(frames.Steps() + 2, expected.size());
        for (std::size_t state = 0; state < expected.size(); ++state)
            ASSERT_TRUE(std::ranges::equal(frames.State(state), expected[state])) << state;
        for (std::size_t state = expected.size(); state-- > 0;)
            ASSERT_TRUE(std::ranges::equal(frames.State(state), expected[state])) << state;
        EXPECT_TRUE(std::ranges::is_sorted(expected.back()));
        EXPECT_EQ(frames.FinalIsLast(), expected.back() == expected[expected.size() - 2]);
        EXPECT_EQ(frames.EndOf(expected.size() - 1), log.EventCount());
    }
}

// A frame that shows the states after `from` up to `to` marks, at each index, the last value held
// there in between that differs from the one shown; where none differs, the value shown.
TEST(RunFrames, MarksCountFromEveryStateTheFrameSpans) {
    const Values start = Shuffled(40, 5);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(std::string(c.sort) + " by " + StepByName(c.mode));
        const RunLog log = LogRun(SortItem(c.sort), start);
        const std::vector<Values> states = ShownStates(log, c.mode);
        RunFrames frames(log, c.mode);
        for (std::size_t span : {1u, 2u, 5u}) {
            for (std::size_t to = 1; to < states.size(); to += 1 + to / 8) {
                const std::size_t from = to >= span ? to - span : 0;
                Values marks = states[to];
                for (std::size_t i = 0; i < marks.size(); ++i)
                    for (std::size_t s = to; s-- > from;)
                        if (states[s][i] != states[to][i]) {
                            marks[i] = states[s][i];
                            break;
                        }
                ASSERT_TRUE(std::ranges::equal(frames.MarksBefore(from, to), marks))
                    << "from " << from << " to " << to;
                // The state shown is still the frame's own.
                ASSERT_TRUE(std::ranges::equal(frames.State(to), states[to]));
            }
        }
    }
}
