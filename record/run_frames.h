#pragma once

#include "run_log.h"
#include "sort_table.h"
#include "step_by.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The table's item names, by index; empty outside the table.
inline constexpr int AlgorithmCount = SortCount;
const char* AlgorithmName(int algorithm);

// The states a logged run shows, in order, each had from a cursor of its log as it is asked
// for, so that none is kept: state 0 is the start, then the state after each frame (each step,
// or each event of a finer mode), then the final state, after every event. The log must
// outlive it.
class RunFrames {
public:
    RunFrames(const RunLog& run, StepBy mode);

    // The frames after the start; the final state is the one after the last of them.
    std::size_t Steps() const { return m_ends.size() - 1; }
    // The log's events up to state `state`.
    std::size_t EndOf(std::size_t state) const;
    // The values of state `state`, as they stand until the next call.
    std::span<const std::int32_t> State(std::size_t state);
    // Whether the final state shows the values of the last frame's state.
    bool FinalIsLast() const { return m_finalIsLast; }
    // The values a frame's marks are counted from when it shows the states after `from` up to
    // `to`: at each index a value it held during them where that differs from the one shown,
    // so that every dot one of those frames moved is marked, as the window marks each step's.
    // As they stand until the next call.
    std::span<const std::int32_t> MarksBefore(std::size_t from, std::size_t to);
    // The words state `state` is shown with: none for the start and the final state; by steps,
    // the step's line; in a finer mode, the words of the event that ends the frame.
    std::string Words(int algorithm, std::size_t state) const;

private:
    const RunLog* m_run;
    StepBy m_mode;
    std::vector<std::size_t> m_ends;
    // The state asked for, and the states a frame's marks are counted from.
    RunCursor m_shown;
    RunCursor m_before;
    std::vector<std::int32_t> m_marks;
    bool m_finalIsLast = true;
};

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

// Below this many milliseconds a GIF frame is stretched by many viewers.
inline constexpr int ShortestGifFrameMs = 20;

// The same run for a GIF, held in hundredths of a second. Each frame ends at its exact time
// rounded to 10 ms, so the rounding never adds up. Under ShortestGifFrameMs per step, the steps
// are merged two to a frame, showing the second one; an odd last step joins the frame before.
// No frame is repeated at the end: a GIF's last delay is kept by every viewer.
std::vector<TimedFrame> GifFrames(std::size_t steps, int pauseMs);
