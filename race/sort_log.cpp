/*
 * Keeps one sort's run with the counts at each step's end, and converts between swaps, comparisons
 * and steps by searching the log. Replay moves a cursor through that log and holds a pointer to
 * the SortLog, which must outlive it.
 */
#include "sort_log.h"

#include <algorithm>

SortLog::SortLog(int algorithm, std::span<const std::int32_t> start)
    : m_log(LogRun(algorithm, start)) {
    for (std::int64_t step = 1; step <= m_log.StepCount(); ++step)
        m_stepEnds.push_back(m_log.CountsAfter(m_log.StepEnd(step)));
}

std::size_t SortLog::SwapsWithin(std::int64_t comparisons) const {
    return static_cast<std::size_t>(
        m_log.CountsAfter(m_log.EventsWithinComparisons(comparisons)).swaps);
}

std::int64_t SortLog::ComparisonsBeforeSwap(std::size_t swaps) const {
    if (swaps == 0)
        return 0;
    return m_log.CountsAfter(m_log.EventsWithinSwaps(static_cast<std::int64_t>(swaps))).comparisons;
}

SortCounts SortLog::CountsAt(std::size_t swaps, std::int64_t comparisons) const {
    const auto swapCount = static_cast<std::int64_t>(swaps);
    // The binary search relies on counts that do not fall from step to step. With steps ending at
    // 4 and 7 comparisons, 5 comparisons and enough swaps give one ended step.
    const auto ended =
        std::partition_point(m_stepEnds.begin(), m_stepEnds.end(), [&](const SortCounts& end) {
            return end.comparisons <= comparisons && end.swaps <= swapCount;
        });
    return {static_cast<std::int64_t>(ended - m_stepEnds.begin()), comparisons, swapCount};
}

Replay::Replay(const SortLog& log) : m_log(&log), m_cursor(log.Run()) {}

void Replay::MoveTo(std::size_t swaps) {
    swaps = std::min(swaps, static_cast<std::size_t>(m_log->Totals().swaps));
    m_cursor.MoveTo(m_log->Run().EventsWithinSwaps(static_cast<std::int64_t>(swaps)));
    m_position = swaps;
}

void Replay::MoveToEvents(std::size_t events) {
    events = std::min(events, m_log->Run().EventCount());
    m_cursor.MoveTo(events);
    // Taken from the cursor, as events are not all swaps.
    m_position = static_cast<std::size_t>(m_cursor.Counts().swaps);
}
