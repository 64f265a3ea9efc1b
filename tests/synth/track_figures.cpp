// Reads mono 32-bit float samples at 48 kHz on its input, as `ffmpeg -f f32le -ac 1 -ar 48000 -`
// writes them, and prints their DC offset, the share of their energy in 100 to 2,000 Hz and
// their integrated loudness, so that a recording can be read with the tests' own figures.

#include "sound_figures.h"

#include <cstdio>
#include <vector>

int main() {
    std::vector<float> samples;
    float buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, sizeof(float), 4096, stdin)) > 0)
        samples.insert(samples.end(), buffer, buffer + got);
    if (samples.empty()) {
        std::fprintf(stderr, "track_figures: no samples on the input\n");
        return 1;
    }
    std::printf("samples %zu dc %.4f band %.3f lufs %.1f\n", samples.size(),
                sound_figures::DcOffset(samples), sound_figures::BandShare(samples, 100, 2000),
                sound_figures::IntegratedLoudness(samples));
    return 0;
}
