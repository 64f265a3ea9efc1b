#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The two values one event of a run sounds together, one on each voice: a comparison's two,
// a swap's two, or one value twice.
struct TonePair {
    std::int16_t x;
    std::int16_t y;

    friend bool operator==(const TonePair&, const TonePair&) = default;
};

// The sound of a step: every comparison it made sounds its two values together, the tones
// spread evenly over the step's pause so that a pass sounds as one sweep, however dense. Mono
// samples from -1 to 1 at 48 kHz, for the live output and the recorder alike.
class StepSynth {
public:
    static constexpr int SampleRate = 48000;
    static constexpr int SamplesPerMs = SampleRate / 1000;
    // The loudest sample of any step, unless asked for less: -3 dBFS.
    static constexpr float PeakLevel = 0.7071f;
    // The tail the window asks for: a step's tones hold on this long past its pause, faded out
    // under the next step's start when it comes, so that a step the window takes longer over
    // than its pause leaves no gap.
    static constexpr std::size_t LiveTail = 50 * SamplesPerMs;
    // A step never fades in or out faster than this, however dense, unless it is shorter.
    static constexpr std::size_t ShortestTone = SampleRate / 1000;

    // The pitch of a value, rising along a square law from 120 Hz at 0 to 1,320 Hz at 299.
    static double Frequency(int value);

    // A caller whose output adds to the samples' peak, such as a lossy coder, asks for less.
    explicit StepSynth(float peak = PeakLevel) : m_peak(peak) {}

    // The sound of one step lasting `samples`: two voices, one for each side of the
    // comparisons, sweep from one compared value's pitch to the next with their phases carried
    // on, within the step and from one step to the next, under an envelope that starts and
    // ends at zero. The gain follows the mix's peak, so that every step that compared anything
    // peaks at the level asked for; no comparison is silence, and leaves the voices where they
    // stood. A `tail` holds the last comparison's tones on past the step's end, for a live
    // output that may have to wait for the next step.
    std::vector<float> Render(std::span<const TonePair> tones, std::size_t samples,
                              std::size_t tail = 0);

private:
    float m_peak;
    std::vector<float> m_envelope;
    std::vector<std::complex<double>> m_mix;
    // Where the two voices' phases stand after the last step sounded.
    std::complex<double> m_x{1.0, 0.0};
    std::complex<double> m_y{1.0, 0.0};
    bool m_sounding = false;
};
