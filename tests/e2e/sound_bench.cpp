// Figures of the window's sound, through a PulseAudio server of its own (see sound_server.h):
// the delay from a frame's appearing on the screen (the X server's DAMAGE event for the plot)
// to the moment the null sink's clock plays its first loud sample, over steps taken one at a
// time with "Step forward"; the program's processor time per step of a run at 10 ms with sound
// and without; the gaps in the sound of whole runs; and what the program and the server spend
// with sound on and nothing to play. GAPS_DEBUG=1 prints where each gap lies.

#include "app.h"
#include "damage_watch.h"
#include "processor_time.h"
#include "sound_server.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The silences in a run's sound: the spans of 0.5 ms blocks none of whose samples is louder
// than 1 % of full scale, from the first loud sample to the last.
struct Gaps {
    int longerThan2Ms = 0;
    double longestMs = 0;
    double silentShare = 0;
    double seconds = 0;
};

Gaps GapsOf(const std::vector<float>& samples) {
    constexpr std::size_t block = Rate / 2000;
    constexpr float level = 0.01f;
    std::size_t first = 0;
    while (first < samples.size() && std::abs(samples[first]) < 0.05f)
        ++first;
    std::size_t last = samples.size();
    while (last > first && std::abs(samples[last - 1]) < 0.05f)
        --last;
    Gaps gaps;
    std::size_t silentBlocks = 0;
    std::size_t blocks = 0;
    std::size_t run = 0;
    std::size_t at = first;
    auto endRun = [&] {
        const double ms = static_cast<double>(run) * 0.5;
        if (ms > 2.0) {
            ++gaps.longerThan2Ms;
            if (std::getenv("GAPS_DEBUG"))
                std::printf("  gap %.1f ms at %.1f ms\n", ms,
                            static_cast<double>(at - first) / 48.0);
        }
        gaps.longestMs = std::max(gaps.longestMs, ms);
        run = 0;
    };
    for (; at + block <= last; at += block, ++blocks) {
        bool silent = true;
        for (std::size_t i = at; i < at + block && silent; ++i)
            silent = std::abs(samples[i]) < level;
        if (silent) {
            ++run;
            ++silentBlocks;
        } else {
            endRun();
        }
    }
    endRun();
    gaps.silentShare = blocks ? static_cast<double>(silentBlocks) / static_cast<double>(blocks) : 0;
    gaps.seconds = static_cast<double>(last - first) / Rate;
    return gaps;
}

void Close(App& app) {
    app.x.RequestClose(app.window);
    app.process.Wait(20s);
}

} // namespace

