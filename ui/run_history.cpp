#include "run_history.h"

#include <cassert>

void RunHistory::Start(std::span<const std::int32_t> start) {
    m_width = start.size();
    m_states.assign(start.begin(), start.end());
    m_counts.assign(1, SortCounts{});
}

void RunHistory::Record(std::span<const std::int32_t> values, const SortCounts& counts) {
    assert(values.size() == m_width);
    m_states.insert(m_states.end(), values.begin(), values.end());
    m_counts.push_back(counts);
}

void RunHistory::DropAfter(std::int64_t step) {
    const auto kept = static_cast<std::size_t>(step) + 1;
    if (kept >= m_counts.size())
        return;
    m_counts.resize(kept);
    m_states.resize(kept * m_width);
}

void RunHistory::Clear() {
    m_width = 0;
    std::vector<std::int32_t>().swap(m_states);
    std::vector<SortCounts>().swap(m_counts);
}

std::span<const std::int32_t> RunHistory::State(std::int64_t step) const {
    return std::span<const std::int32_t>(m_states).subspan(static_cast<std::size_t>(step) * m_width,
                                                           m_width);
}

const SortCounts& RunHistory::Counts(std::int64_t step) const {
    return m_counts.at(static_cast<std::size_t>(step));
}

std::size_t RunHistory::Bytes() const {
    return m_states.capacity() * sizeof(std::int32_t) + m_counts.capacity() * sizeof(SortCounts);
}
