// Random input at a high rate against the real program: clicks on every control, slider drags,
// keys and close requests. The program must never crash or hang, the plot must always show a
// complete permutation (or nothing before the first data), the controls must always be in a
// row of the state table, and every run must end on the diagonal.
//
// SORTVIS_MONKEY_SECONDS sets the length (60 by default), SORTVIS_MONKEY_SEED the seed.

#include "app.h"
#include "sort_table.h"

#include <X11/keysym.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sys/wait.h>

using namespace std::chrono_literals;

namespace {

// Whether the title names one of the library's sorts, whose frames between steps may show a
// value twice while it holds one aside: "Visualization: std::stable_sort", "std::stable_sort
// (paused)".
bool LibrarySortTitled(const std::string& title) {
    for (const SortEntry& sort : SortTable()) {
        const std::string item = sort.item;
        if (!item.starts_with("std::"))
            continue;
        const std::string named = "Visualization: " + item;
        for (const std::string& shown : {named, item})
            if (title == shown || title.starts_with(shown + ' ') || title.starts_with(shown + ','))
                return true;
    }
    return false;
}

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

class Monkey {
public:
    Monkey(XSession& x, unsigned seed) : m_x(x), m_random(seed) {}

    void Run(std::chrono::seconds length) {
        const auto end = Clock::now() + length;
        StartProgram();
        while (Clock::now() < end && m_faults.size() < 10) {
            Act();
            Check();
        }
        // On a busy machine the random input may see no run to its end; then one more run,
        // left alone, shows that the checks of a run's end work.
        if (m_runsEnded == 0 && m_faults.empty())
            WatchOneRun();
        if (m_app && m_app->process.Running())
            Close();
    }

    std::vector<std::string> m_faults;
    int m_actions = 0, m_known = 0, m_runsEnded = 0, m_closes = 0, m_frames = 0;
    // Runs closed midway whose last frame came between two looks.
    int m_endsUnseen = 0;

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution(low, high)(m_random); }

    void Fault(const std::string& what) { m_faults.push_back(what); }

    void StartProgram() {
        auto next = std::make_unique<App>(m_x, ProgramPath());
        m_dataSeen = false;
        m_inRun = false;
        m_lastChange = Clock::now();
        m_lastPlot.clear();
        if (m_app) {
            next->CopyReferences(*m_app);
            m_app = std::move(next);
            return;
        }
        m_app = std::move(next);
        // The references come from known states of the first program: Fresh, Ready after
        // "Random", Running two steps after "Start".
        App& app = *m_app;
        app.TakeFreshReferences();
        app.ClickCentre(RandomButton);
        Perm last = app.WaitForPlot([](const Perm&) { return true; }, 20s).values;
        if (!app.WaitForStartAndTakeReadyReference(20s))
            Fault("Start still looks disabled after Random");
        app.ClickCentre(StartButton);
        int changes = 0;
        const auto deadline = Clock::now() + 20s;
        while (changes < 2 && Clock::now() < deadline) {
            const PlotReading plot = app.Plot();
            if (plot.kind == PlotReading::Complete && plot.values != last) {
                last = plot.values;
                ++changes;
            }
        }
        app.TakeRunningReferences();
    }

    void WatchOneRun() {
        if (m_app->process.Running())
            Close();
        StartProgram();
        App& app = *m_app;
        app.ClickCentre(RandomButton);
        app.WaitForPlot([](const Perm&) { return true; }, 20s);
        const auto deadline = Clock::now() + 180s;
        auto clicked = Clock::time_point{};
        while (m_runsEnded == 0 && m_faults.empty() && Clock::now() < deadline) {
            // "Start" may still have been off when clicked.
            if (!m_inRun && Clock::now() - clicked > 10s) {
                app.ClickCentre(StartButton);
                clicked = Clock::now();
            }
            Check();
        }
    }

    // Escape stops a run: one may be stopped off the diagonal until the controls are seen out
    // of a run again.
    void Key(unsigned long key) {
        if (key == XK_Escape)
            m_escapeSent = true;
        m_x.Key(key);
    }

