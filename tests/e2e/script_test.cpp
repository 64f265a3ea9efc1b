// One's own sort in the real program: a script chosen on the command line runs in the window
// and is stopped there, the program alive with its data whole; and a race of a script and quick
// sort is recorded and read back, and raced in the window.

#include "app.h"
#include "read_file.h"

#include <QImage>
#include <QImageReader>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

// The program with the example's gnome sort chosen on reversed data, its standard error into
// a file of its own.
struct GnomeWindow {
    std::string err = std::filesystem::temp_directory_path() /
                      ("sortvis-e2e-script-" + std::to_string(getpid()) + ".err");
    App app;

    explicit GnomeWindow(XSession& x)
        : app(x, ProgramPath(),
              {"--script", std::string(EXAMPLES_DIR) + "/gnome-sort.js", "--data", "reversed",
               "--speed", "10"},
              {}, {}, err) {}

    // "Random", then Start, which computes the script's run in the worker and plays it; the
    // first frame of the run that moved something.
    PlotReading StartRun() {
        app.TakeFreshReferences();
        app.ClickCentre(RandomButton);
        const Perm start = Reversed();
        app.WaitForPlot([&](const Perm& p) { return p == start; }, 10s);
        EXPECT_TRUE(app.WaitForStartAndTakeReadyReference(20s));
        app.ClickCentre(StartButton);
        PlotReading moving = app.WaitForPlot([&](const Perm& p) { return p != start; }, 30s);
        EXPECT_EQ(moving.kind, PlotReading::Complete) << moving.why << ReadFile(err);
        return moving;
    }
};

