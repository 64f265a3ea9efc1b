#pragma once

#include <chrono>

// The pause after each step when none is chosen: the slider at start, the race window's, a
// recording's and the command line's.
inline constexpr int DefaultPauseMs = 30;

// The texts a run changes at every step (the costs, the title, the race's counts) change at
// most this often: no one reads digits faster, and every change costs the window manager and
// the X server more than the step's frame does.
inline constexpr std::chrono::milliseconds TextPace{50};