    // Ends the program with a close request; a run in progress must finish on the diagonal,
    // unless an Escape may have stopped it or it is one's own sort's, which ends with the
    // window.
    void Close() {
        ++m_closes;
        Controls c{};
        if (m_app->ReadControls(c))
            m_inRun = c == Running;
        const bool playsOn = m_inRun && m_x.Title(m_app->window).find(".js") == std::string::npos;
        // The run's last frame stays up for at least the pause the slider shows. The slowest
        // pace gives the looks below the most time to see it; a key not yet handled may still
        // lower the pause, hence the second look.
        std::chrono::milliseconds shortestPause(SliderMin);
        if (m_inRun) {
            m_app->ClickAt(Slider.x + Slider.w - 3, Slider.y + Slider.h / 2);
            m_x.Key(XK_End);
            const auto first = m_app->ReadSlider();
            Pause(100ms);
            const auto second = m_app->ReadSlider();
            if (first && second)
                shortestPause = std::chrono::milliseconds(std::min(*first, *second));
        }
        m_x.RequestClose(m_app->window);
        // The last complete frame seen, when the look that saw it began, and when the next
        // look, which found the window gone, was done.
        Perm last;
        Clock::time_point lastLook{}, nextLook{};
        // The longest run of the program's own sorts, shell sort's 1,321 steps, plays on for
        // 66 s at the slowest pace; one's own sort ends with the window.
        const auto deadline = Clock::now() + 120s;
        while (m_app->process.Running() && Clock::now() < deadline) {
            const auto look = Clock::now();
            const PlotReading plot = m_app->Plot();
            if (plot.kind == PlotReading::Complete) {
                last = plot.values;
                lastLook = look;
                nextLook = {};
            } else if (nextLook == Clock::time_point{}) {
                nextLook = Clock::now();
            }
        }
        if (nextLook == Clock::time_point{})
            nextLook = Clock::now();
        // Two looks done within that pause cannot both miss the last frame; on a busy machine
        // they may take longer, and then the end is not judged.
        const bool sawTheEnd = nextLook - lastLook < shortestPause;
        if (playsOn && !m_escapeSent && !sawTheEnd)
            ++m_endsUnseen;
        const auto status = m_app->process.Wait(5s);
        if (!status) {
            Fault("no exit within 120 s of a close request; the title reads \"" +
                  m_x.Title(m_app->window) + "\", the controls " + m_app->DescribeControls());
        } else if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
            Fault("exit status " + std::to_string(*status) + " after a close request");
        } else if (playsOn && !m_escapeSent && sawTheEnd && !IsDiagonal(last)) {
            Fault("a run closed midway did not end on the diagonal");
        } else if (playsOn && !m_escapeSent && sawTheEnd) {
            ++m_runsEnded;
        }
    }

    void Act() {
        ++m_actions;
        App& app = *m_app;
        const int pick = Uniform(0, 99);
        if (pick < 18) {
            app.ClickAt(RandomButton.x + Uniform(2, RandomButton.w - 3),
                        RandomButton.y + Uniform(2, RandomButton.h - 3));
        } else if (pick < 32) {
            app.ClickAt(StartButton.x + Uniform(2, StartButton.w - 3),
                        StartButton.y + Uniform(2, StartButton.h - 3));
        } else if (pick < 42) {
            app.ClickCentre(Selector);
            Pause(std::chrono::milliseconds(Uniform(20, 150)));
            if (Uniform(0, 1))
                app.ClickAt(Selector.x + Uniform(5, 100), Selector.y + Selector.h + Uniform(3, 60));
            else
                Key(XK_Escape);
        } else if (pick < 55) {
            app.ClickAt(Slider.x + Uniform(0, Slider.w - 1), Slider.y + Uniform(0, Slider.h - 1));
        } else if (pick < 63) {
            int sx = Slider.x + Uniform(0, Slider.w - 1);
            const int sy = Slider.y + Slider.h / 2 - 4;
            m_x.MoveTo(app.client.x + sx, app.client.y + sy);
            m_x.Press();
            for (int i = 0; i < 6; ++i) {
                sx = std::clamp(sx + Uniform(-40, 40), Slider.x - 20, Slider.x + Slider.w + 20);
                m_x.MoveTo(app.client.x + sx, app.client.y + sy);
                Pause(10ms);
            }
            m_x.Release();
        } else if (pick < 85) {
            static constexpr unsigned long keys[] = {
                XK_Left, XK_Right, XK_Up,    XK_Down,   XK_Prior,  XK_Next, XK_Home,
                XK_End,  XK_Tab,   XK_space, XK_Return, XK_Escape, XK_Down};
            Key(keys[Uniform(0, std::size(keys) - 1)]);
        } else if (pick < 92) {
            app.ClickAt(PlotArea.x + Uniform(0, N - 1), PlotArea.y + Uniform(0, N - 1));
            // Resting there would show the plot's tooltip over the plot that Check() reads.
            m_x.MoveTo(0, 0);
        } else if (pick < 94) {
            Close();
            // Whatever the close found, the next input goes to a program that runs.
            StartProgram();
        } else {
            Pause(std::chrono::milliseconds(Uniform(20, 200)));
        }
    }

    // The selector's list, opened by a click or by a key while the selector has the focus,
    // reaches over the plot from the selector's left edge down; once it has closed, the plot
    // under it is drawn again as soon as the program next handles its events. Nothing is read
    // while it is open, and a stray colour elsewhere, or one that stays, is a fault.
    std::optional<PlotReading> ReadPlotBesideTheList() {
        const auto deadline = Clock::now() + 2s;
        for (;;) {
            // The window moves along the screen to make room for a window of its own beside
            // it (one's own sort's editor): the plot is read where the window now is, and read
            // again where it moved while it was read.
            const Rect client = m_x.ClientRect(m_app->window);
            m_app->client = client;
            PlotReading plot = m_app->Plot();
            const Rect after = m_x.ClientRect(m_app->window);
            if ((after.x != client.x || after.y != client.y) && Clock::now() < deadline)
                continue;
            if (plot.strayX < Selector.x - PlotArea.x)
                return plot;
            if (m_x.FindPopup())
                return std::nullopt;
            if (Clock::now() >= deadline)
                return plot;
            Pause(5ms);
        }
    }

    void CheckPlot(const PlotReading& plot) {
        if (plot.kind == PlotReading::Complete ||
            (plot.kind == PlotReading::HeldAside && LibrarySortTitled(m_x.Title(m_app->window)))) {
            ++m_frames;
            m_dataSeen = true;
            if (plot.values != m_lastPlot) {
                m_lastPlot = plot.values;
                m_lastChange = Clock::now();
            }
        } else if (plot.kind == PlotReading::Broken || m_dataSeen) {
            Fault("the plot is not a complete frame: " + plot.why);
        }
    }

    void Check() {
        App& app = *m_app;
        if (!app.process.Running()) {
            const auto status = app.process.Wait(0ms);
            Fault("the program ended by itself, status " + std::to_string(status.value_or(-1)));
            return;
        }
        if (const auto plot = ReadPlotBesideTheList())
            CheckPlot(*plot);
        Controls c{};
        if (!app.ReadControls(c))
            return;
        ++m_known;
        if (!InStateTable(c)) {
            // One flush may repaint the controls one by one, and a busy machine may hold it up
            // half way; a real fault stays.
            Pause(300ms);
            Controls again{};
            if (app.ReadControls(again) && again == c)
                Fault("controls outside the state table: " + ToString(c));
            return;
        }
        if (c == Running) {
            if (!m_inRun)
                m_lastChange = Clock::now();
            m_inRun = true;
            // Space may have paused the run; the title says so.
            if (Clock::now() - m_lastChange > 15s && !m_x.Title(app.window).ends_with("(paused)"))
                Fault("no new frame for 15 s during a run: hung?");
        } else {
            m_escapeSent = false;
        }
        if (c != Running && m_inRun) {
            m_inRun = false;
            // "Start" stays off until "Random" makes new data: until then the plot must show
            // the end of the run.
            if (c == FreshOrDone) {
                ++m_runsEnded;
                const auto plot = ReadPlotBesideTheList();
                if (plot && !IsDiagonal(plot->values))
                    Fault("a run ended off the diagonal");
            }
        }
    }

    XSession& m_x;
    std::mt19937 m_random;
    std::unique_ptr<App> m_app;
    bool m_dataSeen = false;
    bool m_inRun = false;
    bool m_escapeSent = false;
    Perm m_lastPlot;
    Clock::time_point m_lastChange;
};

