#pragma once

// The three figures a listener's ear and a meter read from a sound at 48 kHz: its DC offset
// (the mean sample, as ffmpeg's astats gives it), the share of its energy inside a band of
// frequencies (from its spectrum), and its loudness in LUFS (ITU-R BS.1770: K-weighting, and
// for a whole run the gated mean of 400 ms blocks, as ffmpeg's ebur128 gives it).

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

namespace sound_figures {

inline constexpr double Rate = 48000.0;

inline double DcOffset(std::span<const float> samples) {
    if (samples.empty())
        return 0.0;
    double sum = 0.0;
    for (float s : samples)
        sum += s;
    return sum / static_cast<double>(samples.size());
}

// An in-place radix-2 transform of a power-of-two length.
inline void Transform(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> turn(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = a[start + k];
                const std::complex<double> v = a[start + k + length / 2] * w;
                a[start + k] = u + v;
                a[start + k + length / 2] = u - v;
                w *= turn;
            }
        }
    }
}

// The share of the energy between `low` and `high` Hz, DC included in the whole; 0 for silence.
// Padded with silence to at least a second, so that even a short step's bins are a few Hz apart.
inline double BandShare(std::span<const float> samples, double low, double high) {
    std::size_t n = 1;
    while (n < samples.size() || n < static_cast<std::size_t>(Rate))
        n <<= 1;
    std::vector<std::complex<double>> spectrum(n);
    for (std::size_t i = 0; i < samples.size(); ++i)
        spectrum[i] = samples[i];
    Transform(spectrum);
    double inside = 0.0;
    double all = 0.0;
    for (std::size_t k = 0; k <= n / 2; ++k) {
        // Each bin but DC and the highest stands for its mirror too.
        const double weight = (k == 0 || k == n / 2) ? 1.0 : 2.0;
        const double energy = weight * std::norm(spectrum[k]);
        const double frequency = static_cast<double>(k) * Rate / static_cast<double>(n);
        all += energy;
        if (frequency >= low && frequency <= high)
            inside += energy;
    }
    return all > 0.0 ? inside / all : 0.0;
}

// The samples through the K-weighting's two filters, their coefficients for 48 kHz.
inline std::vector<double> KWeighted(std::span<const float> samples) {
    struct Biquad {
        double b0, b1, b2, a1, a2;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double operator()(double x) {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                 0.73248077421585};
    Biquad highPass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
    std::vector<double> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = highPass(shelf(samples[i]));
    return out;
}

inline double Lufs(double meanSquare) {
    return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-20));
}

// The loudness of a short sound as a whole, ungated: a single step.
inline double StepLoudness(std::span<const float> samples) {
    const std::vector<double> k = KWeighted(samples);
    double sum = 0.0;
    for (double s : k)
        sum += s * s;
    return Lufs(k.empty() ? 0.0 : sum / static_cast<double>(k.size()));
}

// The integrated loudness of a run: 400 ms blocks every 100 ms, gated at -70 LUFS and then at
// 10 LU below the mean of the blocks left, so that silent holds and pauses do not count.
inline double IntegratedLoudness(std::span<const float> samples) {
    const std::vector<double> k = KWeighted(samples);
    const auto block = static_cast<std::size_t>(0.4 * Rate);
    const auto hop = static_cast<std::size_t>(0.1 * Rate);
    std::vector<double> blocks;
    for (std::size_t start = 0; start + block <= k.size(); start += hop) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + block; ++i)
            sum += k[i] * k[i];
        blocks.push_back(sum / static_cast<double>(block));
    }
    auto gatedMean = [&](double gate) {
        double sum = 0.0;
        std::size_t count = 0;
        for (double b : blocks)
            if (Lufs(b) > gate) {
                sum += b;
                ++count;
            }
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    const double relative = Lufs(gatedMean(-70.0)) - 10.0;
    return Lufs(gatedMean(std::max(relative, -70.0)));
}

} // namespace sound_figures
