#pragma once

#include "step_by.h"

#include <cstdint>

// Where a run stands, for the title: the frame on screen, the latest frame the sort has
// reached, and whether the run waits for the user. By steps a frame is a step; in a finer mode
// frames are counted by what ends them, so the frame after the 12th comparison is number 12.
struct RunPosition {
    std::int64_t shown = 0;
    std::int64_t live = 0;
    bool paused = false;
    StepBy by = StepBy::Steps;

    friend bool operator==(const RunPosition&, const RunPosition&) = default;
};
