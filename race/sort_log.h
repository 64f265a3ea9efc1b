#pragma once

#include "run_log.h"
#include "sort_meter.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A sort's whole run, kept as its run log, with the counts at the end of each of its steps.
// Any point of the run can be had again by its swaps.
class SortLog {
public:
    // Runs the table's item `algorithm` on a copy of `start`.
    SortLog(int algorithm, std::span<const std::int32_t> start);

    std::span<const std::int32_t> Start() const { return m_log.StartState(); }
    const RunLog& Run() const { return m_log; }
    // The counts as each of the sort's own steps ended, in order.
    const std::vector<SortCounts>& StepEnds() const { return m_stepEnds; }
    const SortCounts& Totals() const { return m_log.Totals(); }

    // The swaps made after `comparisons` comparisons and before the next one: a comparison's
    // swap belongs to it.
    std::size_t SwapsWithin(std::int64_t comparisons) const;
    // The comparisons made before the swap numbered `swaps`, counted from 1; 0 for none.
    std::int64_t ComparisonsBeforeSwap(std::size_t swaps) const;
    // The counts at the point where the sort has made `swaps` swaps and `comparisons`
    // comparisons; its steps are those ended by then.
    SortCounts CountsAt(std::size_t swaps, std::int64_t comparisons) const;

private:
    RunLog m_log;
    std::vector<SortCounts> m_stepEnds;
};

// The data of a logged run after any number of its swaps, or of its events, moved there by a
// cursor of its log. A sort that writes is moved by its events.
class Replay {
public:
    explicit Replay(const SortLog& log);

    void MoveTo(std::size_t swaps);
    // To where RacerFrame::events stands; Position() then counts the swaps made by there.
    void MoveToEvents(std::size_t events);
    std::size_t Position() const { return m_position; }
    std::span<const std::int32_t> State() const { return m_cursor.State(); }

private:
    const SortLog* m_log;
    RunCursor m_cursor;
    std::size_t m_position = 0;
};
