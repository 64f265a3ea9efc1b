/*
 * Turns stretches of a run's event log into the pairs of values to sound. FrameTones finds the
 * frame boundaries once, when it is made, and Frame then reads the log between two neighbouring
 * boundaries, keeping the events SoundsIn admits. No tones are stored, so asking for a frame again
 * reads the log again.
 */
#include "frame_tones.h"

std::optional<TonePair> EventTones(const RunEvent& event) {
    const auto x = static_cast<std::int16_t>(event.x);
    switch (event.kind) {
    case RunEvent::Kind::Comparison:
    case RunEvent::Kind::Swap:
        return TonePair{x, static_cast<std::int16_t>(event.y)};
    case RunEvent::Kind::Write:
    case RunEvent::Kind::BitTest:
        return TonePair{x, x};
    case RunEvent::Kind::StepEnd:
        break;
    }
    return std::nullopt;
}

bool SoundsIn(StepBy mode, RunEvent::Kind kind) {
    // A step sounds what a frame by comparisons would.
    return EndsFrame(mode == StepBy::Moves ? StepBy::Moves : StepBy::Comparisons, kind);
}

std::vector<TonePair> TonesBetween(const RunLog& run, std::size_t from, std::size_t to,
                                   StepBy mode) {
    std::vector<TonePair> tones;
    for (std::size_t k = from; k < to; ++k) {
        const RunEvent event = run.Event(k);
        // The dereference needs SoundsIn to refuse StepEnd, the kind for which EventTones has no
        // pair.
        if (SoundsIn(mode, event.kind))
            tones.push_back(*EventTones(event));
    }
    return tones;
}

FrameTones::FrameTones(const RunLog& run, StepBy mode)
    : m_run(&run), m_mode(mode), m_ends(FrameEnds(run, mode)) {}

std::vector<TonePair> FrameTones::Frame(std::int64_t frame) const {
    if (frame <= 0 || frame > LastFrame())
        return {};
    const auto at = static_cast<std::size_t>(frame);
    // With ends 0, 3, 5, frame 2 covers events 3 and 4.
    return TonesBetween(*m_run, m_ends[at - 1], m_ends[at], m_mode);
}
