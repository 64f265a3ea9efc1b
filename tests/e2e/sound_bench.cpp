// Figures of the window's sound, through a PulseAudio server of its own (see sound_server.h):
// the delay from a frame's appearing on the screen (the X server's DAMAGE event for the plot)
// to the moment the null sink's clock plays its first loud sample, over steps taken one at a
// time with "Step forward", and the program's processor time per step of a run at 10 ms with
// sound and without.

#include "app.h"
#include "damage_watch.h"
#include "sound_server.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

double CpuMs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(in), {}};
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 0; i < 13 && fields >> field; ++i)
        if (i >= 11)
            ticks += std::stol(field);
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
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
