/*
 * Works out what to mark at each position from the events of one frame and the state after them.
 * One pass over the events marks the stores and remembers just the last comparison or bit test,
 * which is then laid over the stores that came before it. Last, positions still without a role are
 * matched by value with the held values, inside the partitioned stretch if there is one.
 */
#include "run_roles.h"

#include <algorithm>

namespace {

bool InArray(std::int32_t position, std::size_t size) {
    return position != RunEvent::Held && position >= 0 && static_cast<std::size_t>(position) < size;
}

} // namespace

FrameRoles RolesOfFrame(const RunLog& log, std::size_t from, std::size_t to,
                        std::span<const std::int32_t> state) {
    FrameRoles roles;
    const std::size_t size = state.size();
    roles.at.assign(size, Role::None);
    to = std::min(to, log.EventCount());
    // One past the index of each position's latest store (0 for none), and the index of the
    // last comparison or bit test.
    std::vector<std::size_t> storedBy(size, 0);
    std::optional<std::size_t> lastComparison;
    auto store = [&](std::int32_t position, std::size_t index) {
        if (!InArray(position, size))
            return;
        const auto p = static_cast<std::size_t>(position);
        // Only stores have set roles at this point, so this test keeps a position stored into
        // twice from being listed twice.
        if (roles.at[p] != Role::Moved)
            roles.moved.push_back(position);
        roles.at[p] = Role::Moved;
        storedBy[p] = index + 1;
    };
    for (std::size_t index = from; index < to; ++index) {
        const RunEvent event = log.Event(index);
        switch (event.kind) {
        case RunEvent::Kind::Swap:
            store(event.i, index);
            store(event.j, index);
            break;
        case RunEvent::Kind::Write:
            store(event.i, index);
            break;
        case RunEvent::Kind::Comparison:
        case RunEvent::Kind::BitTest:
            lastComparison = index;
            break;
        case RunEvent::Kind::StepEnd:
            break;
        }
    }
    if (lastComparison) {
        const RunEvent event = log.Event(*lastComparison);
        auto compare = [&](std::int32_t position) {
            if (!InArray(position, size) ||
                std::ranges::find(roles.compared, position) != roles.compared.end())
                return;
            roles.compared.push_back(position);
            // With the comparison at event 7, a store at event 5 left 6 in storedBy and the
            // position turns Compared; a store at event 9 left 10 and it stays Moved.
            const auto p = static_cast<std::size_t>(position);
            // A store after the comparison is the later event.
            if (storedBy[p] <= *lastComparison)
                roles.at[p] = Role::Compared;
        };
        compare(event.i);
        if (event.kind == RunEvent::Kind::Comparison) {
            compare(event.j);
            if (event.i == RunEvent::Held)
                roles.held.push_back(event.x);
            if (event.j == RunEvent::Held)
                roles.held.push_back(event.y);
        }
    }
    if (to > 0)
        roles.stretch = log.StretchAt(to - 1);
    if (!roles.held.empty()) {
        std::size_t lo = 0;
        // For an empty state size - 1 would wrap round; with hi at 0 the p < size test ends the
        // loop at once.
        std::size_t hi = size == 0 ? 0 : size - 1;
        if (roles.stretch) {
            lo = static_cast<std::size_t>(std::max(roles.stretch->lo, 0));
            hi = std::min(static_cast<std::size_t>(std::max(roles.stretch->hi, 0)), hi);
        }
        // The match is by value, so every unmarked equal value in the range becomes Held.
        for (std::size_t p = lo; p <= hi && p < size; ++p)
            if (roles.at[p] == Role::None &&
                std::ranges::find(roles.held, state[p]) != roles.held.end())
                roles.at[p] = Role::Held;
    }
    return roles;
}