TEST(Monkey, RandomInputNeverBreaksTheProgram) {
    XSession x;
    if (!x.HasWindowManager())
        GTEST_SKIP() << "needs a window manager for the close requests";
    const auto seed = static_cast<unsigned>(
        EnvNumber("SORTVIS_MONKEY_SEED", static_cast<long>(std::random_device{}() & 0x7fffffff)));
    const auto seconds = EnvNumber("SORTVIS_MONKEY_SECONDS", 60);
    std::printf("monkey: seed %u, %ld s (SORTVIS_MONKEY_SEED=%u repeats it)\n", seed, seconds,
                seed);
    Monkey monkey(x, seed);
    monkey.Run(std::chrono::seconds(seconds));
    for (const std::string& fault : monkey.m_faults)
        ADD_FAILURE() << fault;
    std::printf("monkey: %d actions, %d control readings, %d complete frames, %d runs ended, "
                "%d close requests, %d runs closed whose end came between two looks\n",
                monkey.m_actions, monkey.m_known, monkey.m_frames, monkey.m_runsEnded,
                monkey.m_closes, monkey.m_endsUnseen);
    // The checks above did work.
    EXPECT_GT(monkey.m_known, monkey.m_actions / 4);
    EXPECT_GT(monkey.m_runsEnded, 0);
}

} // namespace
