#pragma once

#include "run_log.h"
#include "step_by.h"
#include "step_synth.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// What each frame of a logged run sounds, by how far a frame goes. A step sounds its
// comparisons, as the window always did; a comparison, its two values; a swap or a write, the
// values it moved: a swap's two, a write's one value on both voices. A last frame that ends on
// no event of the mode sounds what it holds of them.
class FrameTones {
public:
    FrameTones(const RunLog& run, StepBy mode);

    // The frames after the start, which sounds nothing.
    std::int64_t LastStep() const { return static_cast<std::int64_t>(m_ends.size()) - 1; }
    // The tones of frame `frame`, 1 for the first; none for the start or a frame not there.
    std::span<const Comparison> Step(std::int64_t frame) const;

private:
    std::vector<Comparison> m_tones;
    // Where each frame's tones end; the start ends at 0.
    std::vector<std::size_t> m_ends{0};
};
