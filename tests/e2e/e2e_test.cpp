// The real program in a real X server, driven and read from outside like a person would.

#include "app.h"

#include <X11/keysym.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/wait.h>

using namespace std::chrono_literals;

namespace {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::size_t DistinctStates(const std::vector<Perm>& states) {
    std::size_t count = 1;
    for (std::size_t i = 1; i < states.size(); ++i)
        count += states[i] != states[i - 1];
    return count;
}

void ExpectCleanExit(Process& process, std::chrono::milliseconds timeout) {
    const auto status = process.Wait(timeout);
    ASSERT_TRUE(status) << "the program did not exit";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

class E2E : public ::testing::Test {
protected:
    XSession x;
    std::string binary = ProgramPath();

    // Fresh references, then "Random" and the Ready reference; returns the permutation shown.
    static Perm MakeData(App& app) {
        app.TakeFreshReferences();
        const Image startOff = app.x.Capture(app.Screen(StartCaption));
        app.ClickCentre(RandomButton);
        const PlotReading plot = app.WaitForPlot([](const Perm&) { return true; }, 10s);
        EXPECT_EQ(plot.kind, PlotReading::Complete) << plot.why;
        // The plot and "Start" are repainted in the same flush, but give it a moment.
        Pause(100ms);
        app.TakeReadyReference();
        EXPECT_FALSE(app.x.Capture(app.Screen(StartCaption)) == startOff)
            << "Start still looks disabled after Random";
        return plot.values;
    }
};

TEST_F(E2E, WindowSitsWhereItShouldAndStartWaitsForData) {
    App app(x, binary);
    EXPECT_EQ(app.client.w, 345);
    EXPECT_EQ(app.client.h, 470);
    if (x.HasWindowManager()) {
        // Qt places the frame at the asked-for point; the client lies inside it.
        const auto frame = x.FrameExtents(app.window);
        ASSERT_TRUE(frame) << "the manager set no _NET_FRAME_EXTENTS";
        EXPECT_EQ(app.client.x - (*frame)[0], 317);
        EXPECT_EQ(app.client.y - (*frame)[2], 145);
    } else {
        EXPECT_EQ(app.client.x, 317);
        EXPECT_EQ(app.client.y, 145);
    }
    // The classic button face, and the plot in it, empty.
    EXPECT_EQ(app.face, 0xd4d0c8u);
    EXPECT_EQ(app.Plot().kind, PlotReading::Empty);

    const Image before = x.Capture(app.client);
    // A double click too, at the caption and at the edge.
    app.ClickCentre(StartButton);
    app.ClickCentre(StartButton);
    app.ClickAt(StartButton.x + 2, StartButton.y + 2);
    x.Sync();
    Pause(500ms);
    EXPECT_EQ(app.Plot().kind, PlotReading::Empty) << "a disabled Start drew something";
    const Image after = x.Capture(app.client);
    int changed = 0, firstX = -1, firstY = -1;
    // The click may activate the window, which draws the focus frame of "Random": that one
    // button may change.
    const auto inRandom = [](int px, int py) {
        return px >= RandomButton.x && px < RandomButton.x + RandomButton.w &&
               py >= RandomButton.y && py < RandomButton.y + RandomButton.h;
    };
    for (int y = 0; y < after.h; ++y)
        for (int i = 0; i < after.w; ++i)
            if (!inRandom(i, y) && after.at(i, y) != before.at(i, y) && changed++ == 0) {
                firstX = i;
                firstY = y;
            }
    EXPECT_EQ(changed, 0) << "a disabled Start changed the window, first at " << firstX << ","
                          << firstY;
}

TEST_F(E2E, RandomShowsAFreshPermutationEachTime) {
    App app(x, binary);
    const Perm first = MakeData(app);
    // ReadPlot accepts only black dots on the face colour, one per column and per row.
    ASSERT_EQ(first.size(), std::size_t(N));
    EXPECT_FALSE(IsDiagonal(first));
    app.ClickCentre(RandomButton);
    const PlotReading second = app.WaitForPlot([&](const Perm& p) { return p != first; }, 10s);
    ASSERT_EQ(second.kind, PlotReading::Complete) << second.why;
    EXPECT_NE(second.values, first);
}

// Every frame sampled during a run is complete and shows a step of the sort of the data read
// at the start, in order, up to the diagonal. Steps run at 10 ms: the slider gets the focus by
// a click beside the thumb (30 to 28) and the arrow keys take it down to its minimum.
class EveryAlgorithm : public E2E, public ::testing::WithParamInterface<Algorithm> {};

TEST_P(EveryAlgorithm, FramesFollowTheStepsToTheDiagonal) {
    App app(x, binary);
    app.Choose(GetParam());
    const Perm start = MakeData(app);
    ASSERT_EQ(start.size(), std::size_t(N));
    const std::vector<Perm> states = StepStates(GetParam(), start);
    bool sped = false;
    const RunRecord run = RecordRun(app, states, 120s, [&](double, int step) {
        // After the first step, when "Start" has surely set its 30.
        if (sped || step < 1)
            return;
        sped = true;
        app.ClickAt(Slider.x + 3, Slider.y + Slider.h / 2);
        x.Key(XK_Left);
        x.Key(XK_Left);
    });
    for (const std::string& fault : run.faults)
        ADD_FAILURE() << fault;
    ASSERT_FALSE(run.frames.empty());
    EXPECT_TRUE(IsDiagonal(states[static_cast<std::size_t>(run.frames.back().step)]));
    EXPECT_TRUE(IsDiagonal(run.last)) << "the run did not end on the diagonal";
    // Sampling is much faster than the steps: most distinct states must have been seen, so
    // the matching above did real work.
    EXPECT_GE(run.frames.size() * 2, DistinctStates(states)) << run.samples << " samples";
    // No step skipped: the run lasts at least every step's pause.
    EXPECT_GE(Ms(run.done - run.clicked), 10.0 * static_cast<double>(states.size() - 1));
    Controls end{};
    EXPECT_TRUE(app.ReadControls(end) && end == FreshOrDone) << ToString(end);
    app.x.RequestClose(app.window);
    ExpectCleanExit(app.process, 10s);
}

INSTANTIATE_TEST_SUITE_P(Sorts, EveryAlgorithm, ::testing::ValuesIn(Algorithms),
                         [](const auto& info) { return std::string(Name(info.param)); });

// The pause follows the slider from the next step on: "Start" resets it to 30, clicks beside
// the thumb move it by 2, the arrow keys by 10.
TEST_F(E2E, SliderMovedDuringARunChangesTheStepRate) {
    App app(x, binary);
    const Perm start = MakeData(app);
    ASSERT_EQ(start.size(), std::size_t(N));
    // At 50 before the run, to see "Start" put it back to 30.
    app.ClickAt(Slider.x + Slider.w - 3, Slider.y + Slider.h / 2);
    x.Key(XK_Right);
    x.Key(XK_Right);
    Pause(100ms);
    const std::vector<Perm> states = StepStates(Algorithm::Bubble, start);
    int phase = 0;
    const RunRecord run = RecordRun(app, states, 120s, [&](double, int step) {
        if (phase == 0 && step >= 16) {
            for (int i = 0; i < 5; ++i) // 30 -> 20
                app.ClickAt(Slider.x + 3, Slider.y + Slider.h / 2);
            phase = 1;
        } else if (phase == 1 && step >= 40) {
            for (int i = 0; i < 3; ++i) // 20 -> 50
                x.Key(XK_Right);
            phase = 2;
        } else if (phase == 2 && step >= 56) {
            for (int i = 0; i < 4; ++i) // 50 -> 10
                x.Key(XK_Left);
            phase = 3;
        }
    });
    for (const std::string& fault : run.faults)
        ADD_FAILURE() << fault;
    EXPECT_TRUE(IsDiagonal(run.last));
    // A step or two after each move, the new pause holds.
    const double at30 = Median(StepPeriods(run, states, 2, 16));
    const double at20 = Median(StepPeriods(run, states, 19, 40));
    const double at50 = Median(StepPeriods(run, states, 43, 56));
    const double at10 = Median(StepPeriods(run, states, 59, 120));
    RecordProperty("ms_per_step_30_20_50_10", std::to_string(at30) + " " + std::to_string(at20) +
                                                  " " + std::to_string(at50) + " " +
                                                  std::to_string(at10));
    std::printf("median step periods: %.1f at 30, %.1f at 20, %.1f at 50, %.1f at 10 ms\n", at30,
                at20, at50, at10);
    // The pause is a lower bound; the differences leave room for a loaded machine.
    EXPECT_GE(at30, 29.0);
    EXPECT_LT(at30, 45.0) << "Start did not reset the pause to 30";
    EXPECT_GE(at20, 19.0);
    EXPECT_LE(at20, at30 - 5.0) << "clicks beside the thumb did not shorten the pause";
    EXPECT_GE(at50, 49.0);
    EXPECT_GE(at50, at20 + 20.0) << "the arrow keys did not lengthen the pause";
    EXPECT_GE(at10, 9.0);
    EXPECT_LE(at10, at20 - 5.0) << "the arrow keys did not shorten the pause";
}

// Closing from the window manager during a run lets the run finish on the screen, then the
// program ends with status 0.
TEST_F(E2E, CloseDuringARunFinishesTheRunThenExits) {
    if (!x.HasWindowManager())
        GTEST_SKIP() << "needs a window manager to send the close request";
    App app(x, binary);
    app.Choose(Algorithm::Shaker);
    const Perm start = MakeData(app);
    ASSERT_EQ(start.size(), std::size_t(N));
    const std::vector<Perm> states = StepStates(Algorithm::Shaker, start);
    const auto clicked = Clock::now();
    app.ClickCentre(StartButton);
    int step = 0;
    int stepAtClose = -1;
    Perm last;
    std::vector<std::string> faults;
    while (app.process.Running() && Clock::now() < clicked + 60s && faults.size() < 5) {
        const PlotReading plot = app.Plot();
        if (plot.kind != PlotReading::Complete) {
            // Fine once the window is gone, a fault while it is shown.
            if (x.FindWindow(app.process.pid()))
                faults.push_back("incomplete frame: " + plot.why);
            else
                break;
            continue;
        }
        last = plot.values;
        const auto match = std::find(states.begin() + step, states.end(), plot.values);
        if (match == states.end()) {
            faults.push_back("a frame matches no later step of the sort");
            continue;
        }
        step = static_cast<int>(match - states.begin());
        if (stepAtClose < 0 && step >= 10) {
            stepAtClose = step;
            x.RequestClose(app.window);
        }
    }
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
    ExpectCleanExit(app.process, 30s);
    const double ranMs = Ms(Clock::now() - clicked);
    ASSERT_GE(stepAtClose, 10);
    EXPECT_TRUE(IsDiagonal(last)) << "the last frame shown was not the diagonal";
    EXPECT_GT(step, stepAtClose);
    // Every step ran, at the 30 ms that "Start" sets.
    EXPECT_GE(ranMs, 30.0 * static_cast<double>(states.size() - 1));
}

// Closing while idle ends the program at once, before and after data was made.
TEST_F(E2E, CloseWhileIdleExitsAtOnce) {
    if (!x.HasWindowManager())
        GTEST_SKIP() << "needs a window manager to send the close request";
    for (const bool withData : {false, true}) {
        SCOPED_TRACE(withData ? "Ready" : "Fresh");
        App app(x, binary);
        if (withData)
            MakeData(app);
        x.RequestClose(app.window);
        ExpectCleanExit(app.process, 5s);
    }
}

// Without a display: one line on stderr, status 1, no core.
TEST(NoDisplay, OneLineAndStatusOne) {
    const std::string binary = ProgramPath();
    const std::vector<std::vector<std::string>> cases{
        {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
        {"DISPLAY=:4093", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
    };
    for (const auto& env : cases) {
        SCOPED_TRACE(env.front());
        const auto dir = std::filesystem::temp_directory_path() /
                         ("sortvis-nodisplay-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const std::string errors = (dir / "stderr").string();
        Process process = Process::Start(binary, env, dir.string(), errors);
        const auto status = process.Wait(30s);
        ASSERT_TRUE(status);
        EXPECT_FALSE(WIFSIGNALED(*status)) << "signal " << WTERMSIG(*status);
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        std::ifstream in(errors);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        ASSERT_GT(text.size(), 10u) << text;
        EXPECT_EQ(text.back(), '\n');
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().rfind("core", 0), std::string::npos)
                << entry.path();
        std::filesystem::remove_all(dir);
    }
}

} // namespace
