/*
 * Keeps a run's steps as two parallel lists, costs and event ends, both indexed by step with step
 * 0 as the start. The log takes in events as they come, and Record closes a step at the log's
 * present length. States are not stored but rebuilt by two cursors moved along the log.
 */
#include "run_history.h"

#include <algorithm>

void RunHistory::Start(std::span<const std::int32_t> start) {
    m_log.Start(start);
    m_counts.assign(1, SortCounts{});
    m_ends.assign(1, 0);
    m_cursors.clear();
    m_lastUsed = 0;
}

void RunHistory::Record(const SortCounts& counts) {
    m_counts.push_back(counts);
    m_ends.push_back(m_log.EventCount());
}

void RunHistory::DropAfter(std::int64_t step) {
    const auto kept = static_cast<std::size_t>(step) + 1;
    if (kept >= m_counts.size())
        return;
    m_counts.resize(kept);
    m_ends.resize(kept);
    // Cursors past the new end are moved back while the events they undo are still there.
    for (RunCursor& cursor : m_cursors)
        cursor.MoveTo(std::min(cursor.Position(), m_ends.back()));
    m_log.DropAfter(m_ends.back());
}

void RunHistory::DropAfterEvents(std::size_t events) {
    // With ends 0, 3, 7 and 5 events kept, step 1 is the latest left; events 4 and 5 stay in the
    // log and fall to the next step recorded.
    const auto kept = static_cast<std::size_t>(StepsWithin(events)) + 1;
    m_counts.resize(std::min(kept, m_counts.size()));
    m_ends.resize(m_counts.size());
    for (RunCursor& cursor : m_cursors)
        cursor.MoveTo(std::min(cursor.Position(), events));
    m_log.DropAfter(events);
}

// Needs step 0 in the list, so Start() comes first. Steps without events repeat an end, and the
// last of them counts: ends 0, 0, 0 give step 2 for 0 events.
std::int64_t RunHistory::StepsWithin(std::size_t events) const {
    // Step 0 ends at 0, before any event; the ends only grow.
    const auto after = std::upper_bound(m_ends.begin() + 1, m_ends.end(), events);
    return static_cast<std::int64_t>(after - m_ends.begin()) - 1;
}

void RunHistory::Clear() {
    m_log.Clear();
    m_cursors.clear();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<SortCounts>().swap(m_counts);
    std::vector<std::size_t>().swap(m_ends);
}

std::span<const std::int32_t> RunHistory::State(std::int64_t step) const {
    return StateAt(m_ends.at(static_cast<std::size_t>(step)));
}

std::span<const std::int32_t> RunHistory::StateAt(std::size_t events) const {
    if (m_cursors.empty()) {
        m_cursors.emplace_back(m_log);
        m_cursors.emplace_back(m_log);
    }
    // The cursor already there, or the one used less lately.
    std::size_t use = 1 - m_lastUsed;
    for (std::size_t k = 0; k < m_cursors.size(); ++k)
        if (m_cursors[k].Position() == events)
            use = k;
    // A third state takes over the cursor used less lately, so its earlier span no longer shows
    // the state asked for then.
    m_cursors[use].MoveTo(events);
    m_lastUsed = use;
    return m_cursors[use].State();
}

const SortCounts& RunHistory::Counts(std::int64_t step) const {
    return m_counts.at(static_cast<std::size_t>(step));
}

std::size_t RunHistory::Bytes() const {
    return m_log.Bytes() + m_counts.capacity() * sizeof(SortCounts) +
           m_ends.capacity() * sizeof(std::size_t);
}
