#pragma once

#include <cstdint>

// Where a run stands, for the title: the step on screen, the latest step the sort has taken,
// and whether the run waits for the user.
struct RunPosition {
    std::int64_t shown = 0;
    std::int64_t live = 0;
    bool paused = false;
};
