#pragma once

#include <chrono>

// The pause after each step when none is chosen: the slider at start, the race window's, a
// recording's and the command line's.
inline constexpr int DefaultPauseMs = 30;
// The slider's range, from its fastest to its slowest pause.
inline constexpr int FastestPauseMs = 10;
inline constexpr int SlowestPauseMs = 50;
// A recording may go far slower, so that a class video gives each comparison a second or two.
inline constexpr int SlowestRecordedPauseMs = 5000;

// The texts a run changes at every step (the costs, the title, the race's counts) change at
// most this often: no one reads digits faster, and every change costs the window manager and
// the X server more than the step's frame does.
inline constexpr std::chrono::milliseconds TextPace{50};
