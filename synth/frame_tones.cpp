#include "frame_tones.h"

namespace {

Comparison Tone(std::int32_t x, std::int32_t y) {
    return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

} // namespace

FrameTones::FrameTones(const RunLog& run, StepBy mode) {
    using Kind = RunEvent::Kind;
    const std::vector<std::size_t> ends = FrameEnds(run, mode);
    // By steps the events after the last step's end belong to no frame.
    for (std::size_t frame = 1, event = 0; frame < ends.size(); ++frame) {
        for (; event < ends[frame]; ++event) {
            const RunEvent e = run.Event(event);
            if (mode == StepBy::Moves) {
                if (e.kind == Kind::Swap)
                    m_tones.push_back(Tone(e.x, e.y));
                else if (e.kind == Kind::Write)
                    m_tones.push_back(Tone(e.x, e.x));
            } else if (e.kind == Kind::Comparison) {
                m_tones.push_back(Tone(e.x, e.y));
            } else if (e.kind == Kind::BitTest) {
                // A bit test reads one value, which both voices sound.
                m_tones.push_back(Tone(e.x, e.x));
            }
        }
        m_ends.push_back(m_tones.size());
    }
}

std::span<const Comparison> FrameTones::Step(std::int64_t frame) const {
    if (frame <= 0 || frame > LastStep())
        return {};
    const auto at = static_cast<std::size_t>(frame);
    return std::span<const Comparison>(m_tones).subspan(m_ends[at - 1],
                                                        m_ends[at] - m_ends[at - 1]);
}
