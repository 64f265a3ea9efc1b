#include "step_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double LowestPitch = 120.0;
constexpr double PitchSpan = 1200.0;
constexpr double HighestValue = 299.0;

// Adds a sine of `frequency` under `envelope` to mix[start ...], by the two-term recurrence
// sin(n + 1) = 2 cos(w) sin(n) - sin(n - 1), which costs one product per sample.
void AddTone(std::vector<double>& mix, std::size_t start, std::span<const float> envelope,
             double frequency) {
    const double w = 2.0 * std::numbers::pi * frequency / StepSynth::SampleRate;
    const double k = 2.0 * std::cos(w);
    double previous = -std::sin(w);
    double current = 0.0;
    for (std::size_t n = 0; n < envelope.size(); ++n) {
        mix[start + n] += envelope[n] * current;
        const double next = k * current - previous;
        previous = current;
        current = next;
    }
}

} // namespace

double StepSynth::Frequency(int value) {
    const double v = std::clamp(value, 0, static_cast<int>(HighestValue)) / HighestValue;
    return LowestPitch + PitchSpan * v * v;
}

std::vector<float> StepSynth::Render(std::span<const Comparison> comparisons, std::size_t samples) {
    std::vector<float> out(samples, 0.0f);
    const std::size_t count = comparisons.size();
    if (count == 0 || samples < 2)
        return out;
    // Neighbouring tones overlap by half, so that their envelopes add up to an even level: tone
    // i covers [i, i + 2) slots of samples / (count + 1). In a step too dense for that, every
    // tone keeps the shortest length and their starts spread over what is left.
    const std::size_t length = std::clamp<std::size_t>(2 * samples / (count + 1),
                                                       std::min(ShortestTone, samples), samples);
    m_envelope.resize(length);
    for (std::size_t n = 0; n < length; ++n) {
        const double phase =
            2.0 * std::numbers::pi * (static_cast<double>(n) + 0.5) / static_cast<double>(length);
        m_envelope[n] = static_cast<float>(0.5 - 0.5 * std::cos(phase));
    }
    m_mix.assign(samples, 0.0);
    const double spread =
        count > 1 ? static_cast<double>(samples - length) / static_cast<double>(count - 1) : 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto start = static_cast<std::size_t>(std::lround(spread * static_cast<double>(i)));
        AddTone(m_mix, start, m_envelope, Frequency(comparisons[i].x));
        AddTone(m_mix, start, m_envelope, Frequency(comparisons[i].y));
    }
    double peak = 0.0;
    for (double sample : m_mix)
        peak = std::max(peak, std::abs(sample));
    if (peak <= 0.0)
        return out;
    const double gain = m_peak / peak;
    for (std::size_t n = 0; n < samples; ++n)
        out[n] = static_cast<float>(m_mix[n] * gain);
    return out;
}
