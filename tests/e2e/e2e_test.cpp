// The real program in a real X server, driven and read from outside like a person would.

#include "app.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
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
        const PlotReading plot = app.WaitForPlot([](const Perm&) { return true; }, 20s);
        EXPECT_EQ(plot.kind, PlotReading::Complete) << plot.why;
        EXPECT_TRUE(app.WaitForStartAndTakeReadyReference(20s))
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

TEST_F(E2E, WindowHintsAskForNeitherResizeNorMaximize) {
    App app(x, binary);
    // _MOTIF_WM_HINTS: flags, functions, decorations, ...; functions and decorations both
    // given, neither "all" nor resize nor maximize in them.
    const auto motif = x.Property32(app.window, "_MOTIF_WM_HINTS");
    ASSERT_TRUE(motif && motif->size() >= 3) << "no Motif hints";
    const long flags = (*motif)[0], functions = (*motif)[1], decorations = (*motif)[2];
    std::printf("_MOTIF_WM_HINTS functions 0x%lx, decorations 0x%lx\n", functions, decorations);
    EXPECT_EQ(flags & 3, 3);
    EXPECT_EQ(functions & (0x1 | 0x2 | 0x10), 0) << "all, resize or maximize";
    EXPECT_EQ(functions & (0x4 | 0x20), 0x4 | 0x20) << "move and close";
    EXPECT_EQ(decorations & (0x1 | 0x4 | 0x40), 0) << "all, resize handles or maximize button";
    const auto limits = x.SizeLimits(app.window);
    ASSERT_TRUE(limits) << "no minimum and maximum size";
    EXPECT_EQ(limits->first.w, 345);
    EXPECT_EQ(limits->first.h, 470);
    EXPECT_EQ(limits->second.w, 345);
    EXPECT_EQ(limits->second.h, 470);
    if (!x.HasWindowManager())
        return;
    // What the manager makes of them: no resize and no maximize; openbox keeps minimize.
    const auto allowed = x.Property32(app.window, "_NET_WM_ALLOWED_ACTIONS");
    ASSERT_TRUE(allowed) << "the manager set no _NET_WM_ALLOWED_ACTIONS";
    std::vector<std::string> actions;
    for (long atom : *allowed)
        actions.push_back(x.AtomName(atom));
    auto has = [&](const char* action) {
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    };
    EXPECT_FALSE(has("_NET_WM_ACTION_RESIZE"));
    EXPECT_FALSE(has("_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(has("_NET_WM_ACTION_MAXIMIZE_VERT"));
    EXPECT_TRUE(has("_NET_WM_ACTION_CLOSE"));
    EXPECT_TRUE(has("_NET_WM_ACTION_MOVE"));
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
    ASSERT_TRUE(app.Choose(GetParam())) << "the selector did not show the choice";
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
    // Sampling is faster than the steps, even on a busy machine: many distinct states must
    // have been seen, so the matching above did real work.
    EXPECT_GE(run.frames.size() * 3, DistinctStates(states)) << run.samples << " samples";
    // No step skipped: the run lasts at least every step's pause.
    EXPECT_GE(Ms(run.done - run.clicked), 10.0 * static_cast<double>(states.size() - 1));
    Controls end{};
    EXPECT_TRUE(app.ReadControls(end) && end == FreshOrDone) << ToString(end);
    app.x.RequestClose(app.window);
    ExpectCleanExit(app.process, 10s);
}

INSTANTIATE_TEST_SUITE_P(Sorts, EveryAlgorithm, ::testing::ValuesIn(Algorithms),
                         [](const auto& info) { return std::string(Name(info.param)); });
// One of the course's sorts, further down the selector's list.
INSTANTIATE_TEST_SUITE_P(CourseSorts, EveryAlgorithm, ::testing::Values(Algorithm::Heap),
                         [](const auto& info) { return std::string(Name(info.param)); });

// The pause follows the slider from the next step on: "Start" resets it to 30, clicks beside
// the thumb move it by 2, the arrow keys by 10. Each pause is timed from two steps after the
// thumb shows it on the screen, so that a slow move on a busy machine cannot blur the figures.
TEST_F(E2E, SliderMovedDuringARunChangesTheStepRate) {
    App app(x, binary);
    const Perm start = MakeData(app);
    ASSERT_EQ(start.size(), std::size_t(N));
    // At 50 before the run, to see "Start" put it back to 30.
    app.ClickAt(Slider.x + Slider.w - 3, Slider.y + Slider.h / 2);
    x.Key(XK_Right);
    x.Key(XK_Right);
    ASSERT_TRUE(app.WaitForSlider(50, 20s)) << "the thumb shows " << app.ReadSlider().value_or(-1);
    const std::vector<Perm> states = StepStates(Algorithm::Bubble, start);
    // The value each phase shows, the steps it is timed over, and the move that leads to it.
    struct Phase {
        int value;
        std::function<void()> move;
        int from = -1, to = -1;
    };
    std::array<Phase, 4> phases{{
        {30, [] {}},
        {20,
         [&] {
             for (int i = 0; i < 5; ++i)
                 app.ClickAt(Slider.x + 3, Slider.y + Slider.h / 2);
         }},
        {50,
         [&] {
             for (int i = 0; i < 3; ++i)
                 x.Key(XK_Right);
         }},
        {10,
         [&] {
             for (int i = 0; i < 4; ++i)
                 x.Key(XK_Left);
         }},
    }};
    constexpr int StepsPerPhase = 30;
    std::size_t phase = 0;
    const RunRecord run = RecordRun(app, states, 180s, [&](double, int step) {
        if (phase == phases.size() || step < 1)
            return;
        Phase& now = phases[phase];
        if (now.from < 0) {
            if (app.ReadSlider() == now.value)
                now.from = step + 2;
        } else if (step >= now.from + StepsPerPhase && phase + 1 < phases.size()) {
            now.to = step;
            phases[++phase].move();
        }
    });
    for (const std::string& fault : run.faults)
        ADD_FAILURE() << fault;
    EXPECT_TRUE(IsDiagonal(run.last));
    phases.back().to = static_cast<int>(states.size()) - 1;
    std::array<StepTiming, 4> at;
    for (std::size_t i = 0; i < phases.size(); ++i) {
        ASSERT_GE(phases[i].from, 0) << "the thumb never showed " << phases[i].value;
        ASSERT_GT(phases[i].to, phases[i].from)
            << "the run ended before the move to " << phases[i].value << " was timed";
        at[i] = TimeSteps(run, states, phases[i].from, phases[i].to);
        ASSERT_GE(at[i].stretches, 8) << "too few steps seen at " << phases[i].value;
        // A pause never ends early: over the whole stretch, every step took at least it.
        EXPECT_GE(at[i].mean, phases[i].value - 1.0) << "at " << phases[i].value;
    }
    for (std::size_t i = 0; i < phases.size(); ++i)
        std::printf("at %d: %.1f ms per step at the quickest (mean %.1f), steps %d to %d\n",
                    phases[i].value, at[i].quick, at[i].mean, phases[i].from, phases[i].to);
    RecordProperty("ms_per_step_30_20_50_10",
                   std::to_string(at[0].quick) + " " + std::to_string(at[1].quick) + " " +
                       std::to_string(at[2].quick) + " " + std::to_string(at[3].quick));
    // Each move changed the pause the way it should, by half its size at least.
    EXPECT_LE(at[1].quick, at[0].quick - 5.0)
        << "clicks beside the thumb did not shorten the pause";
    EXPECT_GE(at[2].quick, at[1].quick + 15.0) << "the arrow keys did not lengthen the pause";
    EXPECT_LE(at[3].quick, at[1].quick - 5.0) << "the arrow keys did not shorten the pause";
}

// Closing from the window manager during a run lets the run finish on the screen, then the
// program ends with status 0.
TEST_F(E2E, CloseDuringARunFinishesTheRunThenExits) {
    if (!x.HasWindowManager())
        GTEST_SKIP() << "needs a window manager to send the close request";
    App app(x, binary);
    ASSERT_TRUE(app.Choose(Algorithm::Shaker)) << "the selector did not show the choice";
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
        // "At once" is a promise to the user, not a figure: this only rules out a hang.
        ExpectCleanExit(app.process, 20s);
    }
}

// A fresh directory for the program to run in: a core would land there.
std::filesystem::path RunDirectory(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("sortvis-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

void ExpectNoCore(const std::filesystem::path& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().rfind("core", 0), std::string::npos)
            << entry.path();
}

// Without a display: one line on stderr that names the cause, status 1, no core.
TEST(NoDisplay, OneLineAndStatusOne) {
    const std::string binary = ProgramPath();
    struct Case {
        std::vector<std::string> env;
        std::string says;
    };
    const std::vector<Case> cases{
        {{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, "(is DISPLAY set?)"},
        {{"DISPLAY=:4093", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, "(is DISPLAY set?)"},
        // A display that would open, but a platform that does not exist.
        {{"WAYLAND_DISPLAY", "QT_QPA_PLATFORM=nosuch"},
         "sortvis: no such display platform \"nosuch\""},
    };
    for (const auto& [env, says] : cases) {
        SCOPED_TRACE(env.front() + " " + env.back());
        const auto dir = RunDirectory("nodisplay");
        Process process = Process::Start(binary, env, dir.string(), (dir / "stderr").string());
        const auto status = process.Wait(30s);
        ASSERT_TRUE(status);
        EXPECT_FALSE(WIFSIGNALED(*status)) << "signal " << WTERMSIG(*status);
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        const std::string text = ReadFile(dir / "stderr");
        std::filesystem::remove(dir / "stderr");
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find(says), std::string::npos) << text;
        EXPECT_EQ(text.back(), '\n');
        ExpectNoCore(dir);
        std::filesystem::remove_all(dir);
    }
}

// The display goes away under the program: its X server ends, or the window's client is
// killed from outside (xkill, `xdotool windowkill`), while idle or in the middle of a run.
// One line on stderr, status 1, no signal and no core.
struct Loss {
    const char* name;
    bool serverEnds; // else the client is killed
    bool inRun;
};

class LostDisplay : public ::testing::TestWithParam<Loss> {};

TEST_P(LostDisplay, OneLineAndStatusOne) {
    const Loss loss = GetParam();
    XServer server;
    const auto dir = RunDirectory("lost");
    const auto runtime = dir / "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::optional<XSession> x(std::in_place, server.display());
    App app(*x, ProgramPath(), {},
            {"DISPLAY=" + server.display(), "XDG_RUNTIME_DIR=" + runtime.string()}, dir.string(),
            (dir / "stderr").string());
    if (loss.inRun) {
        app.ClickCentre(RandomButton);
        const PlotReading data = app.WaitForPlot([](const Perm&) { return true; }, 20s);
        ASSERT_EQ(data.kind, PlotReading::Complete) << data.why;
        ASSERT_TRUE(app.WaitForStartAndTakeReadyReference(20s));
        app.ClickCentre(StartButton);
        // Two new frames: the run is under way, for a few seconds more at 30 ms a step.
        Perm last = data.values;
        int changes = 0;
        app.WaitForPlot(
            [&](const Perm& p) {
                changes += p != last;
                last = p;
                return changes >= 2;
            },
            20s);
        ASSERT_GE(changes, 2) << "the run did not start";
    }
    if (loss.serverEnds) {
        // Our own connection goes first: Xlib would end this test when the server goes.
        x.reset();
        server.Kill();
    } else {
        x->KillClient(app.window);
    }
    const auto status = app.process.Wait(60s);
    ASSERT_TRUE(status) << "the program did not exit";
    ASSERT_FALSE(WIFSIGNALED(*status)) << "signal " << WTERMSIG(*status);
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_EQ(ReadFile(dir / "stderr"), "sortvis: lost the connection to the display\n");
    ExpectNoCore(dir);
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Ways, LostDisplay,
                         ::testing::Values(Loss{"ServerEndsIdle", true, false},
                                           Loss{"ServerEndsInRun", true, true},
                                           Loss{"WindowKilledIdle", false, false},
                                           Loss{"WindowKilledInRun", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
