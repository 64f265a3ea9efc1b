#pragma once

#include "xsession.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// The monitor is recorded in the synthesizer's own format: mono, 16 bits, 48 kHz.
inline constexpr int Rate = 48000;

// A PulseAudio server in a private runtime folder, with one null sink kept running by a silent
// stream, and a recording of that sink's monitor with the wall-clock time of each sample: the
// time the null sink's clock plays it at, as a sound card would.
class SoundServer {
public:
    SoundServer() {
        char name[] = "/tmp/sortvis-sound.XXXXXX";
        m_dir = mkdtemp(name);
        m_env = {"XDG_RUNTIME_DIR=" + m_dir, "HOME=" + m_dir, "PULSE_SERVER=" + Address()};
        Launch();
    }
    // A server killed comes back at the same address, with a new recording of its monitor.
    void Restart() {
        Kill();
        StopRecording();
        std::filesystem::remove(m_dir + "/pulse/native");
        {
            const std::lock_guard lock(m_lock);
            m_samples.clear();
        }
        m_stop = false;
        Launch();
    }
    ~SoundServer() {
        Kill();
        StopRecording();
        std::filesystem::remove_all(m_dir);
    }
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    std::string Address() const { return "unix:" + m_dir + "/pulse/native"; }
    // The latency the null sink renders ahead of its clock with, as the server configured it;
    // -1 when the server does not say.
    double SinkLatencyMs() const {
        const std::string command = "env PULSE_SERVER=" + Address() + " pactl list sinks";
        FILE* pactl = popen(command.c_str(), "r");
        if (!pactl)
            return -1;
        double ms = -1;
        char line[256];
        while (std::fgets(line, sizeof line, pactl))
            if (const char* at = std::strstr(line, "configured "))
                ms = std::atof(at + std::strlen("configured ")) / 1000.0;
        pclose(pactl);
        return ms;
    }
    pid_t ServerPid() { return m_server.pid(); }
    // The recorded samples between two times, from -1 to 1; none where the recording lacks them.
    std::vector<float> Between(Clock::time_point from, Clock::time_point to) {
        const std::lock_guard lock(m_lock);
        const long a = std::max(Index(from), 0L);
        const long b = std::min(Index(to), static_cast<long>(m_samples.size()));
        std::vector<float> out;
        for (long i = a; i < b; ++i)
            out.push_back(m_samples[static_cast<std::size_t>(i)] / 32768.0f);
        return out;
    }
    // What the program's environment needs to find the server.
    std::vector<std::string> Env() const { return m_env; }
    void Kill() {
        if (m_server.Running())
            ::kill(m_server.pid(), SIGKILL);
        m_server.Wait(std::chrono::seconds(5));
        if (m_silence.Running())
            ::kill(m_silence.pid(), SIGKILL);
        m_silence.Wait(std::chrono::seconds(5));
    }
    // What the server tells of the streams playing to it (`pactl list sink-inputs`).
    std::string SinkInputs() const {
        const std::string command = "env PULSE_SERVER=" + Address() + " pactl list sink-inputs";
        std::string text;
        if (FILE* pactl = popen(command.c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, pactl))
                text += line;
            pclose(pactl);
        }
        return text;
    }

    std::size_t Samples() {
        const std::lock_guard lock(m_lock);
        return m_samples.size();
    }
    // The loudest sample between two times, from -1 to 1; -1 when the recording lacks them.
    double Loudest(Clock::time_point from, Clock::time_point to) {
        const std::lock_guard lock(m_lock);
        const auto a = Index(from), b = Index(to);
        if (a < 0 || b > static_cast<long>(m_samples.size()) || b <= a)
            return -1;
        int loudest = 0;
        for (long i = a; i < b; ++i)
            loudest = std::max(loudest, std::abs(int{m_samples[static_cast<std::size_t>(i)]}));
        return loudest / 32768.0;
    }
    // The first time after `from`, before `to`, at which a sample rises above `level`.
    std::optional<Clock::time_point> Onset(Clock::time_point from, Clock::time_point to,
                                           double level) {
        const std::lock_guard lock(m_lock);
        const long b = std::min(Index(to), static_cast<long>(m_samples.size()));
        for (long i = std::max(Index(from), 0L); i < b; ++i)
            if (std::abs(m_samples[static_cast<std::size_t>(i)]) > level * 32768)
                return m_origin + m_ahead +
                       std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(static_cast<double>(i) / Rate));
        return std::nullopt;
    }
    // Waits until the recording reaches `t`.
    bool Reach(Clock::time_point t) {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < deadline) {
            {
                const std::lock_guard lock(m_lock);
                if (Index(t) <= static_cast<long>(m_samples.size()))
                    return true;
            }
            Pause(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    void Launch() {
        m_server =
            Process::Start("/usr/bin/pulseaudio", {"XDG_RUNTIME_DIR=" + m_dir, "HOME=" + m_dir},
                           m_dir, m_dir + "/server.log",
                           {"-n", "--daemonize=no", "--exit-idle-time=-1",
                            "--load=module-null-sink sink_name=out rate=48000",
                            "--load=module-native-protocol-unix"});
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(m_dir + "/pulse/native") && Clock::now() < deadline)
            Pause(std::chrono::milliseconds(10));
        if (!std::filesystem::exists(m_dir + "/pulse/native"))
            throw std::runtime_error("pulseaudio did not start");
        m_silence =
            Process::Start("/bin/sh", m_env, m_dir, {},
                           {"-c", "exec pacat -p --raw --rate=48000 --channels=1 < /dev/zero"});
        const std::string command = "env PULSE_SERVER=" + Address() +
                                    " parec -d out.monitor --raw --format=s16le --channels=1"
                                    " --rate=48000 --latency-msec=1";
        m_parec = popen(command.c_str(), "r");
        m_reader = std::thread([this] { Read(); });
        // parec's first samples take a while; the program starts after them.
        const auto first = Clock::now() + std::chrono::seconds(20);
        while (Samples() == 0 && Clock::now() < first)
            Pause(std::chrono::milliseconds(10));
        if (Samples() == 0)
            throw std::runtime_error("no samples from the monitor");
        // The recording's 1 ms asks the sink for the least latency of all its streams, so it
        // stays the same while the program plays.
        const double ahead = SinkLatencyMs();
        if (ahead < 0)
            throw std::runtime_error("the sink tells no latency");
        const std::lock_guard lock(m_lock);
        m_ahead = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(ahead));
    }
    // After Kill: with the server gone parec ends, and so does the reader, which must be done
    // reading the pipe before it is closed.
    void StopRecording() {
        m_stop = true;
        if (m_reader.joinable())
            m_reader.join();
        if (m_parec)
            pclose(m_parec);
        m_parec = nullptr;
    }
    long Index(Clock::time_point t) const {
        return static_cast<long>(
            std::floor(std::chrono::duration<double>(t - m_origin - m_ahead).count() * Rate));
    }
    // The null sink renders a block up to its latency ahead of its clock, and the monitor has it
    // then: a sample comes at the earliest its latency before it plays, and later by the way to
    // this thread. So the earliest origin that every chunk's arrival allows, shifted by the
    // latency, places each sample at its play time, or late by the quickest chunk's way here.
    void Read() {
        const int fd = fileno(m_parec);
        char buffer[4096];
        std::size_t odd = 0;
        while (!m_stop) {
            // Whatever has come, so that each chunk is taken at its own arrival.
            const ssize_t got = read(fd, buffer + odd, sizeof buffer - odd);
            if (got <= 0)
                break;
            const auto now = Clock::now();
            const std::size_t bytes = odd + static_cast<std::size_t>(got);
            const std::size_t whole = bytes / sizeof(std::int16_t);
            const std::lock_guard lock(m_lock);
            const bool first = m_samples.empty();
            for (std::size_t n = 0; n < whole; ++n) {
                std::int16_t sample;
                std::memcpy(&sample, buffer + n * sizeof sample, sizeof sample);
                m_samples.push_back(sample);
            }
            odd = bytes % sizeof(std::int16_t);
            if (odd)
                buffer[0] = buffer[bytes - 1];
            const auto origin =
                now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                          static_cast<double>(m_samples.size()) / Rate));
            if (whole > 0 && (first || origin < m_origin))
                m_origin = origin;
        }
    }

    std::string m_dir;
    std::vector<std::string> m_env;
    Process m_server, m_silence;
    FILE* m_parec = nullptr;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<std::int16_t> m_samples;
    Clock::time_point m_origin;
    Clock::duration m_ahead{};
};
