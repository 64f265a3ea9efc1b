// Figures of the real program in Xvfb, measured from outside: per-step overhead, full-run wall
// time against the ideal, the processor time a step costs the program, the window manager and
// the X server, start-up time, peak memory and idle processor use. Run by bench.sh.
//
// With SORTVIS_BIN_BEFORE set as well, the step figures are taken of both programs in turn, run
// by run, so that a change is compared under the same conditions.

#include "app.h"
#include "processor_time.h"
#include "read_file.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void CloseAndWait(App& app) {
    app.x.RequestClose(app.window);
    if (!app.process.Wait(60s))
        std::fprintf(stderr, "the program did not exit after a close request\n");
}

// The resident memory of a process now (VmRSS), in KiB.
double ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6);
    return 0;
}

// The shared libraries a process has mapped now, each counted once.
int MappedLibraries(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> files;
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            files.insert(line.substr(slash));
    }
    return static_cast<int>(files.size());
}

// The X server and the window manager that xrun.sh started beside this program: its other
// children.
pid_t Sibling(const std::string& name) {
    DIR* proc = opendir("/proc");
    if (!proc)
        return -1;
    pid_t found = -1;
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        const std::string text = ReadFile("/proc/" + std::to_string(pid) + "/stat");
        const auto open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == getppid() && text.substr(open + 1, close - open - 1) == name) {
            found = pid;
            break;
        }
    }
    closedir(proc);
    return found;
}

struct StepCpu {
    double programMs = 0, managerMs = 0, serverMs = 0; // per step
    int steps = 0;                                     // the steps measured
    bool tooltip = false;                              // seen over the plot
    bool ok = false;
};

// The processor time of the program, the window manager and the X server so far.
struct CpuSample {
    double program = 0, manager = 0, server = 0;
};

// A whole bubble-sort run at `pause` ms, watched as lightly as can be: the plot is not read,
// only the caption of "Random" every 20 ms to see the end. The processor time of the three
// processes over the run, divided by its 299 steps.
//
// With `hover`, the pointer then rests on the plot, as a user's does who reads its tooltip.
// The span measured starts once the tooltip shows (or 1.5 s after the pointer came, for a
// program without one), at the step that one reading of the plot finds.
StepCpu RunCosts(XSession& x, const std::string& binary, int pause, bool hover) {
    StepCpu result;
    const pid_t server = Sibling("Xvfb");
    const pid_t manager = Sibling("openbox");
    auto sample = [&](pid_t program) {
        return CpuSample{CpuMs(program), manager > 0 ? CpuMs(manager) : 0,
                         server > 0 ? CpuMs(server) : 0};
    };
    App app(x, binary);
    app.TakeFreshReferences();
    app.ClickCentre(RandomButton);
    const Perm start = app.WaitForPlot([](const Perm&) { return true; }, 10s).values;
    const std::vector<Perm> states = StepStates(Algorithm::Bubble, start);
    const int total = static_cast<int>(states.size()) - 1;
    Pause(300ms);
    CpuSample from = sample(app.process.pid());
    result.steps = total;
    app.ClickCentre(StartButton);
    // Well into the run, once "Start" has set 30: a click beside the thumb gives the slider the
    // focus, Home or End take it to the end wanted.
    Pause(500ms);
    if (pause != 30) {
        app.ClickAt(pause == 10 ? Slider.x + 3 : Slider.x + Slider.w - 3, Slider.y + Slider.h / 2);
        x.Key(pause == 10 ? XK_Home : XK_End);
    }
    // Its bottom right corner, so that the tooltip opens below the plot.
    const auto rested = Clock::now();
    bool started = !hover;
    if (hover)
        x.MoveTo(app.client.x + PlotArea.x + PlotArea.w - 3,
                 app.client.y + PlotArea.y + PlotArea.h - 3);
    // "Random" is given back at the end of the run.
    const auto deadline = Clock::now() + 120s;
    while (Clock::now() < deadline && !result.ok) {
        Pause(20ms);
        if (!started) {
            result.tooltip = x.FindPopup().has_value();
            if (result.tooltip || Clock::now() - rested >= 1500ms) {
                const PlotReading plot = app.Plot();
                const auto at = std::find(states.begin(), states.end(), plot.values);
                if (plot.kind == PlotReading::Complete && at != states.end()) {
                    from = sample(app.process.pid());
                    result.steps = total - static_cast<int>(at - states.begin());
                    started = true;
                }
            }
        }
        result.ok = app.ReadRandom().value_or(false);
    }
    const CpuSample to = sample(app.process.pid());
    result.ok = result.ok && started && result.steps > 0;
    const double steps = std::max(result.steps, 1);
    result.programMs = (to.program - from.program) / steps;
    result.managerMs = (to.manager - from.manager) / steps;
    result.serverMs = (to.server - from.server) / steps;
    CloseAndWait(app);
    return result;
}

