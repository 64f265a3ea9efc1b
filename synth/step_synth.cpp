#include "step_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>

namespace {

constexpr double LowestPitch = 120.0;
constexpr double PitchSpan = 1200.0;
constexpr int HighestValue = 299;
// Pitches closer than this sound as one: two neighbouring values are at most 8 Hz apart.
constexpr double UnisonHz = 10.0;

// One sample's turn of the phase at each value's pitch.
const std::array<std::complex<double>, HighestValue + 1>& Turns() {
    static const auto turns = [] {
        std::array<std::complex<double>, HighestValue + 1> t;
        for (int v = 0; v <= HighestValue; ++v)
            t[static_cast<std::size_t>(v)] = std::polar(
                1.0, 2.0 * std::numbers::pi * StepSynth::Frequency(v) / StepSynth::SampleRate);
        return t;
    }();
    return turns;
}

std::size_t Index(int value) {
    return static_cast<std::size_t>(std::clamp(value, 0, HighestValue));
}

// The step fades in and out, over half a slot but at least a millisecond, so that its edges
// rest at zero and a sparse step's fades stay as gentle as its tones.
void Envelope(std::vector<float>& envelope, std::size_t samples, std::size_t total, double slot) {
    const std::size_t fade = std::max<std::size_t>(
        1, std::min(samples / 4,
                    std::max(StepSynth::ShortestTone, static_cast<std::size_t>(slot / 2))));
    envelope.resize(total);
    for (std::size_t n = 0; n < total; ++n) {
        const std::size_t edge = std::min(n, total - 1 - n);
        envelope[n] =
            edge >= fade
                ? 1.0f
                : static_cast<float>(
                      0.5 - 0.5 * std::cos(std::numbers::pi * (static_cast<double>(edge) + 0.5) /
                                           static_cast<double>(fade)));
    }
}

// Two voices run through the whole step, one for each side of the comparisons, each with its
// phase carried on from sample to sample from `x` and `y`: a voice changes pitch but never
// jumps, so however many comparisons share the pause, the step sounds as two tones sweeping
// through the values compared. Their sum under the envelope goes into `mix`; the phases they
// end in are returned.
std::pair<std::complex<double>, std::complex<double>>
Voices(std::span<const TonePair> comparisons, const std::vector<float>& envelope, double slot,
       std::complex<double> x, std::complex<double> y, std::vector<std::complex<double>>& mix) {
    const auto& turns = Turns();
    const std::size_t count = comparisons.size();
    const std::size_t total = envelope.size();
    mix.assign(total, {});
    // Two voices a few hertz apart beat, and in opposite phase they cancel for as long as a
    // step; so values that close, or a value compared with itself, sound in unison: the
    // second voice takes the first one's pitch and draws level with its phase over half a
    // slot, or a millisecond at least, so that it never jumps.
    const auto lockLength = std::max(StepSynth::ShortestTone, static_cast<std::size_t>(slot / 2));
    std::complex<double> lockTurn(1.0, 0.0);
    std::size_t lockLeft = 0;
    bool unison = false;
    auto begin = [&](std::size_t i) {
        unison = std::abs(StepSynth::Frequency(comparisons[i].x) -
                          StepSynth::Frequency(comparisons[i].y)) < UnisonHz;
        if (unison) {
            lockTurn =
                std::polar(1.0, std::arg(x * std::conj(y)) / static_cast<double>(lockLength));
            lockLeft = lockLength;
        }
    };
    std::size_t at = 0;
    begin(0);
    for (std::size_t n = 0; n < total; ++n) {
        while (at + 1 < count && static_cast<double>(n) >= (static_cast<double>(at) + 1.5) * slot)
            begin(++at);
        x *= turns[Index(comparisons[at].x)];
        y *= turns[Index(unison ? comparisons[at].x : comparisons[at].y)];
        if (lockLeft > 0) {
            y *= lockTurn;
            --lockLeft;
        }
        mix[n] = static_cast<double>(envelope[n]) * (x + y);
    }
    return {x, y};
}

// The turn of phase that leaves the mix's mean at zero; none for a mix that sums to nothing.
std::complex<double> MeanCancelling(const std::vector<std::complex<double>>& mix) {
    std::complex<double> sum;
    for (const std::complex<double>& v : mix)
        sum += v;
    return std::abs(sum) > 0.0 ? std::conj(sum) / std::abs(sum) : std::complex<double>(1.0, 0.0);
}

} // namespace

double StepSynth::Frequency(int value) {
    const double v = std::clamp(value, 0, HighestValue) / static_cast<double>(HighestValue);
    return LowestPitch + PitchSpan * v * v;
}

std::vector<float> StepSynth::Render(std::span<const TonePair> comparisons, std::size_t samples,
                                     std::size_t tail) {
    const std::size_t total = samples + tail;
    std::vector<float> out(total, 0.0f);
    if (comparisons.empty() || samples < 2)
        return out;
    // Tone pair i holds the pitch over the slot around (i + 1) * samples / (count + 1); the
    // first from the step's start, the last to its end and on through the tail.
    const double slot = static_cast<double>(samples) / static_cast<double>(comparisons.size() + 1);
    Envelope(m_envelope, samples, total, slot);
    const auto [x, y] = Voices(comparisons, m_envelope, slot, m_x, m_y, m_mix);
    // The voices go on from where this step leaves them, so that steps in a row join into
    // unbroken tones whose level has no offset. From rest, the voices start in the phase that
    // leaves this step's own mean at zero.
    std::complex<double> turn(1.0, 0.0);
    if (!m_sounding) {
        turn = MeanCancelling(m_mix);
        m_sounding = true;
    }
    m_x = x * turn / std::abs(x);
    m_y = y * turn / std::abs(y);
    double peak = 0.0;
    for (std::size_t n = 0; n < total; ++n) {
        const double sample = (m_mix[n] * turn).imag();
        m_mix[n] = sample;
        peak = std::max(peak, std::abs(sample));
    }
    if (peak <= 0.0)
        return out;
    const double gain = m_peak / peak;
    for (std::size_t n = 0; n < total; ++n)
        out[n] = static_cast<float>(m_mix[n].real() * gain);
    return out;
}
