#pragma once

#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdio>

// "45%: 59,012 of 131,229 frames, 374 frames a second, 3 min 13 s left": how far a recording
// has come after `seconds`. The rate and the time left wait for the first half second, before
// which they say nothing true.
QString ProgressLine(std::size_t done, std::size_t total, double seconds);

// A recording's progress on stderr, where stderr is a terminal: one line that rewrites itself a
// few times a second, and once more at the last frame. Elsewhere it writes nothing, so that
// what a script reads stays as it was.
class RecordProgress {
public:
    RecordProgress();
    ~RecordProgress() { End(); }
    RecordProgress(const RecordProgress&) = delete;
    RecordProgress& operator=(const RecordProgress&) = delete;

    // The clock starts here, towards `frames` frames.
    void Begin(std::size_t frames);
    // After each frame, with the number written so far.
    void Frame(std::size_t done);
    // Ends the line, its last state left on screen, so that any line after it has its own.
    void End();

private:
    using Clock = std::chrono::steady_clock;

    void Show(std::size_t done);

    std::FILE* m_out = nullptr;
    std::size_t m_total = 0;
    Clock::time_point m_start;
    Clock::time_point m_shown;
    qsizetype m_width = 0; // of the line on screen
    bool m_open = false;
};
