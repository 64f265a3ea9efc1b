#include "app.h"

#include "sort_meter.h"
#include "sorts.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <span>
#include <sstream>
#include <stdexcept>

using namespace std::chrono_literals;

const char* Name(Algorithm algorithm) {
    switch (algorithm) {
    case Algorithm::Bubble:
        return "BubbleSort";
    case Algorithm::Shaker:
        return "ShakerSort";
    case Algorithm::Selection:
        return "SelectionSort";
    case Algorithm::Quick:
        return "QuickSort";
    }
    return "?";
}

std::vector<Perm> StepStates(Algorithm algorithm, const Perm& start) {
    Perm a = start;
    std::vector<Perm> states{a};
    SortMeter meter([&](const SortCounts&) { states.push_back(a); });
    std::span<std::int32_t> all(a);
    switch (algorithm) {
    case Algorithm::Bubble:
        BubbleSort(all, meter);
        break;
    case Algorithm::Shaker:
        ShakerSort(all, meter);
        break;
    case Algorithm::Selection:
        SelectionSort(all, meter);
        break;
    case Algorithm::Quick:
        QuickSort(all, 0, static_cast<int>(a.size()) - 1, meter);
        break;
    }
    return states;
}

PlotReading ReadPlot(const Image& plot, std::uint32_t background) {
    PlotReading reading;
    std::vector<int> perColumn(N, 0), perRow(N, 0);
    Perm values(N, -1);
    for (int y = 0; y < plot.h; ++y) {
        for (int x = 0; x < plot.w; ++x) {
            const std::uint32_t p = plot.at(x, y);
            if (p == Black) {
                ++reading.dots;
                ++perColumn[static_cast<std::size_t>(x)];
                ++perRow[static_cast<std::size_t>(y)];
                values[static_cast<std::size_t>(x)] = y;
            } else if (p != background) {
                std::ostringstream why;
                why << "colour " << std::hex << p << " at (" << std::dec << x << "," << y << ")";
                reading.why = why.str();
                return reading;
            }
        }
    }
    if (reading.dots == 0) {
        reading.kind = PlotReading::Empty;
        return reading;
    }
    for (int i = 0; i < N; ++i) {
        if (perColumn[static_cast<std::size_t>(i)] != 1 ||
            perRow[static_cast<std::size_t>(i)] != 1) {
            std::ostringstream why;
            why << reading.dots << " dots; column " << i << " has "
                << perColumn[static_cast<std::size_t>(i)] << ", row " << i << " has "
                << perRow[static_cast<std::size_t>(i)];
            reading.why = why.str();
            return reading;
        }
    }
    reading.kind = PlotReading::Complete;
    reading.values = std::move(values);
    return reading;
}

bool IsDiagonal(const Perm& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] != static_cast<std::int32_t>(i))
            return false;
    return values.size() == N;
}

bool InStateTable(Controls c) {
    return c == FreshOrDone || c == Ready || c == Running;
}

std::string ToString(Controls c) {
    auto onOff = [](bool on) { return on ? "on" : "off"; };
    return std::string("Random ") + onOff(c.random) + ", Start " + onOff(c.start) + ", selector " +
           onOff(c.selector);
}

std::string ProgramPath() {
    const char* path = std::getenv("SORTVIS_BIN");
    if (!path || !*path)
        throw std::runtime_error("set SORTVIS_BIN to the program under test");
    return path;
}

App::App(XSession& session, const std::string& binary, const std::vector<std::string>& args)
    : x(session) {
    process = Process::Start(binary, {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}, {}, {}, args);
    // Generous: a sanitized build on a loaded machine starts slowly.
    const auto deadline = Clock::now() + 30s;
    for (;;) {
        if (Clock::now() > deadline || !process.Running())
            throw std::runtime_error("the window did not come up");
        if (auto found = x.FindWindow(process.pid())) {
            window = *found;
            client = x.ClientRect(window);
            if (client.w > 0) {
                const Image shot = x.Capture(client);
                const std::uint32_t corner = shot.at(5, 5);
                const Image random = shot.crop(RandomCaption);
                // The caption is drawn: it is not all one colour.
                const auto text = std::count_if(random.px.begin(), random.px.end(),
                                                [&](std::uint32_t p) { return p != corner; });
                // A column of the plot holds one dot at most: of two pixels one at least is
                // the background, also when a run already draws.
                const bool plotPainted = corner == shot.at(PlotArea.x + 150, PlotArea.y + 150) ||
                                         corner == shot.at(PlotArea.x + 150, PlotArea.y + 151);
                if (corner != Black && plotPainted && text > 20) {
                    face = corner;
                    startupMs =
                        std::chrono::duration<double, std::milli>(Clock::now() - process.started())
                            .count();
                    break;
                }
            }
        }
        Pause(1ms);
    }
    m_random.region = RandomCaption;
    m_start.region = StartCaption;
    m_selector.region = SelectorArrow;
}

void App::TakeFreshReferences() {
    m_random.on = x.Capture(Screen(m_random.region));
    m_start.off = x.Capture(Screen(m_start.region));
    m_selector.on = x.Capture(Screen(m_selector.region));
}

