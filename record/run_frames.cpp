#include "run_frames.h"

#include "first_sorts.h"
#include "run_words.h"
#include "sort_meter.h"

#include <algorithm>

const char* AlgorithmName(int algorithm) {
    const SortEntry* sort = SortAt(algorithm);
    return sort ? sort->item : "";
}

std::vector<ValueArray> CaptureRun(const RunLog& run, StepBy mode) {
    std::vector<ValueArray> states;
    RunCursor cursor(run);
    auto keep = [&] { states.emplace_back(cursor.State().begin(), cursor.State().end()); };
    for (const std::size_t end : FrameEnds(run, mode)) {
        cursor.MoveTo(end);
        keep();
    }
    cursor.MoveTo(run.EventCount());
    keep();
    return states;
}

std::vector<std::string> FrameWords(const RunLog& run, int algorithm, StepBy mode) {
    const std::vector<std::size_t> ends = FrameEnds(run, mode);
    std::vector<std::string> words(ends.size() + 1);
    if (mode == StepBy::Steps) {
        // A sort outside the table, such as one's own, has no rule for its steps.
        static const SortEntry unruled{};
        const SortEntry* sort = SortAt(algorithm);
        for (std::size_t step = 1; step < ends.size(); ++step)
            words[step] = StepWords(sort ? *sort : unruled, static_cast<std::int64_t>(step),
                                    static_cast<int>(run.StartState().size()), run.StepCount());
        return words;
    }
    // An event belongs to the step after the last step end before it.
    std::int64_t step = 1;
    std::size_t event = 0;
    for (std::size_t frame = 1; frame < ends.size(); ++frame) {
        for (; event + 1 < ends[frame]; ++event)
            step += run.Event(event).kind == RunEvent::Kind::StepEnd ? 1 : 0;
        words[frame] = EventWords(run.Event(ends[frame] - 1), step);
    }
    return words;
}

namespace {

// The start, a frame per `perFrame` steps with the rest joining the last of them, the end.
std::vector<TimedFrame> StepFrames(std::size_t steps, int pauseMs, std::size_t perFrame) {
    const std::size_t per = std::max<std::size_t>(1, std::min(perFrame, steps));
    std::vector<TimedFrame> frames{{0, StartHoldMs}};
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

ValueArray MarksBefore(const std::vector<ValueArray>& states, std::size_t from, std::size_t to) {
    ValueArray before = states[to];
    for (std::size_t state = from; state < to; ++state)
        for (std::size_t i = 0; i < before.size(); ++i)
            if (states[state][i] != states[to][i])
                before[i] = states[state][i];
    return before;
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
