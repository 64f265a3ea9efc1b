// The window's sound through a real PulseAudio server of the test's own, heard on the null
// sink's monitor: sound while a run goes, silence while paused and after Esc, one step's sound
// after "Step forward", and what a missing or lost server does to the program.

#include "app.h"
#include "damage_watch.h"
#include "sound_server.h"

#include <X11/keysym.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// Sound louder than this is the program's; the silent stream and the null sink add nothing.
constexpr double Heard = 0.05;
constexpr double Quiet = 0.002;

std::string Log(const char* name) {
    return (fs::temp_directory_path() / (std::string("sortvis-sound-") + name + ".log")).string();
}

// The program's stderr goes to `log`; what it printed on the way out says why a status is not 0.
void ExpectCloseGivesZero(App& app, const std::string& log) {
    app.x.RequestClose(app.window);
    const auto status = app.process.Wait(20s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after the close";
    std::ostringstream printed;
    for (const std::string& line : Lines(log))
        printed << "\n" << line;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "status " << *status << printed.str();
}

} // namespace

// A run with sound at the slowest pace, taken hold of with its keys.
TEST(LiveSound, FollowsTheRunAndItsKeys) {
    SoundServer sound;
    XSession x;
    const std::string log = Log("keys");
    App app(x, ProgramPath(), {"--sound", "--start", "--algorithm", "bubble", "--speed", "50"},
            sound.Env(), {}, log);
    // The run goes: sound.
    app.WaitForPlot([](const Perm& p) { return !IsDiagonal(p); }, 20s);
    Pause(1500ms);
    const auto running = Clock::now();
    ASSERT_TRUE(sound.Reach(running));
    EXPECT_GT(sound.Loudest(running - 1000ms, running), Heard) << "no sound during the run";

    // Paused: silence from the next step on.
    x.Key(XK_space);
    const auto paused = Clock::now();
    Pause(1000ms);
    ASSERT_TRUE(sound.Reach(paused + 1000ms));
    EXPECT_LT(sound.Loudest(paused + 300ms, paused + 1000ms), Quiet) << "sound while paused";

    // Steps forward, one at a time: each step's sound, once, within the output's latency of its
    // frame. The frame appeared between the server's stamp and the event's coming, and the
    // sound is placed at its play time to within a millisecond (sound_server.h). The output's
    // latency is its 20 ms buffer, the server's 5 ms requests that top it up and the sink's 1 ms;
    // 40 ms leaves 14 ms for a loaded machine. A busy moment can hold one step's sound back
    // further, so the bound is on the middle of five.
    DamageWatch damage(app.window);
    std::vector<double> delays;
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE("step forward " + std::to_string(step + 1));
        const PlotReading before = app.Plot();
        const auto asked = Clock::now();
        x.Key(XK_period);
        const PlotReading after =
            app.WaitForPlot([&](const Perm& p) { return p != before.values; }, 5s);
        ASSERT_NE(after.values, before.values) << "the step did not show";
        Pause(600ms);
        ASSERT_TRUE(sound.Reach(asked + 600ms));
        const auto shown = damage.FirstAfter(asked, PlotArea);
        ASSERT_TRUE(shown.has_value()) << "no change of the plot reached the X server";
        const auto onset = sound.Onset(asked - 100ms, asked + 600ms, Heard);
        ASSERT_TRUE(onset.has_value()) << "the step forward was not heard";
        EXPECT_GT(Ms(*onset - asked), 0.0) << "sound before the key";
        EXPECT_LT(sound.Loudest(*onset + 200ms, asked + 600ms), Quiet) << "the step sounded on";
        delays.push_back(Ms(*onset - shown->stamped));
    }
    std::sort(delays.begin(), delays.end());
    EXPECT_LT(delays[2], 40.0) << "frame to sound: " << delays[0] << " to " << delays[4] << " ms";

    // Resumed, then stopped: silence within one pause.
    x.Key(XK_space);
    Pause(1000ms);
    const auto resumed = Clock::now();
    ASSERT_TRUE(sound.Reach(resumed));
    EXPECT_GT(sound.Loudest(resumed - 700ms, resumed), Heard) << "no sound after resuming";
    x.Key(XK_Escape);
    const auto stopped = Clock::now();
    Pause(1000ms);
    ASSERT_TRUE(sound.Reach(stopped + 1000ms));
    EXPECT_LT(sound.Loudest(stopped + 150ms, stopped + 1000ms), Quiet) << "sound after Esc";
    EXPECT_TRUE(Lines(log).empty()) << Lines(log).front();
    ExpectCloseGivesZero(app, log);
}