void App::TakeReadyReference() {
    m_start.on = x.Capture(Screen(m_start.region));
}

void App::TakeRunningReferences() {
    m_random.off = x.Capture(Screen(m_random.region));
    m_selector.off = x.Capture(Screen(m_selector.region));
    m_haveRunning = true;
}

std::optional<bool> App::Classify(const Ref& ref, const Image& image) const {
    if (!ref.on.px.empty() && image == ref.on)
        return true;
    if (!ref.off.px.empty() && image == ref.off)
        return false;
    return std::nullopt;
}

bool App::ReadControls(Controls& out) {
    const auto random = Classify(m_random, x.Capture(Screen(m_random.region)));
    const auto start = Classify(m_start, x.Capture(Screen(m_start.region)));
    const auto selector = Classify(m_selector, x.Capture(Screen(m_selector.region)));
    if (!random || !start || !selector)
        return false;
    out = {*random, *start, *selector};
    return true;
}

bool App::WaitForControls(Controls wanted, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    do {
        Controls seen{};
        if (ReadControls(seen) && seen == wanted)
            return true;
        Pause(1ms);
    } while (Clock::now() < deadline);
    return false;
}

std::string App::DescribeControls() {
    auto describe = [&](const char* name, const Ref& ref) {
        const auto state = Classify(ref, x.Capture(Screen(ref.region)));
        return std::string(name) + (state ? (*state ? " on" : " off") : " unknown");
    };
    return describe("Random", m_random) + ", " + describe("Start", m_start) + ", " +
           describe("selector", m_selector);
}

void App::Choose(Algorithm algorithm) {
    ClickCentre(Selector);
    Pause(200ms);
    // One key at a time: the list closes asynchronously, and keys sent on its heels get lost.
    for (unsigned long key : {XK_Escape, XK_Home}) {
        x.Key(key);
        Pause(50ms);
    }
    for (int i = 0; i < static_cast<int>(algorithm); ++i) {
        x.Key(XK_Down);
        Pause(50ms);
    }
    x.Sync();
    Pause(100ms);
}

RunRecord RecordRun(App& app, const std::vector<Perm>& states, std::chrono::milliseconds timeout,
                    const During& during) {
    RunRecord run;
    int step = 0;
    run.clicked = Clock::now();
    app.ClickCentre(StartButton);
    const auto deadline = run.clicked + timeout;
    bool started = false;
    int idleSamples = 0;
    for (;;) {
        const auto now = Clock::now();
        if (now > deadline) {
            run.faults.push_back("the run did not end in time; controls read: " +
                                 app.DescribeControls());
            break;
        }
        const PlotReading plot = app.Plot();
        ++run.samples;
        if (plot.kind != PlotReading::Complete) {
            run.faults.push_back("incomplete frame: " + plot.why);
        } else {
            run.last = plot.values;
            auto match = std::find(states.begin() + step, states.end(), plot.values);
            if (match == states.end()) {
                const bool earlier = std::find(states.begin(), states.begin() + step,
                                               plot.values) != states.begin() + step;
                run.faults.push_back(earlier ? "a frame went back to an earlier step"
                                             : "a frame matches no step of the sort");
            } else if (const int k = static_cast<int>(match - states.begin()); k > step) {
                step = k;
                run.frames.push_back({now, k});
                // Two steps in, the run has certainly repainted its disabled controls.
                if (k >= 2 && !app.HasReferences())
                    app.TakeRunningReferences();
            }
        }
        if (step == 0 && now > run.clicked + 5s)
            run.faults.push_back("no step within 5 s of clicking Start; controls read: " +
                                 app.DescribeControls());
        if (run.faults.size() > 5)
            break;
        if (during)
            during(std::chrono::duration<double, std::milli>(now - run.clicked).count(), step);
        // The run is over when the controls leave Running; every 16th sample is enough.
        if ((run.samples & 15) == 0) {
            Controls c{};
            if (app.ReadControls(c)) {
                if (started && c == FreshOrDone)
                    ++idleSamples;
                if (c == Running || step > 0)
                    started = true;
            }
            if (idleSamples > 0) {
                run.done = Clock::now();
                run.last = app.Plot().values;
                break;
            }
        }
    }
    return run;
}

std::vector<double> StepPeriods(const RunRecord& run, const std::vector<Perm>& states, int from,
                                int to) {
    std::vector<double> periods;
    for (std::size_t i = 1; i < run.frames.size(); ++i) {
        const SeenFrame& a = run.frames[i - 1];
        const SeenFrame& b = run.frames[i];
        // Only neighbouring steps, and only where the earlier one was not a repeat of its
        // predecessor, so that its first sighting is the moment it was drawn.
        if (b.step != a.step + 1 || a.step < std::max(from, 1) || b.step >= to)
            continue;
        if (states[static_cast<std::size_t>(a.step)] ==
            states[static_cast<std::size_t>(a.step - 1)])
            continue;
        periods.push_back(std::chrono::duration<double, std::milli>(b.t - a.t).count());
    }
    return periods;
}

double Median(std::vector<double> values) {
    return Percentile(std::move(values), 50);
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index =
        static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}
