#include "permutations.h"
#include "run_frames.h"
#include "run_log.h"
#include "sort_items.h"
#include "step_by.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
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

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.sort << " by " << StepByName(c.mode);
}

// Sorts that swap, that write, that test bits and the library's, in every mode.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const char* sort : {"bubble", "quick", "merge", "radix", "cycle", "std-sort"})
        for (StepBy mode : StepByModes)
            cases.push_back({sort, mode});
    return cases;
}

// "std_sort_by_moves": the case as a test's name.
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.sort) + "_by_" + StepByName(info.param.mode);
    std::ranges::replace(name, '-', '_');
    return name;
}

// The case's sort on 40 values shuffled by `seed`: its log, the states a recording of it shows
// and the frames read from the log. Made in place, as the frames hold the log.
struct Recorded {
    Recorded(const Case& c, unsigned seed)
        : log(LogRun(SortItem(c.sort), Shuffled(40, seed))), states(ShownStates(log, c.mode)),
          frames(log, c.mode) {}
    const RunLog log;
    const std::vector<Values> states;
    RunFrames frames;
};

class RunFramesOf : public testing::TestWithParam<Case> {};

} // namespace

// Read through its cursors in any order, forward as a recording goes or back, each state is the
// one the run shows there; the final state is the sorted data.
TEST_P(RunFramesOf, EachStateFromTheLogInAnyOrder) {
    Recorded run(GetParam(), 3);
    const std::vector<Values>& expected = run.states;
    RunFrames& frames = run.frames;
    ASSERT_EQ(frames.Steps() + 2, expected.size());
    for (std::size_t state = 0; state < expected.size(); ++state)
        ASSERT_TRUE(std::ranges::equal(frames.State(state), expected[state])) << state;
    for (std::size_t state = expected.size(); state-- > 0;)
        ASSERT_TRUE(std::ranges::equal(frames.State(state), expected[state])) << state;
    EXPECT_TRUE(std::ranges::is_sorted(expected.back()));
    EXPECT_EQ(frames.FinalIsLast(), expected.back() == expected[expected.size() - 2]);
    EXPECT_EQ(frames.EndOf(expected.size() - 1), run.log.EventCount());
}

// A frame that shows the states after `from` up to `to` marks, at each index, the last value held
// there in between that differs from the one shown; where none differs, the value shown.
TEST_P(RunFramesOf, MarksCountFromEveryStateTheFrameSpans) {
    Recorded run(GetParam(), 5);
    const std::vector<Values>& states = run.states;
    RunFrames& frames = run.frames;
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

INSTANTIATE_TEST_SUITE_P(Sorts, RunFramesOf, testing::ValuesIn(Cases()), CaseName);
