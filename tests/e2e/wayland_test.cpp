// The program in a Wayland session: weston's headless backend, with XWayland and without, each
// started by the test. Where XWayland is there the window is an X window at its designed place;
// without it, a Wayland one; a platform the user names wins.

#include "app.h"
#include "read_file.h"
#include "weston.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace std::chrono_literals;

namespace {

struct Session {
    const char* name;
    bool xwayland;
    std::vector<std::string> env; // the user's own
    bool wayland;                 // the platform the window is to come on
};

const Session Sessions[] = {
    {"XWayland", true, {}, false},
    {"XWaylandUserNamesWayland", true, {"QT_QPA_PLATFORM=wayland"}, true},
    {"NoXWayland", false, {}, true},
};

// The program started in the session, and its window once the compositor shows it.
struct Program {
    Program(Weston& weston, const Session& session, const std::vector<std::string>& args)
        : dir(std::filesystem::temp_directory_path() /
              ("sortvis-wayland-" + std::string(session.name) + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::vector<std::string> env = weston.Session();
        env.insert(env.end(), session.env.begin(), session.env.end());
        process = Process::Start(ProgramPath(), env, dir.string(), (dir / "stderr").string(), args);
        const auto deadline = Clock::now() + 30s;
        while (!(window = weston.FindWindow("Visualization[^']*")) && process.Running() &&
               Clock::now() < deadline)
            Pause(20ms);
        startupMs =
            std::chrono::duration<double, std::milli>(Clock::now() - process.started()).count();
    }
    ~Program() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    Process process;
    std::optional<Weston::Window> window;
    double startupMs = 0;
};

std::optional<WindowId> WaitForXWindow(XSession& x, pid_t pid) {
    const auto deadline = Clock::now() + 20s;
    std::optional<WindowId> window;
    while (!(window = x.FindWindow(pid)) && Clock::now() < deadline)
        Pause(20ms);
    return window;
}

class Wayland : public ::testing::TestWithParam<Session> {};

TEST_P(Wayland, WindowAppearsAndARunEndsOnTheDiagonal) {
    const Session& session = GetParam();
    Weston weston(session.xwayland);
    Program program(weston, session,
                    {"--start", "--algorithm", "quick", "--seed", "7", "--speed", "10"});
    ASSERT_TRUE(program.window) << "no window; stderr: " << ReadFile(program.dir / "stderr");
    std::printf("[ figure ] %s: window on the screen %.0f ms after the start, view at %d,%d\n",
                session.name, program.startupMs, program.window->view.x, program.window->view.y);
    EXPECT_EQ(program.window->wayland, session.wayland);
    if (!session.wayland) {
        // An X window: where the program puts it, in the compositor's frame.
        // weston's frame tells no extents: the client lies inside it, a border and a title
        // bar from the frame's corner at the designed place.
        XSession x(weston.display());
        const auto window = WaitForXWindow(x, program.process.pid());
        ASSERT_TRUE(window);
        // The compositor's window manager moves its frame to the place a moment after the
        // window is mapped: until then the client sits near the screen's corner.
        auto designed = [](const Rect& client) {
            return client.x > 317 && client.x <= 317 + 10 && client.y > 145 && client.y <= 145 + 40;
        };
        Rect client = x.ClientRect(*window);
        for (const auto deadline = Clock::now() + 5s; !designed(client) && Clock::now() < deadline;
             client = x.ClientRect(*window))
            Pause(50ms);
        EXPECT_TRUE(designed(client)) << "the client at " << client.x << "," << client.y;
    }

    // Read back from the compositor's screen until the plot is the diagonal.
    PlotReading reading;
    const auto deadline = Clock::now() + 60s;
    int screenshots = 0;
    while (Clock::now() < deadline) {
        const auto screen = weston.Screenshot();
        ASSERT_TRUE(screen) << "no screenshot";
        ++screenshots;
        const auto found = FindPlot(*screen, program.window->view);
        if (!found) {
            reading.why = "no plot in the window";
        } else {
            reading = ReadPlot(screen->crop(found->plot), found->face);
            if (reading.kind == PlotReading::Complete && IsDiagonal(reading.values))
                break;
        }
        Pause(50ms);
    }
    EXPECT_EQ(reading.kind, PlotReading::Complete) << reading.why << " after " << screenshots;
    EXPECT_TRUE(IsDiagonal(reading.values));
    EXPECT_TRUE(program.process.Running());
}

// The compositor's end is the display's end: one line and status 1, idle or in a run.
TEST_P(Wayland, CompositorsEndGivesOneLineAndStatusOne) {
    const Session& session = GetParam();
    for (const bool inRun : {false, true}) {
        Weston weston(session.xwayland);
        std::vector<std::string> args{"--seed", "7", "--speed", "50"};
        if (inRun)
            args.push_back("--start");
        Program program(weston, session, args);
        ASSERT_TRUE(program.window) << "no window; stderr: " << ReadFile(program.dir / "stderr");
        Pause(500ms);
        weston.Kill();
        const auto status = program.process.Wait(60s);
        ASSERT_TRUE(status) << "the program did not exit";
        ASSERT_FALSE(WIFSIGNALED(*status)) << "signal " << WTERMSIG(*status);
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 1) << (inRun ? "in a run" : "idle");
        EXPECT_EQ(ReadFile(program.dir / "stderr"), "sortvis: lost the connection to the display\n")
            << (inRun ? "in a run" : "idle");
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, Wayland, ::testing::ValuesIn(Sessions),
                         [](const auto& info) { return std::string(info.param.name); });

// A close request during a run, as the compositor's frame sends it: the run finishes, then the
// program exits with 0. Only an X window takes a request from outside: weston's headless
// backend has no input to press the close box of a Wayland window with.
TEST(WaylandSession, CloseDuringARunExitsZero) {
    Weston weston(true);
    Program program(weston, Sessions[0],
                    {"--start", "--algorithm", "bubble", "--seed", "7", "--speed", "10"});
    ASSERT_TRUE(program.window) << "no window; stderr: " << ReadFile(program.dir / "stderr");
    XSession x(weston.display());
    const auto window = WaitForXWindow(x, program.process.pid());
    ASSERT_TRUE(window);
    Pause(300ms);
    SendCloseRequest(x, *window);
    // The run goes on to its end first.
    Pause(500ms);
    EXPECT_TRUE(program.process.Running()) << "closed before the run's end";
    const auto status = program.process.Wait(60s);
    ASSERT_TRUE(status) << "the program did not exit";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_EQ(ReadFile(program.dir / "stderr"), "");
}

} // namespace
