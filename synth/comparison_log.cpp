#include "comparison_log.h"

ComparisonLog::ComparisonLog() {
    Clear();
}

void ComparisonLog::Compared(std::int32_t x, std::int32_t y) {
    m_comparisons.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
}

void ComparisonLog::EndStep() {
    m_ends.push_back(m_comparisons.size());
}

void ComparisonLog::Clear() {
    m_comparisons.clear();
    m_ends.assign(1, 0);
}

std::span<const Comparison> ComparisonLog::Step(std::int64_t step) const {
    if (step <= 0 || step > LastStep())
        return {};
    const auto at = static_cast<std::size_t>(step);
    return std::span<const Comparison>(m_comparisons)
        .subspan(m_ends[at - 1], m_ends[at] - m_ends[at - 1]);
}
