// The synthesizer's processor time per step at the fastest pause, 10 ms: every step of each
// sort of 300 random values, rendered as the window renders it when sound is on, with the tail
// that holds its tones on until the next step.

#include "frame_tones.h"
#include "sort_table.h"
#include "step_synth.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

int main() {
    constexpr int pauseMs = 10;
    std::printf("%-14s %6s %12s %12s %12s %10s\n", "algorithm", "steps", "median us", "99% us",
                "max us", "of 10 ms");
    for (const SortEntry& sort : SortTable()) {
        const char* name = sort.item;
        std::vector<std::int32_t> values(300);
        std::iota(values.begin(), values.end(), 0);
        std::mt19937 generator(7);
        std::shuffle(values.begin(), values.end(), generator);
        RunLog run;
        run.Start(values);
        SortMeter meter;
        meter.Watch(values);
        meter.Observe(&run);
        sort.sort(values, meter);
        const FrameTones log(run, StepBy::Steps);
        StepSynth synth;
        std::vector<double> us;
        // Three rounds of every step; the first warms the caches.
        for (int round = 0; round < 3; ++round)
            for (std::int64_t step = 1; step <= log.LastFrame(); ++step) {
                const std::vector<TonePair> tones = log.Frame(step);
                const auto start = std::chrono::steady_clock::now();
                const std::vector<float> sound =
                    synth.Render(tones, pauseMs * StepSynth::SamplesPerMs, StepSynth::LiveTail);
                const auto end = std::chrono::steady_clock::now();
                if (round > 0)
                    us.push_back(std::chrono::duration<double, std::micro>(end - start).count() +
                                 0 * sound[0]);
            }
        std::sort(us.begin(), us.end());
        const double median = us[us.size() / 2];
        std::printf("%-14s %6lld %12.1f %12.1f %12.1f %9.2f%%\n", name,
                    static_cast<long long>(log.LastFrame()), median, us[us.size() * 99 / 100],
                    us.back(), median / (pauseMs * 10.0));
    }
    return 0;
}
