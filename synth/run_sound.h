#pragma once

#include "frame_tones.h"

#include <cstdint>
#include <vector>

// The sound of a whole recorded run: silence for the start's hold, each frame's tones over its
// pause from the moment it appears, and silence for the final hold. Every frame starts on its
// own sample: at 48 kHz a millisecond is 48 samples exactly. Every frame that sounds anything
// peaks at `peak`.
std::vector<float> RunSound(const FrameTones& frames, std::int64_t startHoldMs, int pauseMs,
                            std::int64_t finalHoldMs, float peak = StepSynth::PeakLevel);

// The track RunSound makes of `frames`, handed out in order a stretch at a time and rendered only
// as it is asked for, so that the track of a run of tens of thousands of frames is never held
// whole. The frames it is made of must outlive it.
class RunSoundStream {
public:
    RunSoundStream(const FrameTones& frames, std::int64_t startHoldMs, int pauseMs,
                   std::int64_t finalHoldMs, float peak = StepSynth::PeakLevel);

    // The next `samples` samples; silence past the track's end.
    std::vector<float> Next(std::size_t samples);

private:
    const FrameTones* m_frames;
    StepSynth m_synth;
    std::size_t m_stepSamples;
    std::size_t m_finalSamples;
    // Rendered and not yet handed out, and the frames rendered so far (0 before the start's
    // silence is laid down).
    std::vector<float> m_ready;
    std::int64_t m_rendered = 0;
};
