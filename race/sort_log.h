#pragma once

#include "sort_meter.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// One swap of a logged run: the two indices, and how many comparisons the sort had made then.
struct LoggedSwap {
    std::size_t i;
    std::size_t j;
    std::int64_t comparisonsBefore;
};

// A sort's whole run, kept as its start data and its swaps in order, with the counts at the end
// of each of its steps. Any point of the run can be had again by replaying the swaps.
class SortLog {
public:
    // Runs the selector's item `algorithm` (0 bubble .. 3 quick) on a copy of `start`.
    SortLog(int algorithm, std::span<const std::int32_t> start);

    std::span<const std::int32_t> Start() const { return m_start; }
    const std::vector<LoggedSwap>& Swaps() const { return m_swaps; }
    // The counts as each of the sort's own steps ended, in order.
    const std::vector<SortCounts>& StepEnds() const { return m_stepEnds; }
    const SortCounts& Totals() const { return m_totals; }

    // The swaps made after `comparisons` comparisons and before the next one: a comparison's
    // swap belongs to it.
    std::size_t SwapsWithin(std::int64_t comparisons) const;
    // The counts at the point where the sort has made `swaps` swaps and `comparisons`
    // comparisons; its steps are those ended by then.
    SortCounts CountsAt(std::size_t swaps, std::int64_t comparisons) const;

private:
    std::vector<std::int32_t> m_start;
    std::vector<LoggedSwap> m_swaps;
    std::vector<SortCounts> m_stepEnds;
    SortCounts m_totals;
};

// The data of a logged run after any number of its swaps. Moving applies or undoes the swaps
// between, each its own inverse, so a move costs only the swaps it passes.
class Replay {
public:
    explicit Replay(const SortLog& log);

    void MoveTo(std::size_t swaps);
    std::size_t Position() const { return m_position; }
    std::span<const std::int32_t> State() const { return m_state; }

private:
    const SortLog* m_log;
    std::vector<std::int32_t> m_state;
    std::size_t m_position = 0;
};
