// The run's keys and the plot's menu, used from outside as a person would.

#include "app.h"
#include "processor_time.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// One line of a menu: whether it shows a label and, apart from it, a shortcut, and whether its
// text is black (enabled) rather than etched grey (disabled).
struct MenuLine {
    bool labelAndShortcut;
    bool enabled;
};

// The lines of text in a menu's picture, top to bottom.
std::vector<MenuLine> ReadMenu(const Image& menu) {
    const std::uint32_t face = menu.at(menu.w / 2, 3);
    const int margin = 3; // the raised frame
    auto text = [&](int x, int y) { return menu.at(x, y) != face; };
    std::vector<MenuLine> lines;
    int y = margin;
    while (y < menu.h - margin) {
        auto rowHasText = [&](int row) {
            for (int x = margin; x < menu.w - margin; ++x)
                if (text(x, row))
                    return true;
            return false;
        };
        if (!rowHasText(y)) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < menu.h - margin && rowHasText(y))
            ++y;
        // Clusters of columns with text, split by gaps wider than a blank between words.
        int clusters = 0, gap = 1000;
        bool black = false;
        for (int x = margin; x < menu.w - margin; ++x) {
            bool column = false;
            for (int row = top; row < y; ++row) {
                column = column || text(x, row);
                black = black || menu.at(x, row) == Black;
            }
            if (column) {
                clusters += gap > 10;
                gap = 0;
            } else {
                ++gap;
            }
        }
        lines.push_back({clusters >= 2, black});
    }
    return lines;
}

class Keys : public ::testing::Test {
protected:
    XSession x;
    std::string binary = ProgramPath();

    // A right click on the plot, or the Menu key; the menu's lines once it is up, then closed
    // again by a click on the bare window.
    std::vector<MenuLine> OpenPlotMenu(App& app, bool menuKey = false) {
        if (menuKey)
            x.Key(XK_Menu);
        else
            app.ClickAt(PlotArea.x + PlotArea.w / 2, PlotArea.y + PlotArea.h / 2, 3);
        std::optional<Rect> popup;
        for (auto deadline = Clock::now() + 5s; !popup && Clock::now() < deadline;)
            if (!(popup = x.FindPopup()))
                Pause(10ms);
        if (!popup)
            return {};
        Pause(300ms); // drawn
        const std::vector<MenuLine> lines = ReadMenu(x.Capture(*popup));
        app.ClickAt(8, 145);
        for (auto deadline = Clock::now() + 5s; x.FindPopup() && Clock::now() < deadline;)
            Pause(10ms);
        const auto left = x.FindPopup();
        EXPECT_FALSE(left) << "the menu did not close: " << left->x << "," << left->y << " "
                           << left->w << "x" << left->h;
        return lines;
    }
};

TEST_F(Keys, PauseStepStopAndTheMenu) {
    App app(x, binary);
    app.Choose(Algorithm::Shaker);
    app.TakeFreshReferences();
    app.ClickCentre(RandomButton);
    const PlotReading data = app.WaitForPlot([](const Perm&) { return true; }, 10s);
    ASSERT_EQ(data.kind, PlotReading::Complete) << data.why;
    Pause(100ms);
    app.TakeReadyReference();

    // Outside a run the menu lists the four keys, all disabled.
    std::vector<MenuLine> lines = OpenPlotMenu(app);
    ASSERT_GE(lines.size(), 4u) << "no menu with four lines opened on a right click";
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(lines[i].labelAndShortcut) << "line " << i << " shows no shortcut";
        EXPECT_FALSE(lines[i].enabled) << "line " << i << " is enabled outside a run";
    }
    EXPECT_GE(OpenPlotMenu(app, true).size(), 4u) << "the Menu key opened no menu";

    const std::vector<Perm> states = StepStates(Algorithm::Shaker, data.values);
    auto stepOf = [&](const Perm& values) {
        return static_cast<int>(std::find(states.begin(), states.end(), values) - states.begin());
    };
    app.ClickCentre(StartButton);
    PlotReading plot = app.WaitForPlot([&](const Perm& p) { return stepOf(p) >= 8; }, 10s);
    ASSERT_EQ(plot.kind, PlotReading::Complete) << plot.why;
    app.TakeRunningReferences();
    x.Key(XK_space);
    Pause(300ms);

    // Paused: the same frame for a second, and the process all but idle.
    const Image held = app.CapturePlot();
    EXPECT_TRUE(x.Title(app.window).ends_with(" (paused)")) << x.Title(app.window);
    const double cpuBefore = CpuMs(app.process.pid());
    Pause(1s);
    const double cpuAfter = CpuMs(app.process.pid());
    EXPECT_TRUE(app.CapturePlot() == held) << "the plot changed while paused";
    std::printf("CPU time while paused for 1 s: %.0f ms\n", cpuAfter - cpuBefore);
    EXPECT_LT(cpuAfter - cpuBefore, 100.0) << "the paused program does not wait for events";
    plot = ReadPlot(held, app.face);
    ASSERT_EQ(plot.kind, PlotReading::Complete) << plot.why;
    const int k = stepOf(plot.values);
    ASSERT_LT(k + 1, static_cast<int>(states.size()));
    ASSERT_TRUE(states[k - 1] != states[k] && states[k] != states[k + 1])
        << "neighbouring steps look alike; the steps below could not be told apart";
    Controls c{};
    EXPECT_TRUE(app.ReadControls(c) && c == Running) << app.DescribeControls();

    // While paused all four apply.
    lines = OpenPlotMenu(app);
    ASSERT_GE(lines.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(lines[i].enabled && lines[i].labelAndShortcut) << "line " << i;
    EXPECT_EQ(app.Plot().values, states[k]) << "the menu changed the paused run";

    // One step on, then back through the history and on through it again.
    const std::vector<std::pair<unsigned long, int>> keys{
        {XK_period, k + 1}, {XK_comma, k}, {XK_comma, k - 1}, {XK_period, k}, {XK_period, k + 1}};
    for (const auto& [key, step] : keys) {
        x.Key(key);
        plot = app.WaitForPlot([&](const Perm& p) { return p == states[step]; }, 5s);
        EXPECT_EQ(plot.values, states[step]) << "not step " << step << " after a key";
        Pause(200ms);
        EXPECT_EQ(app.Plot().values, states[step]) << "step " << step << " did not hold";
    }

    // Esc: the data as it stands, and every control back for any algorithm.
    x.Key(XK_Escape);
    EXPECT_TRUE(app.WaitForControls(Ready, 5s)) << app.DescribeControls();
    EXPECT_EQ(app.Plot().values, states[k + 1]);
    const std::vector<Perm> again = StepStates(Algorithm::Shaker, states[k + 1]);
    const RunRecord run = RecordRun(app, again, 60s);
    for (const std::string& fault : run.faults)
        ADD_FAILURE() << fault;
    EXPECT_TRUE(IsDiagonal(run.last)) << "the run after the stop did not end on the diagonal";
    EXPECT_TRUE(app.ReadControls(c) && c == FreshOrDone) << ToString(c);

    x.RequestClose(app.window);
    const auto status = app.process.Wait(10s);
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

} // namespace
