#include "run_frames.h"

#include "sort_meter.h"
#include "sorts.h"

#include <algorithm>

const char* AlgorithmName(int algorithm) {
    const SortEntry* sort = SortAt(algorithm);
    return sort ? sort->item : "";
}

std::vector<ValueArray> CaptureRun(const RunLog& run) {
    std::vector<ValueArray> states;
    RunCursor cursor(run);
    auto keep = [&] {
        ValueArray& state = states.emplace_back();
        std::copy(cursor.State().begin(), cursor.State().end(), state.begin());
    };
    for (std::int64_t step = 0; step <= run.StepCount(); ++step) {
        cursor.MoveToStep(step);
        keep();
    }
    cursor.MoveTo(run.EventCount());
    keep();
    return states;
}

const ValueArray* StateBefore(const std::vector<ValueArray>& states, std::size_t state) {
    if (state + 1 == states.size() && state >= 2 && states[state] == states[state - 1])
        --state;
    if (state == 0)
        return nullptr;
    return &states[state - 1];
}

std::vector<TimedFrame> VideoFrames(std::size_t steps, int pauseMs) {
    std::vector<TimedFrame> frames{{0, StartHoldMs}};
    for (std::size_t step = 1; step <= steps; ++step)
        frames.push_back({step, pauseMs});
    frames.push_back({steps + 1, FinalHoldMs});
    return frames;
}

std::vector<TimedFrame> GifFrames(std::size_t steps, int pauseMs) {
    std::vector<TimedFrame> frames;
    const std::size_t merged = pauseMs < ShortestGifFrameMs && steps >= 2 ? 2 : 1;
    frames.push_back({0, StartHoldMs});
    for (std::size_t step = merged; step <= steps; step += merged)
        frames.push_back({step, static_cast<std::int64_t>(merged) * pauseMs});
    if (steps % merged != 0) {
        frames.back().state = steps;
        frames.back().hold += pauseMs;
    }
    frames.push_back({steps + 1, FinalHoldMs});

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
