#pragma once

#include "comparison_log.h"
#include "frame_tones.h"

#include <cstdint>
#include <vector>

// The sound of a whole recorded run: silence for the start's hold, each step's sound for its
// pause from the moment its frame appears, and silence for the final hold. Every step starts
// on its own sample: at 48 kHz a millisecond is 48 samples exactly. Every step that compared
// anything peaks at `peak`.
std::vector<float> RunSound(const ComparisonLog& log, std::int64_t startHoldMs, int pauseMs,
                            std::int64_t finalHoldMs, float peak = StepSynth::PeakLevel);

// The same laid out by frames, each one's tones over its pause.
std::vector<float> RunSound(const FrameTones& frames, std::int64_t startHoldMs, int pauseMs,
                            std::int64_t finalHoldMs, float peak = StepSynth::PeakLevel);
