// The command line of the real program: a run set up entirely by options, the same data from a
// seed in two processes, and the lines that need no display.

#include "app.h"
#include "data_ways.h"
#include "mp4_reader.h"
#include "permutations.h"
#include "read_file.h"
#include "run_log.h"
#include "run_words.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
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

// The rows of text in the topmost popup menu, top to bottom, as the y of their middles on the
// screen; separators are too thin to count.
std::vector<int> MenuRows(XSession& x, Rect popup) {
    const Image menu = x.Capture(popup);
    const std::uint32_t face = menu.at(menu.w / 2, 3);
    const int margin = 3;
    auto rowHasText = [&](int row) {
        for (int col = margin; col < menu.w - margin; ++col)
            if (menu.at(col, row) != face)
                return true;
        return false;
    };
    std::vector<int> rows;
    for (int y = margin; y < menu.h - margin;) {
        if (!rowHasText(y)) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < menu.h - margin && rowHasText(y))
            ++y;
        if (y - top >= 6)
            rows.push_back(popup.y + (top + y) / 2);
    }
    return rows;
}

// Waits for a popup other than `other`; none when it does not come.
std::optional<Rect> WaitForPopup(XSession& x, std::optional<Rect> other) {
    for (auto deadline = Clock::now() + 5s; Clock::now() < deadline; Pause(10ms)) {
        const auto popup = x.FindPopup();
        if (popup && (!other || popup->x != other->x || popup->y != other->y)) {
            Pause(300ms); // drawn
            return popup;
        }
    }
    return std::nullopt;
}

// Clicks the plot menu's text row `item`, and in its submenu the row `subItem`.
void ChooseFromPlotMenu(App& app, std::size_t item, std::optional<std::size_t> subItem) {
    app.ClickAt(PlotArea.x + PlotArea.w / 2, PlotArea.y + PlotArea.h / 2, 3);
    const auto menu = WaitForPopup(app.x, std::nullopt);
    ASSERT_TRUE(menu) << "no menu on a right click";
    const std::vector<int> rows = MenuRows(app.x, *menu);
    ASSERT_GT(rows.size(), item);
    app.x.Click(menu->x + 30, rows[item]);
    if (!subItem)
        return;
    const auto sub = WaitForPopup(app.x, menu);
    ASSERT_TRUE(sub) << "no submenu";
    const std::vector<int> subRows = MenuRows(app.x, *sub);
    ASSERT_GT(subRows.size(), *subItem);
    app.x.Click(sub->x + 30, subRows[*subItem]);
}

// Does what the row does, as a user would, and returns the data the plot then shows.
Perm DoWay(App& app, const DataWay& way) {
    constexpr std::size_t NewData = 4, LastRun = 5; // after the four items of a run
    Perm shown = app.Plot().values;
    auto changed = [&] {
        const Perm before = shown;
        const PlotReading plot = app.WaitForPlot([&](const Perm& p) { return p != before; }, 10s);
        EXPECT_EQ(plot.kind, PlotReading::Complete) << plot.why;
        shown = plot.values;
        Pause(300ms); // the button comes up, the menu goes
    };
    for (DataAct act : way.acts) {
        switch (act) {
        case DataAct::Random:
            app.ClickCentre(RandomButton);
            changed();
            break;
        case DataAct::MenuRandom:
        case DataAct::MenuReversed:
        case DataAct::MenuNearlySorted:
        case DataAct::MenuSorted:
        case DataAct::MenuOrganPipe:
            ChooseFromPlotMenu(app, NewData,
                               static_cast<std::size_t>(act) -
                                   static_cast<std::size_t>(DataAct::MenuRandom));
            changed();
            break;
        case DataAct::LastRun:
            ChooseFromPlotMenu(app, LastRun, std::nullopt);
            changed();
            break;
        case DataAct::RunToEnd: {
            app.ClickCentre(StartButton);
            const PlotReading plot = app.WaitForPlot(IsDiagonal, 60s);
            EXPECT_TRUE(IsDiagonal(plot.values)) << "the run did not end";
            EXPECT_TRUE(app.WaitForControls(FreshOrDone, 10s)) << app.DescribeControls();
            shown = plot.values;
            break;
        }
        case DataAct::RunAndStop:
            ADD_FAILURE() << "a stop offers no command to compare with";
            break;
        }
    }
    return shown;
}

