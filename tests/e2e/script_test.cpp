// One's own sort in the real program: a script chosen on the command line runs in the window
// and is stopped there, the program alive with its data whole; and a race of a script and quick
// sort is recorded and read back.

#include "app.h"
#include "read_file.h"

#include <X11/keysym.h>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

Perm Reversed() {
    Perm values(N);
    for (int i = 0; i < N; ++i)
        values[static_cast<std::size_t>(i)] = N - 1 - i;
    return values;
}

// Gnome sort's states, as the example script makes them: one after each swap, which ends a
// step where the script ends none.
std::vector<Perm> GnomeStates(Perm a) {
    std::vector<Perm> states{a};
    std::size_t i = 1;
    while (i < a.size()) {
        if (i == 0 || !(a[i] < a[i - 1])) {
            ++i;
        } else {
            std::swap(a[i], a[i - 1]);
            states.push_back(a);
            --i;
        }
    }
    return states;
}

TEST(Script, ChosenRunsInTheWindowAndStops) {
    XSession x;
    const std::string gnome = std::string(EXAMPLES_DIR) + "/gnome-sort.js";
    const std::string err = std::filesystem::temp_directory_path() /
                            ("sortvis-e2e-script-" + std::to_string(getpid()) + ".err");
    App app(x, ProgramPath(), {"--script", gnome, "--data", "reversed", "--speed", "10"}, {}, {},
            err);
    app.TakeFreshReferences();
    app.ClickCentre(RandomButton);
    const Perm start = Reversed();
    app.WaitForPlot([&](const Perm& p) { return p == start; }, 10s);
    ASSERT_TRUE(app.WaitForStartAndTakeReadyReference(20s));
    // Start computes the script's run in the worker, then plays it.
    app.ClickCentre(StartButton);
    const std::vector<Perm> states = GnomeStates(start);
    const PlotReading moving = app.WaitForPlot([&](const Perm& p) { return p != start; }, 30s);
    ASSERT_EQ(moving.kind, PlotReading::Complete) << moving.why << ReadFile(err);
    EXPECT_NE(std::find(states.begin(), states.end(), moving.values), states.end());
    app.TakeRunningReferences();
    // The run's keys are the main window's: a click on the plot gives it the focus back from
    // the editor beside it.
    app.ClickCentre(PlotArea);
    x.Key(XK_Escape);
    // Stopped, Start goes on with the data left, which is a state of the run, and stays.
    ASSERT_TRUE(app.WaitForControls(Ready, 10s)) << app.DescribeControls();
    const PlotReading stopped = app.Plot();
    ASSERT_EQ(stopped.kind, PlotReading::Complete) << stopped.why;
    EXPECT_NE(std::find(states.begin(), states.end(), stopped.values), states.end());
    EXPECT_NE(stopped.values, start);
    Pause(500ms);
    EXPECT_EQ(app.Plot().values, stopped.values);
    EXPECT_FALSE(app.process.Wait(0ms).has_value()) << "the program ended";
    x.RequestClose(app.window);
    const auto status = app.process.Wait(10s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

} // namespace
