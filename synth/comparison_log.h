#pragma once

#include "run_log.h"
#include "step_synth.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The tones of one event, for a frame that shows that event alone: a comparison's two values,
// a bit test's one value twice, a swap's two values, a write's value twice. A step's end has
// none.
std::optional<Comparison> EventTones(const RunEvent& event);

// The comparisons of every step of a run, read from its run log, so that any step can be
// sounded again. Step 0, the start, compared nothing. Four bytes a comparison: a bubble run of
// 300 values keeps 180 kB.
class ComparisonLog {
public:
    ComparisonLog();
    // Every comparison of a whole run.
    explicit ComparisonLog(const RunLog& run);

    // Reads the events the run has logged since the last call, closing a step at each step end.
    void Follow(const RunLog& run);
    // Forgets everything, back to step 0 and the run's first event.
    void Clear();

    // The latest closed step.
    std::int64_t LastStep() const { return static_cast<std::int64_t>(m_ends.size()) - 1; }
    // The comparisons of a closed step; none for step 0 or a step not taken.
    std::span<const Comparison> Step(std::int64_t step) const;

private:
    std::vector<Comparison> m_comparisons;
    // Where each step's comparisons end; step 0 ends at 0.
    std::vector<std::size_t> m_ends;
    std::size_t m_read = 0;
};