struct BubbleRun {
    double wallMs = 0; // from the first sighting of step `From` to "Random" given back
    int pauses = 0;    // pauses in that span
    std::vector<double> overheadMs;
    long peakKb = 0;
    bool ok = false;
};

// Steps before `From` may still run at the 30 ms that "Start" sets.
constexpr int From = 5;

// With `light`, the plot is read only until step `From`; after that only the small caption of
// "Random" is polled, so that the reading loads the X server as little as it can.
BubbleRun RunBubble(XSession& x, const std::string& binary, int pause, bool light) {
    BubbleRun result;
    App app(x, binary);
    app.TakeFreshReferences();
    app.ClickCentre(RandomButton);
    const Perm start = app.WaitForPlot([](const Perm&) { return true; }, 10s).values;
    const std::vector<Perm> states = StepStates(Algorithm::Bubble, start);
    Pause(100ms);
    app.ClickCentre(StartButton);
    int step = 0;
    bool set = false;
    std::vector<SeenFrame> frames;
    const auto deadline = Clock::now() + 120s;
    Clock::time_point from{};
    while (Clock::now() < deadline) {
        if (light && from != Clock::time_point{}) {
            Pause(1ms);
            if (app.ReadRandom().value_or(false)) {
                result.wallMs = Ms(Clock::now() - from);
                result.pauses = static_cast<int>(states.size()) - From;
                result.ok = true;
                break;
            }
            continue;
        }
        const PlotReading plot = app.Plot();
        const auto now = Clock::now();
        if (plot.kind == PlotReading::Complete) {
            const auto match = std::find(states.begin() + step, states.end(), plot.values);
            if (match != states.end() && match - states.begin() > step) {
                step = static_cast<int>(match - states.begin());
                frames.push_back({now, step});
                if (step >= From && from == Clock::time_point{})
                    from = now;
            }
        }
        // After the first step, when "Start" has set 30: a click beside the thumb gives the
        // slider the focus, Home or End take it to the end wanted.
        if (!set && step >= 1 && pause != 30) {
            set = true;
            if (pause == 10) {
                app.ClickAt(Slider.x + 3, Slider.y + Slider.h / 2);
                x.Key(XK_Home);
            } else {
                app.ClickAt(Slider.x + Slider.w - 3, Slider.y + Slider.h / 2);
                x.Key(XK_End);
            }
        }
        if (from != Clock::time_point{} && step >= 200) {
            // The end: poll the caption of "Random" alone, it is a small picture.
            if (app.ReadRandom().value_or(false)) {
                result.wallMs = Ms(now - from);
                result.pauses = static_cast<int>(states.size()) - From;
                result.ok = true;
                break;
            }
        }
    }
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const int a = frames[i - 1].step;
        if (frames[i].step != a + 1 || a < From || a < 1)
            continue;
        if (states[static_cast<std::size_t>(a)] == states[static_cast<std::size_t>(a - 1)])
            continue;
        result.overheadMs.push_back(Ms(frames[i].t - frames[i - 1].t) - pause);
    }
    CloseAndWait(app);
    result.peakKb = app.process.Usage().ru_maxrss;
    return result;
}

double SleepOvershootMs(int pause) {
    std::vector<double> over;
    for (int i = 0; i < 40; ++i) {
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        over.push_back(Ms(Clock::now() - t0) - pause);
    }
    return Median(over);
}

} // namespace

