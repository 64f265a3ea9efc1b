#include "run_frames.h"

#include "first_sorts.h"
#include "run_words.h"
#include "sort_meter.h"

#include <algorithm>

const char* AlgorithmName(int algorithm) {
    const SortEntry* sort = SortAt(algorithm);
    return sort ? sort->item : "";
}

RunFrames::RunFrames(const RunLog& run, StepBy mode)
    : m_run(&run), m_mode(mode), m_ends(FrameEnds(run, mode)), m_shown(run), m_before(run) {
    RunCursor last(run);
    last.MoveTo(m_ends.back());
    m_shown.MoveTo(run.EventCount());
    m_finalIsLast = std::ranges::equal(last.State(), m_shown.State());
}

std::size_t RunFrames::EndOf(std::size_t state) const {
    return state < m_ends.size() ? m_ends[state] : m_run->EventCount();
}

std::span<const std::int32_t> RunFrames::State(std::size_t state) {
    m_shown.MoveTo(EndOf(state));
    return m_shown.State();
}

std::span<const std::int32_t> RunFrames::MarksBefore(std::size_t from, std::size_t to) {
    const auto shown = State(to);
    m_marks.assign(shown.begin(), shown.end());
    for (std::size_t state = from; state < to; ++state) {
        m_before.MoveTo(EndOf(state));
        const auto was = m_before.State();
        for (std::size_t i = 0; i < m_marks.size(); ++i)
            if (was[i] != shown[i])
                m_marks[i] = was[i];
    }
    return m_marks;
}

std::string RunFrames::Words(int algorithm, std::size_t state) const {
    if (state == 0 || state >= m_ends.size())
        return {};
    if (m_mode == StepBy::Steps) {
        // A sort outside the table, such as one's own, has no rule for its steps.
        static const SortEntry unruled{};
        const SortEntry* sort = SortAt(algorithm);
        return StepWords(sort ? *sort : unruled, static_cast<std::int64_t>(state),
                         static_cast<int>(m_run->StartState().size()), m_run->StepCount());
    }
    // The frame's last event belongs to the step after the steps ended before it.
    const std::size_t last = m_ends[state] - 1;
    return EventWords(m_run->Event(last), m_run->CountsAfter(last).steps + 1);
}

namespace {

// The start, a frame per `perFrame` steps with the rest joining the last of them, the end.
std::vector<TimedFrame> StepFrames(std::size_t steps, int pauseMs, std::size_t perFrame) {
    const std::size_t per = std::max<std::size_t>(1, std::min(perFrame, steps));
    // A run by comparisons has a hundred thousand frames: room for all of them, and for the
    // video's last, at once rather than by doubling.
    std::vector<TimedFrame> frames;
    frames.reserve(steps / per + 4);
    frames.push_back({0, StartHoldMs});
    for (std::size_t step = per; step <= steps; step += per)
        frames.push_back({step, static_cast<std::int64_t>(per) * pauseMs});
    if (steps % per != 0) {
        frames.back().state = steps;
        frames.back().hold += static_cast<std::int64_t>(steps % per) * pauseMs;
    }
    frames.push_back({steps + 1, FinalHoldMs});
    return frames;
}

} // namespace

std::int64_t ShortestVideoFrameMs(int pauseMs, std::size_t perFrame) {
    const std::int64_t step =
        static_cast<std::int64_t>(std::max<std::size_t>(1, perFrame)) * pauseMs;
    return std::min(step, FinalHoldMs / 2);
}

std::vector<TimedFrame> VideoFrames(std::size_t steps, int pauseMs, std::size_t perFrame) {
    std::vector<TimedFrame> frames = StepFrames(steps, pauseMs, perFrame);
    const std::int64_t last = ShortestVideoFrameMs(pauseMs, perFrame);
    frames.back().hold -= last;
    frames.push_back({steps + 1, last});
    return frames;
}

std::vector<TimedFrame> GifFrames(std::size_t steps, int pauseMs) {
    std::vector<TimedFrame> frames =
        StepFrames(steps, pauseMs, pauseMs < ShortestGifFrameMs ? 2 : 1);

    // Milliseconds to hundredths, each frame ending at its exact end rounded.
    std::int64_t endMs = 0;
    std::int64_t endCs = 0;
    for (TimedFrame& frame : frames) {
        endMs += frame.hold;
        const std::int64_t roundedEnd = (endMs + 5) / 10;
        frame.hold = roundedEnd - endCs;
        endCs = roundedEnd;
    }
    return frames;
}
