#pragma once

#include "sort_meter.h"
#include "step_synth.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The comparisons of every step of a run, kept as the meter reports them, so that any step can
// be sounded again. Step 0, the start, compared nothing. Four bytes a comparison: a bubble run
// of 300 values keeps 180 kB.
class ComparisonLog : public CompareObserver {
public:
    ComparisonLog();

    void Compared(std::int32_t x, std::int32_t y) override;
    // Closes the step whose comparisons came since the last one.
    void EndStep();
    // Forgets everything, back to step 0.
    void Clear();

    // The latest closed step.
    std::int64_t LastStep() const { return static_cast<std::int64_t>(m_ends.size()) - 1; }
    // The comparisons of a closed step; none for step 0 or a step not taken.
    std::span<const Comparison> Step(std::int64_t step) const;

private:
    std::vector<Comparison> m_comparisons;
    // Where each step's comparisons end; step 0 ends at 0.
    std::vector<std::size_t> m_ends;
};
