// The command line of the real program: a run set up entirely by options, the same data from a
// seed in two processes, and the lines that need no display.

#include "app.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/wait.h>

using namespace std::chrono_literals;

namespace {

Perm Reversed() {
    Perm values(N);
    for (int i = 0; i < N; ++i)
        values[static_cast<std::size_t>(i)] = N - 1 - i;
    return values;
}

int OnAntiDiagonal(const Perm& values) {
    int count = 0;
    for (int i = 0; i < N; ++i)
        count += values[static_cast<std::size_t>(i)] == N - 1 - i;
    return count;
}

// The data the first and second "Random" show in a fresh program started with `args`.
std::vector<Perm> FirstTwoData(XSession& x, const std::vector<std::string>& args) {
    App app(x, ProgramPath(), args);
    std::vector<Perm> data;
    for (int press = 0; press < 2; ++press) {
        app.ClickCentre(RandomButton);
        const Perm before = data.empty() ? Perm{} : data.back();
        const PlotReading plot = app.WaitForPlot([&](const Perm& p) { return p != before; }, 10s);
        EXPECT_EQ(plot.kind, PlotReading::Complete) << plot.why;
        data.push_back(plot.values);
        // Let the button come up before the next click.
        Pause(300ms);
    }
    x.RequestClose(app.window);
    app.process.Wait(10s);
    return data;
}

TEST(Options, ReversedDataRunsByQuickSortToTheDiagonalOnItsOwn) {
    XSession x;
    App app(x, ProgramPath(),
            {"--seed", "7", "--data", "reversed", "--algorithm", "quick", "--start"});
    const std::vector<Perm> states = StepStates(Algorithm::Quick, Reversed());
    std::size_t step = 0;
    std::vector<std::string> faults;
    Perm first;
    const auto deadline = Clock::now() + 120s;
    // Sample until the diagonal is shown, each frame a later step of the sort of the
    // anti-diagonal.
    while (Clock::now() < deadline && faults.size() < 5) {
        const PlotReading plot = app.Plot();
        if (plot.kind != PlotReading::Complete) {
            faults.push_back("incomplete frame: " + plot.why);
            continue;
        }
        if (first.empty())
            first = plot.values;
        const auto match = std::find(states.begin() + static_cast<std::ptrdiff_t>(step),
                                     states.end(), plot.values);
        if (match == states.end()) {
            faults.push_back("a frame is no later step of the quick sort of the anti-diagonal");
            continue;
        }
        step = static_cast<std::size_t>(match - states.begin());
        if (IsDiagonal(plot.values))
            break;
        Pause(2ms);
    }
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
    ASSERT_FALSE(first.empty());
    std::printf("first frame seen: %d of %d values on the anti-diagonal\n", OnAntiDiagonal(first),
                N);
    // Each early step puts two values in place: the first frame seen is still mostly the
    // anti-diagonal, with room for a slow start on a busy machine.
    EXPECT_GE(OnAntiDiagonal(first), 150) << "first frame seen at step " << step;
    EXPECT_TRUE(IsDiagonal(app.Plot().values)) << "the run did not reach the diagonal";
    Pause(500ms);
    EXPECT_TRUE(IsDiagonal(app.Plot().values)) << "the diagonal did not stay";
    if (x.HasWindowManager()) {
        x.RequestClose(app.window);
        const auto status = app.process.Wait(10s);
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    }
}

TEST(Options, ASeedGivesTheSameDataInTwoProcesses) {
    XSession x;
    const std::vector<Perm> first = FirstTwoData(x, {"--seed", "42"});
    const std::vector<Perm> again = FirstTwoData(x, {"--seed", "42"});
    const std::vector<Perm> other = FirstTwoData(x, {"--seed", "43"});
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(first[0].size(), std::size_t(N));
    EXPECT_EQ(again, first);
    EXPECT_NE(first[1], first[0]) << "the second press did not move on in the sequence";
    EXPECT_NE(other[0], first[0]);
    EXPECT_NE(other[1], first[1]);
}

// The encoders are the recorder's alone: a window that records nothing never maps them.
TEST(Options, TheWindowLoadsNoEncoder) {
    XSession x;
    App app(x, ProgramPath());
    app.ClickCentre(RandomButton);
    app.WaitForPlot([](const Perm&) { return true; }, 10s);
    std::ifstream maps("/proc/" + std::to_string(app.process.pid()) + "/maps");
    const std::string mapped{std::istreambuf_iterator<char>(maps), {}};
    ASSERT_NE(mapped.find("libQt6Widgets"), std::string::npos) << "not the program's map";
    for (const char* library : {"libavcodec", "libavformat", "libavutil", "libswscale", "libgif",
                                "libx264", "libsortvis-record"})
        EXPECT_EQ(mapped.find(library), std::string::npos) << library << " is loaded";
    x.RequestClose(app.window);
    EXPECT_TRUE(app.process.Wait(10s).has_value());
}

// Help, version and bad input need no display: they print and exit before any window.
TEST(CommandLineWithoutDisplay, PrintsAndExits) {
    struct Case {
        std::string args;
        int status;
        std::string stdoutStart, stderrStart;
    };
    const auto dir =
        std::filesystem::temp_directory_path() / ("sortvis-cli-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string gif = (dir / "r.gif").string();
    const std::vector<Case> cases{
        {"--help", 0, "Usage: sortvis [options]\n", ""},
        {"-v", 0, std::string("sortvis ") + SORTVIS_VERSION + "\n", ""},
        {"--speed 5", 2, "", "sortvis: --speed takes a whole number from 10 to 50, not '5'"},
        {"--data zigzag", 2, "", "sortvis: unknown data shape 'zigzag'"},
        {"--bogus", 2, "", "sortvis: unknown option 'bogus'"},
        {"stray", 2, "", "sortvis: unexpected argument 'stray'"},
        // A recording needs no display either. At 10 ms a GIF frame holds two steps.
        {"--record " + gif + " --data reversed --algorithm quick --speed 10", 0,
         "wrote " + gif + ": 163 frames, 6.220 s\n", "recording QuickSort: 322 steps\n"},
        {"--record " + (dir / "r.png").string(), 2, "",
         "sortvis: " + (dir / "r.png").string() + ": cannot record into this kind of file"},
        {"--record " + (dir / "none" / "r.gif").string(), 1, "",
         "sortvis: cannot write " + (dir / "none" / "r.gif").string() + ": "},
    };
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                    ProgramPath() + "' " + c.args + " >'" + (dir / "out").string() +
                                    "' 2>'" + (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        const std::string out = read(dir / "out");
        const std::string err = read(dir / "err");
        EXPECT_EQ(out.rfind(c.stdoutStart, 0), 0u) << out;
        EXPECT_EQ(err.rfind(c.stderrStart, 0), 0u) << err;
        if (c.status == 0) {
            EXPECT_EQ(err, c.stderrStart);
        } else {
            EXPECT_EQ(out, "");
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
    std::filesystem::remove_all(dir);
}

// The program without its recorder module still opens its window, but cannot record.
TEST(CommandLineWithoutDisplay, RecordingWithoutItsModuleFailsPlainly) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("sortvis-alone-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto program = dir / "sortvis";
    std::filesystem::copy_file(ProgramPath(), program);
    const std::string gif = (dir / "r.gif").string();
    const std::string command = "env -u DISPLAY '" + program.string() + "' --record '" + gif +
                                "' >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() +
                                "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(dir / "err");
    const std::string err{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(err.rfind("sortvis: cannot record: libsortvis-record.so is not installed", 0), 0u)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(std::filesystem::file_size(dir / "out"), 0u);
    EXPECT_FALSE(std::filesystem::exists(gif));
    std::filesystem::remove_all(dir);
}

} // namespace
