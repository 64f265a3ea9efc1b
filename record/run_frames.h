#pragma once

#include "run_log.h"
#include "sort_table.h"
#include "step_by.h"
#include "values.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The table's item names, by index; empty outside the table.
inline constexpr int AlgorithmCount = SortCount;
const char* AlgorithmName(int algorithm);

// Every state a logged run shows, in order: the start, the state after each frame (each step, or
// each event of a finer mode), and the final state.
std::vector<ValueArray> CaptureRun(const RunLog& run, StepBy mode = StepBy::Steps);

// The words each captured state is shown with, by the same index: none for the start and the
// final state; `algorithm` outside the table tells steps by number alone; by steps, the step's
// line; in a finer mode, the words of the event that ends the frame.
std::vector<std::string> FrameWords(const RunLog& run, int algorithm, StepBy mode);

// One frame of a recording: which captured state it shows and how long it is held.
struct TimedFrame {
    std::size_t state;
    std::int64_t hold;

    friend bool operator==(const TimedFrame&, const TimedFrame&) = default;
};

inline constexpr std::int64_t StartHoldMs = 1000;
inline constexpr std::int64_t FinalHoldMs = 2000;

// The frames of a run with the given number of steps, held in milliseconds: the start, one per
// `perFrame` steps (an odd rest joining the frame before), the final state, and that state once
// more for ShortestVideoFrameMs, so that a copy that drops the last frame's length keeps the
// final hold.
// A frame of `perFrame` steps, but at most half the final hold, which the last frame shares: at
// a class's pace a step outlasts the hold.
std::int64_t ShortestVideoFrameMs(int pauseMs, std::size_t perFrame);
std::vector<TimedFrame> VideoFrames(std::size_t steps, int pauseMs, std::size_t perFrame = 1);

// The values a frame's marks are counted from when it shows the steps after state `from` up to
// state `to`: at each index a value it held during them where that differs from the one shown,
// so that every dot one of those steps moved is marked, as the window marks each step's.
ValueArray MarksBefore(const std::vector<ValueArray>& states, std::size_t from, std::size_t to);

// Below this many milliseconds a GIF frame is stretched by many viewers.
inline constexpr int ShortestGifFrameMs = 20;

// The same run for a GIF, held in hundredths of a second. Each frame ends at its exact time
// rounded to 10 ms, so the rounding never adds up. Under ShortestGifFrameMs per step, the steps
// are merged two to a frame, showing the second one; an odd last step joins the frame before.
// No frame is repeated at the end: a GIF's last delay is kept by every viewer.
std::vector<TimedFrame> GifFrames(std::size_t steps, int pauseMs);