// No server, or the server killed during a run, running or paused: one line, the run goes on
// silent to the diagonal, and a close ends the program with 0.
TEST(LiveSound, NoServerOrLostServer) {
    for (const std::string way : {"none", "killed running", "killed paused"}) {
        SCOPED_TRACE(way);
        std::unique_ptr<SoundServer> sound;
        std::vector<std::string> env{"PULSE_SERVER=unix:/nonexistent/pulse/native"};
        if (way != "none") {
            sound = std::make_unique<SoundServer>();
            env = sound->Env();
        }
        XSession x;
        const std::string log = Log("fault");
        App app(x, ProgramPath(), {"--sound", "--start", "--algorithm", "bubble", "--speed", "10"},
                env, {}, log);
        if (sound) {
            app.WaitForPlot([](const Perm& p) { return !IsDiagonal(p); }, 20s);
            Pause(500ms);
            if (way == "killed paused") {
                x.Key(XK_space);
                Pause(300ms);
            }
            sound->Kill();
            Pause(1000ms);
            if (way == "killed paused")
                x.Key(XK_space);
        }
        const PlotReading end = app.WaitForPlot(IsDiagonal, 60s);
        EXPECT_TRUE(IsDiagonal(end.values)) << "the run did not end on the diagonal";
        Pause(500ms);
        EXPECT_TRUE(app.process.Running());
        const std::vector<std::string> lines = Lines(log);
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "no line" : lines.back());
        EXPECT_EQ(lines[0].rfind("sortvis: no sound output: ", 0), 0u) << lines[0];
        ExpectCloseGivesZero(app, log);
        fs::remove(log);
    }
}

namespace {

// The server's account of the program's stream: its block of `pactl list sink-inputs`, or
// nothing when the server has no such stream.
std::string ProgramStream(const SoundServer& sound) {
    const std::string all = sound.SinkInputs();
    std::size_t at = 0;
    while ((at = all.find("Sink Input #", at)) != std::string::npos) {
        const std::size_t end = all.find("Sink Input #", at + 1);
        const std::string block = all.substr(at, end == std::string::npos ? end : end - at);
        if (block.find("application.name = \"sortvis\"") != std::string::npos)
            return block;
        at = end;
    }
    return {};
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

// The mixer names the stream in the program's words, and with nothing to play (paused, or the
// run over) the stream is corked, so that neither the program nor the server plays silence.
TEST(LiveSound, NamedStreamCorkedWhileNothingPlays) {
    SoundServer sound;
    XSession x;
    const std::string log = Log("cork");
    App app(x, ProgramPath(), {"--sound", "--start", "--algorithm", "bubble", "--speed", "50"},
            sound.Env(), {}, log);
    app.WaitForPlot([](const Perm& p) { return !IsDiagonal(p); }, 20s);
    Pause(1000ms);
    const std::string running = ProgramStream(sound);
    ASSERT_FALSE(running.empty()) << sound.SinkInputs();
    EXPECT_TRUE(Has(running, "media.name = \"Sorting sounds\"")) << running;
    EXPECT_TRUE(Has(running, "media.role = \"animation\"")) << running;
    EXPECT_TRUE(Has(running, "Corked: no")) << running;
    for (const auto& [key, what, corked] :
         {std::tuple{XK_space, "paused", true}, std::tuple{XK_space, "resumed", false},
          std::tuple{XK_Escape, "stopped", true}}) {
        x.Key(key);
        Pause(1000ms);
        const std::string stream = ProgramStream(sound);
        EXPECT_TRUE(Has(stream, corked ? "Corked: yes" : "Corked: no")) << what << ":\n" << stream;
    }
    EXPECT_TRUE(Lines(log).empty()) << Lines(log).front();
    ExpectCloseGivesZero(app, log);
    fs::remove(log);
}

// The server killed, away for 6 s and started again, idle (paused) or while the run plays: the
// program says once that it lost the server, and S then opens a new stream that is heard.
TEST(LiveSound, SComesBackWithTheServer) {
    for (const std::string way : {"paused", "running"}) {
        SCOPED_TRACE(way);
        SoundServer sound;
        XSession x;
        const std::string log = Log("back");
        // QuickSort at 50 ms runs for 36 s: long enough to outlast the outage and the restart.
        App app(x, ProgramPath(), {"--sound", "--start", "--algorithm", "quick", "--speed", "50"},
                sound.Env(), {}, log);
        app.WaitForPlot([](const Perm& p) { return !IsDiagonal(p); }, 20s);
        Pause(1000ms);
        if (way == "paused") {
            x.Key(XK_space);
            Pause(300ms);
        }
        ASSERT_FALSE(ProgramStream(sound).empty()) << sound.SinkInputs();
        sound.Kill();
        Pause(6000ms);
        sound.Restart();
        ASSERT_EQ(Lines(log).size(), 1u);
        EXPECT_TRUE(ProgramStream(sound).empty()) << "a stream before S";
        x.Key(XK_s);
        if (way == "paused") {
            Pause(300ms);
            x.Key(XK_space);
        }
        Pause(1500ms);
        const auto now = Clock::now();
        ASSERT_TRUE(sound.Reach(now));
        EXPECT_GT(sound.Loudest(now - 1000ms, now), Heard) << "no sound after S";
        EXPECT_TRUE(Has(ProgramStream(sound), "media.name = \"Sorting sounds\""))
            << sound.SinkInputs();
        const std::vector<std::string> lines = Lines(log);
        ASSERT_EQ(lines.size(), 1u) << lines.back();
        EXPECT_EQ(lines[0],
                  "sortvis: no sound output: the connection to the sound server was lost");
        x.Key(XK_Escape);
        ExpectCloseGivesZero(app, log);
        fs::remove(log);
    }
}
