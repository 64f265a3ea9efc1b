#pragma once

#include "sort_meter.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Every state a run has shown, from its start permutation (step 0) to its latest step, with the
// costs up to each, so that any of them can be shown again. One state costs its values and its
// counts: 300 * 4 + 24 bytes for the program's array.
class RunHistory {
public:
    // Forgets the last run and keeps `start` as step 0, at no cost yet.
    void Start(std::span<const std::int32_t> start);
    // Keeps the state after the next step, of the same size as the start.
    void Record(std::span<const std::int32_t> values, const SortCounts& counts);
    // Forgets the states after `step`, which becomes the latest.
    void DropAfter(std::int64_t step);
    // Frees everything.
    void Clear();

    // The latest step kept; 0 right after Start().
    std::int64_t LastStep() const { return static_cast<std::int64_t>(m_counts.size()) - 1; }
    std::span<const std::int32_t> State(std::int64_t step) const;
    const SortCounts& Counts(std::int64_t step) const;
    // The memory held, reserved space included.
    std::size_t Bytes() const;

private:
    std::size_t m_width = 0;
    std::vector<std::int32_t> m_states;
    std::vector<SortCounts> m_counts;
};
