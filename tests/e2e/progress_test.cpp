// A recording of the real program on a terminal, read through a pseudo-terminal: its progress
// line rewrites itself and ends complete; off a terminal the same recording prints no more.

#include "app.h"
#include "read_file.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct Ran {
    int status = -1;
    std::string out; // stdout, a file
    std::string err; // stderr, the terminal or a file
};

// Runs the program with no display, stdout into a file and stderr on a pseudo-terminal of its
// own when `onTerminal`, into a file otherwise.
Ran RunProgram(const std::vector<std::string>& args, const std::filesystem::path& dir,
               bool onTerminal) {
    int master = -1, slave = -1;
    if (onTerminal) {
        termios raw{};
        cfmakeraw(&raw);
        // Raw, so that the line's bytes arrive as written, with no newline translation.
        if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0)
            return {};
    }
    const std::string out = (dir / "out").string(), err = (dir / "err").string();
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFile =
            onTerminal ? slave : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(nothing, 0);
        dup2(outFile, 1);
        dup2(errFile, 2);
        if (master >= 0)
            close(master);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        std::vector<std::string> all{ProgramPath()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Ran ran;
    if (onTerminal) {
        close(slave);
        // Read until the program's end closes the terminal's last writer.
        char buffer[4096];
        for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;)
            ran.err.append(buffer, static_cast<std::size_t>(got));
        close(master);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.out = ReadFile(out);
    if (!onTerminal)
        ran.err = ReadFile(err);
    return ran;
}

std::size_t Digits(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c != ',')
            digits += c;
    return std::stoul(digits);
}

// One state of the progress line: "45%: 2,230 of 4,954 frames", then ", 713 frames a second, 6 s
// left" once there is a rate, then the spaces that cover a longer line before it.
struct Progress {
    std::size_t share = 0, done = 0, total = 0;
};

std::optional<Progress> ReadProgress(const std::string& line) {
    std::size_t share = 0;
    char done[32] = {}, total[32] = {};
    int end = 0;
    if (std::sscanf(line.c_str(), "%zu%%: %31[0-9,] of %31[0-9,] frames%n", &share, done, total,
                    &end) != 3 ||
        end == 0)
        return std::nullopt;
    std::string rest = line.substr(static_cast<std::size_t>(end));
    rest.erase(rest.find_last_not_of(' ') + 1);
    const bool rated = rest.rfind(", ", 0) == 0 && rest.find(" a second, ") != std::string::npos &&
                       rest.size() > 5 && rest.compare(rest.size() - 5, 5, " left") == 0;
    if (!rest.empty() && !rated)
        return std::nullopt;
    return Progress{share, Digits(done), Digits(total)};
}

} // namespace

TEST(CommandLineWithoutDisplay, RecordingOnATerminalShowsItsProgress) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("sortvis-progress-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string mp4 = (dir / "run.mp4").string();
    // Some thousand frames: long enough for the line to change while it runs.
    const std::vector<std::string> args{"--record", mp4,         "--algorithm", "bubble",  "--size",
                                        "70",       "--step-by", "comparisons", "--scale", "1"};
    const Ran plain = RunProgram(args, dir, false);
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Ran shown = RunProgram(args, dir, true);
    ASSERT_EQ(shown.status, 0) << shown.err;

    // Off a terminal, the first line alone; on one, the same line, then the progress line.
    const std::string header = "recording BubbleSort, each comparison: ";
    ASSERT_EQ(plain.err.rfind(header, 0), 0u) << plain.err;
    ASSERT_EQ(std::count(plain.err.begin(), plain.err.end(), '\n'), 1) << plain.err;
    ASSERT_EQ(plain.err.back(), '\n');
    std::size_t frames = 0;
    ASSERT_EQ(std::sscanf(plain.err.c_str() + header.size(), "%zu frames, ", &frames), 1);
    EXPECT_EQ(shown.out, plain.out);
    ASSERT_EQ(shown.err.rfind(plain.err, 0), 0u) << shown.err;
    const std::string progress = shown.err.substr(plain.err.size());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), '\r');
    // One line, ended once, when the recording is done.
    EXPECT_EQ(progress.back(), '\n');
    EXPECT_EQ(std::count(progress.begin(), progress.end(), '\n'), 1);

    // Each rewrite: the share done, the frames so far of all; the rate and the time left once
    // there is a rate to tell.
    std::vector<Progress> lines;
    std::size_t shownBefore = 0; // the letters the line before left on screen
    for (std::size_t from = 1, to; (to = progress.find_first_of("\r\n", from)) != std::string::npos;
         from = to + 1) {
        const std::string line = progress.substr(from, to - from);
        SCOPED_TRACE(line);
        const std::optional<Progress> read = ReadProgress(line);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->total, frames);
        EXPECT_EQ(read->share, read->done * 100 / frames);
        if (!lines.empty()) {
            EXPECT_GE(read->done, lines.back().done);
            EXPECT_GE(read->share, lines.back().share);
        }
        // Padded to cover what a longer line before it left.
        EXPECT_GE(line.size(), shownBefore);
        shownBefore = line.find_last_not_of(' ') + 1;
        lines.push_back(*read);
    }
    ASSERT_GE(lines.size(), 2u) << "the line was never rewritten";
    // The first at the first frame, for a sign of life; the last complete.
    EXPECT_EQ(lines.front().done, 1u);
    EXPECT_EQ(lines.back().share, 100u);
    EXPECT_EQ(lines.back().done, frames);
    std::filesystem::remove_all(dir);
}
