#pragma once

#include "run_log.h"
#include "step_by.h"
#include "step_synth.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The two values one event sounds together: a comparison's two, in the order it read them; a
// bit test's one value twice; a swap's two values; a write's value twice. A step's end has
// none.
std::optional<TonePair> EventTones(const RunEvent& event);

// Whether an event of this kind sounds in a frame of `mode`. By the sort's steps and by
// comparisons a frame sounds its comparisons and bit tests, as the window always did; by moves,
// its swaps and writes.
bool SoundsIn(StepBy mode, RunEvent::Kind kind);

// The tones of the events from `from` up to `to` that sound in `mode`, in their order.
std::vector<TonePair> TonesBetween(const RunLog& run, std::size_t from, std::size_t to,
                                   StepBy mode);

// What each frame of a logged run sounds, by how far a frame goes, read from the log as each
// frame is asked for. A last frame that ends on no event of the mode sounds what it holds of
// them. The log must outlive it.
class FrameTones {
public:
    FrameTones(const RunLog& run, StepBy mode);

    // The frames after the start, which sounds nothing.
    std::int64_t LastFrame() const { return static_cast<std::int64_t>(m_ends.size()) - 1; }
    // The tones of frame `frame`, 1 for the first; none for the start or a frame not there.
    std::vector<TonePair> Frame(std::int64_t frame) const;

private:
    const RunLog* m_run;
    StepBy m_mode;
    // Where each frame ends in the log's events; the start ends at 0.
    std::vector<std::size_t> m_ends;
};