int main() {
    SoundServer sound;
    XSession x;

    // Delay: paused at the slowest pace, one step forward at a time.
    std::vector<double> delays, fromCame, bracket, seenAfter;
    int unseen = 0;
    {
        App app(x, ProgramPath(), {"--sound", "--start", "--algorithm", "bubble", "--speed", "50"},
                sound.Env());
        app.WaitForPlot([](const Perm& p) { return !IsDiagonal(p); }, 20s);
        Pause(300ms);
        x.Key(XK_space);
        Pause(500ms);
        DamageWatch damage(app.window);
        for (int i = 0; i < 60; ++i) {
            const PlotReading before = app.Plot();
            const auto asked = Clock::now();
            x.Key(XK_period);
            app.WaitForPlot([&](const Perm& p) { return p != before.values; }, 5s);
            const auto seen = Clock::now();
            Pause(400ms);
            if (!sound.Reach(asked + 400ms))
                break;
            const auto shown = damage.FirstAfter(asked, PlotArea);
            const auto onset = sound.Onset(asked - 100ms, asked + 400ms, 0.05);
            if (shown && onset) {
                delays.push_back(Ms(*onset - shown->stamped));
                fromCame.push_back(Ms(*onset - shown->came));
                bracket.push_back(Ms(shown->came - shown->stamped));
                seenAfter.push_back(Ms(seen - shown->came));
            } else {
                ++unseen;
            }
        }
        std::printf("sink latency (the null sink renders this far ahead; the clock corrects "
                    "it): %.2f ms\n",
                    sound.SinkLatencyMs());
        // What the server itself says of the stream's latency: its buffer and the sink's.
        const std::string command = "env PULSE_SERVER=" + sound.Address() +
                                    " pactl list sink-inputs | grep -E 'Latency|application.name'";
        if (FILE* pactl = popen(command.c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, pactl))
                std::printf("server: %s", line);
            pclose(pactl);
        }
        Close(app);
    }
    std::sort(delays.begin(), delays.end());
    const auto figures = [](const char* what, const std::vector<double>& values) {
        if (!values.empty())
            std::printf(
                "%s: median %.1f ms, 95th percentile %.1f ms, least %.1f ms, most %.1f ms\n", what,
                Median(values), Percentile(values, 95),
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
    };
    std::printf("%zu steps forward, %d not measured\n", delays.size(), unseen);
    // The frame appeared between the server's stamp and the event's coming: the first figure
    // is the longest the delay can be, the second the shortest.
    figures("frame on the screen (the X server's stamp) to its sound", delays);
    figures("frame on the screen (its DAMAGE event here) to its sound", fromCame);
    figures("the DAMAGE event came after its stamp", bracket);
    figures("the screen capture saw the frame after its DAMAGE event", seenAfter);

    // Gaps: a whole bubble run at the fastest and the slowest pace, heard on the monitor.
    for (const char* speed : {"10", "50"}) {
        App app(x, ProgramPath(), {"--sound", "--start", "--algorithm", "bubble", "--speed", speed},
                sound.Env());
        const auto from = Clock::now();
        app.WaitForPlot([](const Perm& p) { return !IsDiagonal(p); }, 20s);
        app.WaitForPlot(IsDiagonal, 60s);
        Pause(300ms);
        const auto to = Clock::now();
        sound.Reach(to);
        const Gaps gaps = GapsOf(sound.Between(from, to));
        std::printf("gaps in the sound of a BubbleSort run at %s ms (%.1f s): %d longer than "
                    "2 ms, the longest %.1f ms, %.1f %% of the run silent\n",
                    speed, gaps.seconds, gaps.longerThan2Ms, gaps.longestMs,
                    100.0 * gaps.silentShare);
        Close(app);
    }

    // Idle: sound on, nothing to play, with no run and paused in one; against sound off. The
    // program's processor time and the server's over 5 s, as shares of one core.
    for (const auto& [what, args, pause] :
         {std::tuple{"sound off, no run", std::vector<std::string>{}, false},
          std::tuple{"sound on, no run", std::vector<std::string>{"--sound"}, false},
          std::tuple{"sound on, paused",
                     std::vector<std::string>{"--sound", "--start", "--speed", "50"}, true}}) {
        App app(x, ProgramPath(), args, sound.Env());
        Pause(1000ms);
        if (pause) {
            x.Key(XK_space);
            Pause(1000ms);
        }
        const double program = CpuMs(app.process.pid());
        const double server = CpuMs(sound.ServerPid());
        Pause(5000ms);
        std::printf("idle, %s: the program %.1f %% of a core, the server %.1f %%\n", what,
                    (CpuMs(app.process.pid()) - program) / 50.0,
                    (CpuMs(sound.ServerPid()) - server) / 50.0);
        Close(app);
    }

    // Processor time: a whole bubble run at 10 ms, three of each in turn, the medians.
    std::vector<double> with, without;
    for (int round = 0; round < 3; ++round)
        for (bool on : {false, true}) {
            std::vector<std::string> args{"--start", "--algorithm", "bubble", "--speed", "10"};
            if (on)
                args.push_back("--sound");
            App app(x, ProgramPath(), args, sound.Env());
            const double startCpu = CpuMs(app.process.pid());
            app.WaitForPlot([](const Perm& p) { return !IsDiagonal(p); }, 20s);
            app.WaitForPlot(IsDiagonal, 60s);
            Pause(200ms);
            (on ? with : without).push_back((CpuMs(app.process.pid()) - startCpu) / 299.0);
            Close(app);
        }
    std::sort(with.begin(), with.end());
    std::sort(without.begin(), without.end());
    std::printf("processor time per step, BubbleSort at 10 ms (median of 3): %.3f ms without "
                "sound, %.3f ms with it; the sound's share %.3f ms, %.1f %% of one core\n",
                without[1], with[1], with[1] - without[1], (with[1] - without[1]) / 10.0 * 100.0);
    return 0;
}
