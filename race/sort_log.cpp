#include "sort_log.h"

#include "sorts.h"

#include <algorithm>
#include <utility>

SortLog::SortLog(int algorithm, std::span<const std::int32_t> start)
    : m_start(start.begin(), start.end()) {
    std::vector<std::int32_t> a = m_start;
    SortMeter meter([&](const SortCounts& counts) { m_stepEnds.push_back(counts); });
    meter.LogSwaps(a.data(), [&](std::size_t i, std::size_t j, const SortCounts& before) {
        m_swaps.push_back({i, j, before.comparisons});
    });
    SortByItem(algorithm, a, meter);
    m_totals = meter.Counts();
}

std::size_t SortLog::SwapsWithin(std::int64_t comparisons) const {
    const auto end = std::partition_point(m_swaps.begin(), m_swaps.end(), [&](const LoggedSwap& s) {
        return s.comparisonsBefore <= comparisons;
    });
    return static_cast<std::size_t>(end - m_swaps.begin());
}

SortCounts SortLog::CountsAt(std::size_t swaps, std::int64_t comparisons) const {
    const auto swapCount = static_cast<std::int64_t>(swaps);
    const auto ended =
        std::partition_point(m_stepEnds.begin(), m_stepEnds.end(), [&](const SortCounts& end) {
            return end.comparisons <= comparisons && end.swaps <= swapCount;
        });
    return {static_cast<std::int64_t>(ended - m_stepEnds.begin()), comparisons, swapCount};
}

Replay::Replay(const SortLog& log) : m_log(&log), m_state(log.Start().begin(), log.Start().end()) {}

void Replay::MoveTo(std::size_t swaps) {
    const auto& log = m_log->Swaps();
    swaps = std::min(swaps, log.size());
    for (; m_position < swaps; ++m_position)
        std::swap(m_state[log[m_position].i], m_state[log[m_position].j]);
    for (; m_position > swaps; --m_position)
        std::swap(m_state[log[m_position - 1].i], m_state[log[m_position - 1].j]);
}