int main() {
    XSession x;
    std::printf("The program in Xvfb (%s window manager), measured from outside\n",
                x.HasWindowManager() ? "with a" : "without a");

    // The program under test, and before it those to compare with, if any: "PATH" or
    // "LABEL=PATH", separated by spaces.
    std::vector<std::pair<std::string, std::string>> programs;
    if (const char* before = std::getenv("SORTVIS_BIN_BEFORE")) {
        std::istringstream words(before);
        for (std::string word; words >> word;) {
            const auto eq = word.find('=');
            if (eq == std::string::npos)
                programs.emplace_back("before", word);
            else
                programs.emplace_back(word.substr(0, eq), word.substr(eq + 1));
        }
    }
    programs.emplace_back(programs.empty() ? "" : "after", ProgramPath());
    auto label = [](const std::string& which) { return which.empty() ? which : which + ": "; };

    // Start-up, the programs in turn: the first frame, then, after a second's rest, the
    // resident memory and the shared libraries mapped.
    long peakKb = 0;
    {
        constexpr int Starts = 5;
        std::vector<std::vector<double>> startup(programs.size()), residentMiB(programs.size());
        std::vector<std::vector<double>> libraries(programs.size());
        for (int round = 0; round < Starts; ++round)
            for (std::size_t i = 0; i < programs.size(); ++i) {
                App app(x, programs[i].second);
                startup[i].push_back(app.startupMs);
                Pause(1s);
                residentMiB[i].push_back(ResidentKb(app.process.pid()) / 1024.0);
                libraries[i].push_back(MappedLibraries(app.process.pid()));
                CloseAndWait(app);
                if (i + 1 == programs.size())
                    peakKb = std::max(peakKb, app.process.Usage().ru_maxrss);
            }
        for (std::size_t i = 0; i < programs.size(); ++i)
            std::printf("%sstart of the process to the first frame: median %.0f ms, max %.0f ms "
                        "(%d starts); resident memory idle after start: median %.1f MiB; shared "
                        "libraries mapped: %.0f\n",
                        label(programs[i].first).c_str(), Median(startup[i]),
                        Percentile(startup[i], 100), Starts, Median(residentMiB[i]),
                        Median(libraries[i]));
    }

    for (const int pause : {10, 30, 50}) {
        for (const auto& [which, binary] : programs) {
            const BubbleRun run = RunBubble(x, binary, pause, true);
            if (!run.ok) {
                std::printf("%sbubble sort at %d ms: the run was not followed to its end\n",
                            label(which).c_str(), pause);
                continue;
            }
            const double ideal = static_cast<double>(run.pauses) * pause;
            const double sleepOver = SleepOvershootMs(pause);
            std::printf("%sbubble sort at %2d ms: %.0f ms for the last %d steps, ideal %.0f ms, "
                        "ratio %.4f, %.2f ms per step over the pause; bare sleep overshoot "
                        "%.3f ms, ratio floor %.4f\n",
                        label(which).c_str(), pause, run.wallMs, run.pauses, ideal,
                        run.wallMs / ideal, (run.wallMs - ideal) / run.pauses, sleepOver,
                        (pause + sleepOver) / pause);
            peakKb = std::max(peakKb, run.peakKb);
        }
    }
    // Rounds taken in turn and pooled, since one run's figures move with whatever else the
    // machine does.
    constexpr int Rounds = 3;
    for (const int pause : {10, 30}) {
        std::vector<std::vector<double>> overheads(programs.size());
        for (int round = 0; round < Rounds; ++round)
            for (std::size_t i = 0; i < programs.size(); ++i) {
                const BubbleRun run = RunBubble(x, programs[i].second, pause, false);
                overheads[i].insert(overheads[i].end(), run.overheadMs.begin(),
                                    run.overheadMs.end());
                peakKb = std::max(peakKb, run.peakKb);
            }
        for (std::size_t i = 0; i < programs.size(); ++i)
            std::printf("%sstep period on the screen minus the pause, at %d ms, every frame read "
                        "back: median %.2f ms, 99th percentile %.2f ms (%zu steps of %d runs)\n",
                        label(programs[i].first).c_str(), pause, Median(overheads[i]),
                        Percentile(overheads[i], 99), overheads[i].size(), Rounds);
    }
    for (const auto& [pause, hover] : {std::pair{10, false}, {30, false}, {10, true}}) {
        std::vector<StepCpu> totals(programs.size());
        for (int round = 0; round < Rounds; ++round)
            for (std::size_t i = 0; i < programs.size(); ++i) {
                const StepCpu cpu = RunCosts(x, programs[i].second, pause, hover);
                StepCpu& total = totals[i];
                if (!cpu.ok)
                    continue;
                // Weighted by steps: the pooled time over the pooled steps.
                total.programMs += cpu.programMs * cpu.steps;
                total.managerMs += cpu.managerMs * cpu.steps;
                total.serverMs += cpu.serverMs * cpu.steps;
                total.steps += cpu.steps;
                total.tooltip = total.tooltip || cpu.tooltip;
                total.ok = true;
            }
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const StepCpu& cpu = totals[i];
            const std::string what = hover
                                         ? std::string(" with the pointer on the plot (tooltip ") +
                                               (cpu.tooltip ? "shown" : "not shown") + ")"
                                         : std::string();
            const std::string which = label(programs[i].first);
            if (!cpu.ok) {
                std::printf("%sprocessor time per step at %d ms%s: no run was followed to its "
                            "end\n",
                            which.c_str(), pause, what.c_str());
                continue;
            }
            const double steps = cpu.steps;
            std::printf("%sprocessor time per step at %d ms%s: program %.3f ms, window manager "
                        "%.3f ms, X server %.3f ms, manager and server %.3f ms (%d steps)\n",
                        which.c_str(), pause, what.c_str(), cpu.programMs / steps,
                        cpu.managerMs / steps, cpu.serverMs / steps,
                        (cpu.managerMs + cpu.serverMs) / steps, cpu.steps);
        }
    }
    std::printf("peak resident memory of a whole run: %.1f MiB\n",
                static_cast<double>(peakKb) / 1024);

    {
        App app(x, ProgramPath());
        app.ClickCentre(RandomButton);
        app.WaitForPlot([](const Perm&) { return true; }, 10s);
        Pause(1s);
        const double before = CpuMs(app.process.pid());
        const auto t0 = Clock::now();
        Pause(10s);
        const double used = CpuMs(app.process.pid()) - before;
        std::printf("processor time while idle for 10 s: %.0f ms (%.2f %%)\n", used,
                    100.0 * used / Ms(Clock::now() - t0));
        CloseAndWait(app);
    }
    return 0;
}
