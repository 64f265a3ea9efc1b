/*
 * Lays the rendered frames end to end between two silences, as one whole track or as a stream
 * pulled in stretches. Both ways pass the frames in ascending order through a single StepSynth,
 * whose voices carry their phase from one frame to the next, so another order or a fresh
 * synthesizer would change the samples. The stream queues what it has rendered and hands it out
 * from the front.
 */
#include "run_sound.h"

#include <algorithm>

std::vector<float> RunSound(const FrameTones& frames, std::int64_t startHoldMs, int pauseMs,
                            std::int64_t finalHoldMs, float peak) {
    constexpr std::int64_t perMs = StepSynth::SamplesPerMs;
    const std::int64_t steps = frames.LastFrame();
    const auto stepSamples = static_cast<std::size_t>(pauseMs * perMs);
    std::vector<float> track(
        static_cast<std::size_t>((startHoldMs + steps * pauseMs + finalHoldMs) * perMs), 0.0f);
    StepSynth synth(peak);
    for (std::int64_t step = 1; step <= steps; ++step) {
        const std::vector<float> sound = synth.Render(frames.Frame(step), stepSamples);
        // With a start hold of 500 ms and a pause of 20 ms, step 3 begins at 540 ms, which is
        // sample 25,920.
        const auto at = static_cast<std::size_t>((startHoldMs + (step - 1) * pauseMs) * perMs);
        std::copy(sound.begin(), sound.end(), track.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return track;
}

RunSoundStream::RunSoundStream(const FrameTones& frames, std::int64_t startHoldMs, int pauseMs,
                               std::int64_t finalHoldMs, float peak)
    : m_frames(&frames), m_synth(peak),
      m_stepSamples(static_cast<std::size_t>(pauseMs * StepSynth::SamplesPerMs)),
      m_finalSamples(static_cast<std::size_t>(finalHoldMs * StepSynth::SamplesPerMs)),
      m_ready(static_cast<std::size_t>(startHoldMs * StepSynth::SamplesPerMs), 0.0f) {}

std::vector<float> RunSoundStream::Next(std::size_t samples) {
    // The count runs to LastFrame() + 1: the extra turn appends the final hold once, and from then
    // on whatever the queue cannot fill stays zero.
    while (m_ready.size() < samples && m_rendered <= m_frames->LastFrame()) {
        ++m_rendered;
        // Each frame in turn, the synthesizer carrying its voices on as RunSound's does; after
        // the last, the final hold's silence.
        const std::vector<float> sound =
            m_rendered <= m_frames->LastFrame()
                ? m_synth.Render(m_frames->Frame(m_rendered), m_stepSamples)
                : std::vector<float>(m_finalSamples, 0.0f);
        m_ready.insert(m_ready.end(), sound.begin(), sound.end());
    }
    std::vector<float> out(samples, 0.0f);
    const std::size_t given = std::min(samples, m_ready.size());
    std::copy_n(m_ready.begin(), given, out.begin());
    m_ready.erase(m_ready.begin(), m_ready.begin() + static_cast<std::ptrdiff_t>(given));
    return out;
}