TEST(Script, ChosenRunsInTheWindowAndStops) {
    XSession x;
    GnomeWindow window(x);
    App& app = window.app;
    const Perm start = Reversed();
    const std::vector<Perm> states = GnomeStates(start);
    const PlotReading moving = window.StartRun();
    ASSERT_EQ(moving.kind, PlotReading::Complete);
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

// A close request during a script's run ends it with the program: gnome sort's 44,850 steps on
// reversed data would take over twenty minutes at Start's pace.
TEST(Script, CloseDuringItsRunEndsTheProgramAtOnce) {
    XSession x;
    GnomeWindow window(x);
    ASSERT_EQ(window.StartRun().kind, PlotReading::Complete);
    x.RequestClose(window.app.window);
    const auto status = window.app.process.Wait(30s);
    ASSERT_TRUE(status) << "no exit within 30 s of the close request";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

// One pass of bubble sort, which leaves the rest unsorted, and its states after each swap.
constexpr const char* OnePass = "function sort(a) {\n"
                                "    for (let i = 0; i + 1 < a.length; i++)\n"
                                "        if (a.less(i + 1, i))\n"
                                "            a.swap(i, i + 1);\n"
                                "}\n";
std::vector<Perm> OnePassStates(Perm a) {
    std::vector<Perm> states{a};
    for (std::size_t i = 0; i + 1 < a.size(); ++i)
        if (a[i + 1] < a[i]) {
            std::swap(a[i], a[i + 1]);
            states.push_back(a);
        }
    return states;
}

// The values a plot of a race recording at one pixel a value shows, its top-left corner at
// `corner`: one black dot a column; none where a column holds another number of dots.
std::optional<Perm> PlotIn(const QImage& frame, int left, int top) {
    Perm values(N, 0);
    for (int x = 0; x < N; ++x) {
        int dots = 0;
        for (int y = 0; y < N; ++y)
            if (frame.pixel(left + x, top + y) == qRgb(0, 0, 0)) {
                values[static_cast<std::size_t>(x)] = y;
                ++dots;
            }
        if (dots != 1)
            return std::nullopt;
    }
    return values;
}

struct RacedScript {
    const char* what;
    std::string file;
    std::vector<Perm> states;
    bool sorts;
};

// A race of quick sort and a script, recorded by the real program and read back: quick sort's
// plot first and on the diagonal at the end; the script's plot at a state of its run in every
// frame, its run's states in order, and at its run's last state at the end.
TEST(Script, RaceOfAScriptAndQuickSortIsRecordedAndReadBack) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("sortvis-e2e-race-script-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "one-pass.js") << OnePass;
    const RacedScript scripts[] = {
        {"gnome sort", std::string(EXAMPLES_DIR) + "/gnome-sort.js", GnomeStates(Reversed()), true},
        {"one pass", (dir / "one-pass.js").string(), OnePassStates(Reversed()), false},
    };
    for (const RacedScript& script : scripts) {
        SCOPED_TRACE(script.what);
        const std::string gif = (dir / "race.gif").string(), err = (dir / "err").string();
        const std::string command =
            "'" + ProgramPath() + "' --record '" + gif + "' --race --sorts quick,'" + script.file +
            "' --data reversed --speed 10 --scale 1 >/dev/null 2>'" + err + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(err);
        EXPECT_EQ(ReadFile(err).find("not sorted") == std::string::npos, script.sorts)
            << ReadFile(err);
        QImageReader reader(QString::fromStdString(gif));
        ASSERT_GE(reader.imageCount(), 3);
        std::size_t at = 0;
        std::optional<std::size_t> quickSortedIn, scriptSortedIn;
        Perm quick, mine;
        for (int i = 0; i < reader.imageCount(); ++i) {
            const QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(frame.isNull())
                << "frame " << i << ": " << reader.errorString().toStdString();
            // Two plots side by side, quick sort's first.
            const auto left = PlotIn(frame, 8, 8), right = PlotIn(frame, 316, 8);
            ASSERT_TRUE(left && right) << "frame " << i;
            quick = *left;
            mine = *right;
            const auto found =
                std::find(script.states.begin() + static_cast<long>(at), script.states.end(), mine);
            ASSERT_NE(found, script.states.end()) << "frame " << i << " is no later state";
            at = static_cast<std::size_t>(found - script.states.begin());
            if (IsDiagonal(quick) && !quickSortedIn)
                quickSortedIn = static_cast<std::size_t>(i);
            if (IsDiagonal(mine) && !scriptSortedIn)
                scriptSortedIn = static_cast<std::size_t>(i);
        }
        EXPECT_EQ(mine, script.states.back());
        EXPECT_TRUE(IsDiagonal(quick));
        EXPECT_EQ(scriptSortedIn.has_value(), script.sorts);
        // By comparisons quick sort is done long before gnome sort's swaps of neighbours.
        if (script.sorts) {
            ASSERT_TRUE(quickSortedIn && scriptSortedIn);
            EXPECT_LT(*quickSortedIn, *scriptSortedIn);
        }
    }
    std::filesystem::remove_all(dir);
}

// A script of the race that cannot run is one line and a status, in the window's way before
// any window opens, and in a recording's before any file is made.
TEST(Script, RaceOfAScriptThatCannotRunIsOneLine) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("sortvis-e2e-race-fault-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "broken.js") << "function sort(a) {\n    a.swap(0,\n}\n";
    std::ofstream(dir / "throws.js") << "function sort(a) {\n    throw new Error('no');\n}\n";
    const std::string gif = (dir / "race.gif").string(), err = (dir / "err").string();
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"--race --sorts quick," + (dir / "broken.js").string(), 2, "sortvis: broken.js:3: "},
        {"--race --sorts quick," + (dir / "throws.js").string(), 1, "sortvis: throws.js:2: "},
        {"--record " + gif + " --race --sorts quick," + (dir / "throws.js").string(), 1,
         "sortvis: throws.js:2: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const int status = std::system(
            ("'" + ProgramPath() + "' " + c.args + " >/dev/null 2>'" + err + "'").c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        const std::string said = ReadFile(err);
        EXPECT_EQ(said.rfind(c.says, 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_FALSE(std::filesystem::exists(gif));
    }
    std::filesystem::remove_all(dir);
}

// The race window of a script and quick sort, from the command line: the race runs to its end,
// quick sort wins, and closing the window ends the program.
TEST(Script, RacesQuickSortInTheWindow) {
    XSession x;
    const std::string gnome = std::string(EXAMPLES_DIR) + "/gnome-sort.js";
    Process race = Process::Start(ProgramPath(), {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}, {}, {},
                                  {"--race", "--sorts", "quick," + gnome, "--data", "reversed",
                                   "--size", "40", "--speed", "10"});
    std::optional<WindowId> window;
    const auto deadline = Clock::now() + 60s;
    auto title = [&] { return window ? x.Title(*window) : std::string(); };
    for (; Clock::now() < deadline && title().find("is over") == std::string::npos; Pause(100ms))
        if (!window)
            window = x.FindWindow(race.pid());
    ASSERT_TRUE(window) << "no race window";
    EXPECT_NE(title().find("the race is over: QuickSort won"), std::string::npos) << title();
    x.RequestClose(*window);
    const auto status = race.Wait(10s);
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

} // namespace