// Each command the tooltip offers, run: its first "Random" shows the data the tooltip was
// about. The tooltip's lines are those of the window test's table, which checks them.
TEST(Options, TheTooltipsCommandMakesTheDataShownAgain) {
    XSession x;
    int compared = 0;
    for (const DataWay& way : DataWays()) {
        const std::vector<std::string> offered = OfferedArguments(way.origin);
        // A clock's seed is known only from the tooltip, which the screen does not spell.
        if (offered.empty() || way.origin.find("{seed}") != std::string::npos)
            continue;
        SCOPED_TRACE(way.name);
        Perm shown;
        {
            App app(x, ProgramPath(), way.args);
            app.TakeFreshReferences();
            shown = DoWay(app, way);
            x.RequestClose(app.window);
            app.process.Wait(10s);
        }
        ASSERT_EQ(shown.size(), std::size_t(N));
        App again(x, ProgramPath(), offered);
        again.ClickCentre(RandomButton);
        const PlotReading plot = again.WaitForPlot([](const Perm&) { return true; }, 10s);
        EXPECT_EQ(plot.values, shown) << "the command does not make the data shown";
        x.RequestClose(again.window);
        again.process.Wait(10s);
        ++compared;
    }
    EXPECT_GE(compared, 12);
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

// A class's own values and a small size, read back from the screen as blocks: in the order of
// their values before the run, and as the sorted staircase after it.
TEST(Options, OwnValuesAndASmallSizeShowAsBlocksSortedToAStaircase) {
    XSession x;
    {
        const Perm own{38, 27, 43, 3, 9, 82, 10};
        App app(x, ProgramPath(), {"--values", "38,27,43,3,9,82,10", "--speed", "10"});
        app.TakeFreshReferences();
        app.ClickCentre(RandomButton);
        ASSERT_TRUE(app.WaitForStartAndTakeReadyReference(10s));
        const BlockReading start = ReadBlocks(app.CapturePlot(), app.face, 7);
        ASSERT_TRUE(start.whole) << start.why;
        // Higher values lower, so the blocks rank as the values do.
        for (std::size_t i = 0; i < own.size(); ++i)
            for (std::size_t j = 0; j < own.size(); ++j)
                EXPECT_EQ(own[i] < own[j], start.tops[i] < start.tops[j]) << i << ", " << j;
        app.ClickCentre(StartButton);
        ASSERT_TRUE(app.WaitForControls(FreshOrDone, 30s));
        const BlockReading done = ReadBlocks(app.CapturePlot(), app.face, 7);
        ASSERT_TRUE(done.whole) << done.why;
        std::vector<int> sorted = start.tops;
        std::ranges::sort(sorted);
        EXPECT_EQ(done.tops, sorted);
        x.RequestClose(app.window);
        app.process.Wait(10s);
    }
    App app(x, ProgramPath(), {"--size", "8", "--data", "reversed"});
    app.ClickCentre(RandomButton);
    const auto deadline = Clock::now() + 10s;
    BlockReading reversed;
    do {
        reversed = ReadBlocks(app.CapturePlot(), app.face, 8);
    } while (!reversed.whole && Clock::now() < deadline);
    ASSERT_TRUE(reversed.whole) << reversed.why;
    // Eight blocks of 37, 2 pixels in: the anti-diagonal's staircase.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(reversed.tops[static_cast<std::size_t>(i)], 2 + (7 - i) * 37) << i;
    x.RequestClose(app.window);
    app.process.Wait(10s);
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
    const std::string mapped = ReadFile("/proc/" + std::to_string(app.process.pid()) + "/maps");
    ASSERT_NE(mapped.find("libQt6Widgets"), std::string::npos) << "not the program's map";
    for (const char* library : {"libavcodec", "libavformat", "libavutil", "libswscale", "libgif",
                                "libx264", "libsortvis-record", "libQt6Qml"})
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
    // A name the shell can make that is no UTF-8: written as given, and named in messages as
    // the shell quotes it, as one with a newline is.
    const std::string bytes = (dir / "bad\xffname.gif").string();
    const std::string newline = (dir / "a\nb.gif").string();
    // A link to itself is no place to write to.
    const std::string loop = (dir / "loop.gif").string();
    std::filesystem::create_symlink("loop.gif", loop);
    const std::vector<Case> cases{
        {"--help", 0, "Usage: sortvis [options]\n", ""},
        {"-v", 0, std::string("sortvis ") + SORTVIS_VERSION + "\n", ""},
        {"--speed 5", 2, "", "sortvis: --speed takes a whole number from 10 to 50, not '5'"},
        {"--data zigzag", 2, "", "sortvis: unknown data shape 'zigzag'"},
        {"--bogus", 2, "", "sortvis: unknown option '--bogus'"},
        {"-speed 20", 2, "", "sortvis: unknown option '-speed'; did you mean '--speed'?"},
        {"--help --help", 0, "Usage: sortvis [options]\n", ""},
        {"--version --version", 0, std::string("sortvis ") + SORTVIS_VERSION + "\n", ""},
        {"stray", 2, "", "sortvis: unexpected argument 'stray'"},
        // A recording needs no display either. At 10 ms a GIF frame holds two steps.
        {"--record " + gif + " --data reversed --algorithm quick --speed 10", 0,
         "wrote " + gif + ": 163 frames, 6.220 s\n", "recording QuickSort: 322 steps\n"},
        {"--record " + bytes + " --data reversed --algorithm quick --speed 10", 0,
         "wrote $'" + dir.string() + "/bad\\xffname.gif': 163 frames, 6.220 s\n",
         "recording QuickSort: 322 steps\n"},
        {"--record '" + newline + "' --data reversed --algorithm quick --speed 10", 0,
         "wrote $'" + dir.string() + "/a\\nb.gif': 163 frames, 6.220 s\n",
         "recording QuickSort: 322 steps\n"},
        {"--record " + loop, 1, "",
         "sortvis: cannot write " + loop + ": Too many levels of symbolic links\n"},
        {"--record " + (dir / "r.png").string(), 2, "",
         "sortvis: " + (dir / "r.png").string() + ": cannot record into this kind of file"},
        {"--record " + (dir / "none" / "r.gif").string(), 1, "",
         "sortvis: cannot write " + (dir / "none" / "r.gif").string() + ": "},
        // A GIF has no sound track.
        {"--record " + (dir / "s.gif").string() + " --sound", 2, "",
         "sortvis: " + (dir / "s.gif").string() + ": a GIF has no sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                    ProgramPath() + "' " + c.args + " >'" + (dir / "out").string() +
                                    "' 2>'" + (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        const std::string out = ReadFile(dir / "out");
        const std::string err = ReadFile(dir / "err");
        EXPECT_EQ(out.rfind(c.stdoutStart, 0), 0u) << out;
        EXPECT_EQ(err.rfind(c.stderrStart, 0), 0u) << err;
        if (c.status == 0) {
            EXPECT_EQ(err, c.stderrStart);
        } else {
            EXPECT_EQ(out, "");
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(bytes));
    EXPECT_TRUE(std::filesystem::is_regular_file(newline));
    EXPECT_TRUE(std::filesystem::is_symlink(loop));
    EXPECT_FALSE(std::filesystem::exists(dir / "s.gif"));
    std::filesystem::remove_all(dir);
}

// The real program writes a run's trace without a display: the same lines into a file, made
// whole through a temporary one, and to standard output; a file it cannot make leaves nothing.
TEST(CommandLineWithoutDisplay, TraceOfARunIntoAFileAndToStandardOutput) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("sortvis-trace-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string run = "--algorithm insertion --values 38,27,43";
    auto sortvis = [&](const std::string& args) {
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                    ProgramPath() + "' " + args + " >'" + (dir / "out").string() +
                                    "' 2>'" + (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string file = (dir / "run.jsonl").string();
    ASSERT_EQ(sortvis("--trace " + file + " " + run), 0) << ReadFile(dir / "err");
    EXPECT_EQ(ReadFile(dir / "out"), "");
    EXPECT_EQ(ReadFile(dir / "err"), "");
    const std::string trace = ReadFile(file);
    EXPECT_EQ(trace.rfind("{\"sort\": \"InsertionSort\", \"data\": [38, 27, 43], ", 0), 0u);
    // The first line, then two comparisons, a swap and two steps.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 6) << trace;

    ASSERT_EQ(sortvis("--trace - " + run), 0);
    EXPECT_EQ(ReadFile(dir / "out"), trace);

    const std::string nowhere = (dir / "none" / "run.jsonl").string();
    EXPECT_EQ(sortvis("--trace " + nowhere + " " + run), 1);
    const std::string err = ReadFile(dir / "err");
    EXPECT_EQ(err.rfind("sortvis: cannot write " + nowhere + ": ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    // Nothing but the trace and the two captures is left, no temporary file among them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 3);
    std::filesystem::remove_all(dir);
}

// The real program records quick sort by each comparison with its words: it says the frames
// first, and the MP4's timed-text track, read back through libavformat, holds each frame's
// event in words exactly while the frame is on screen.
TEST(CommandLineWithoutDisplay, WordsTrackOfEachComparison) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("sortvis-words-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string mp4 = (dir / "words.mp4").string();
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + ProgramPath() + "' --record " +
        mp4 + " --data reversed --algorithm quick --step-by comparisons --words --scale 1" + " >'" +
        (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir / "err");

    // A frame per comparison, and the start, the final hold and its repeat.
    const RunLog run = LogRun(3, Descending(300));
    std::vector<std::size_t> comparisons;
    for (std::size_t i = 0; i < run.EventCount(); ++i)
        if (run.Event(i).kind == RunEvent::Kind::Comparison)
            comparisons.push_back(i);
    const bool endsOnComparison = comparisons.back() + 1 == run.EventCount();
    const std::size_t frames = comparisons.size() + (endsOnComparison ? 0 : 1) + 3;
    const DecodedVideo video = DecodeVideo(QString::fromStdString(mp4));
    ASSERT_TRUE(video.error.isEmpty()) << video.error.toStdString();
    ASSERT_EQ(video.startMs.size(), frames);
    char counts[100];
    std::snprintf(counts, sizeof counts, "%zu frames, %.3f s\n", frames,
                  static_cast<double>(video.lengthMs) / 1000.0);
    EXPECT_EQ(ReadFile(dir / "err"),
              std::string("recording QuickSort, each comparison: ") + counts);
    EXPECT_EQ(ReadFile(dir / "out"), "wrote " + mp4 + ": " + counts);

    const DecodedWords words = ReadWords(QString::fromStdString(mp4));
    ASSERT_TRUE(words.error.isEmpty()) << words.error.toStdString();
    ASSERT_EQ(words.lines.size(), frames - 3);
    for (std::size_t i = 0; i < words.lines.size(); ++i) {
        EXPECT_EQ(words.startMs[i], video.startMs[i + 1]) << "line " << i;
        EXPECT_EQ(words.startMs[i] + words.holdMs[i], video.startMs[i + 2]) << "line " << i;
    }
    // The first comparison, in the first step, letter for letter.
    EXPECT_EQ(words.lines.front(), EventWords(run.Event(comparisons.front()), 1));
    std::int64_t lastStep = 1;
    for (std::size_t i = 0; i < comparisons.back(); ++i)
        lastStep += run.Event(i).kind == RunEvent::Kind::StepEnd ? 1 : 0;
    EXPECT_EQ(words.lines[comparisons.size() - 1],
              EventWords(run.Event(comparisons.back()), lastStep));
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
    const std::string err = ReadFile(dir / "err");
    EXPECT_EQ(err.rfind("sortvis: cannot record: libsortvis-record.so is not installed", 0), 0u)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(std::filesystem::file_size(dir / "out"), 0u);
    EXPECT_FALSE(std::filesystem::exists(gif));
    std::filesystem::remove_all(dir);
}

} // namespace
