#include "run_sound.h"

#include <algorithm>

namespace {

// `Log` has LastStep() and Step(step), as ComparisonLog and FrameTones do.
template <class Log>
std::vector<float> Sound(const Log& log, std::int64_t startHoldMs, int pauseMs,
                         std::int64_t finalHoldMs, float peak) {
    constexpr std::int64_t perMs = StepSynth::SamplesPerMs;
    const std::int64_t steps = log.LastStep();
    const auto stepSamples = static_cast<std::size_t>(pauseMs * perMs);
    std::vector<float> track(
        static_cast<std::size_t>((startHoldMs + steps * pauseMs + finalHoldMs) * perMs), 0.0f);
    StepSynth synth(peak);
    for (std::int64_t step = 1; step <= steps; ++step) {
        const std::vector<float> sound = synth.Render(log.Step(step), stepSamples);
        const auto at = static_cast<std::size_t>((startHoldMs + (step - 1) * pauseMs) * perMs);
        std::copy(sound.begin(), sound.end(), track.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return track;
}

} // namespace

std::vector<float> RunSound(const ComparisonLog& log, std::int64_t startHoldMs, int pauseMs,
                            std::int64_t finalHoldMs, float peak) {
    return Sound(log, startHoldMs, pauseMs, finalHoldMs, peak);
}

std::vector<float> RunSound(const FrameTones& frames, std::int64_t startHoldMs, int pauseMs,
                            std::int64_t finalHoldMs, float peak) {
    return Sound(frames, startHoldMs, pauseMs, finalHoldMs, peak);
}
