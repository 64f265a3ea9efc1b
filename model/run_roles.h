#pragma once

#include "run_log.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// What the sort is doing to a value in one frame of a run, which the plot shows in the role's
// own colour.
enum class Role : std::uint8_t {
    None,
    // The frame's last comparison, or its last bit test, read the value at this position.
    Compared,
    // A swap or a write of the frame stored a value at this position.
    Moved,
    // The position holds a value the sort holds aside in the frame's last comparison: quick
    // sort's pivot, the value a library sort's insertion carries, merge sort's copies.
    Held,
};

// The roles of one frame of a logged run: the frame begins after event `from` and ends after
// event `to` (counts of events, as FrameEnds gives them), and `state` is the run after those
// `to` events.
struct FrameRoles {
    // Each position's role. A position takes the role of the frame's latest event that names it:
    // a value compared and then swapped is moved, one swapped and then compared is compared.
    // A position no event names is held when it holds a held value (within the stretch, where
    // the sort has one), else none.
    std::vector<Role> at;
    // The positions of the frame's last comparison or bit test, held ones left out: none, one
    // or two.
    std::vector<std::int32_t> compared;
    // The positions the frame's swaps and writes stored into, each once, in the order of
    // their first store.
    std::vector<std::int32_t> moved;
    // The values the frame's last comparison holds aside, as it names them: none, one or two.
    std::vector<std::int32_t> held;
    // The stretch the sort partitions in the frame's last event, where it has one (quick
    // sort); with a held value, its line is drawn across it.
    std::optional<RunLog::Stretch> stretch;
};

FrameRoles RolesOfFrame(const RunLog& log, std::size_t from, std::size_t to,
                        std::span<const std::int32_t> state);
