/*
 * Records a sort's events in compact form and gives back the array, the counts and the listing
 * place at any point of the run. Start sets the first array, then Seen takes each event, keeps a
 * live copy of the array up to date and saves a checkpoint of array, counts and place after every
 * CheckpointEvery events. RunCursor and PlaceCursor go to the nearest useful checkpoint and replay
 * from there, so no lookup has to begin at the first event. Events, checkpoints, states and place
 * marks depend on each other by index and must be cut or cleared together.
 */
#include "run_log.h"

#include "sort_table.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

namespace {

// Stands for RunEvent::Held in 16 bits, which leaves 0 .. 65534 for real positions.
constexpr std::uint16_t HeldPosition = 0xFFFF;
// The low 13 bits hold x, so a logged value can be at most 8191.
constexpr std::uint16_t ValueBits = 0x1FFF;
// The kind in the top three bits of the value's field.
constexpr int KindShift = 13;

std::uint16_t PackPosition(std::int32_t position) {
    assert(position >= RunEvent::Held && position < HeldPosition);
    return position == RunEvent::Held ? HeldPosition : static_cast<std::uint16_t>(position);
}

std::int32_t UnpackPosition(std::uint16_t position) {
    return position == HeldPosition ? RunEvent::Held : position;
}

// Counts an event done (by 1) or undone (by -1).
void Tally(SortCounts& counts, RunEvent::Kind kind, std::int64_t by = 1) {
    switch (kind) {
    case RunEvent::Kind::Comparison:
        counts.comparisons += by;
        break;
    case RunEvent::Kind::Swap:
        counts.swaps += by;
        break;
    case RunEvent::Kind::Write:
        counts.writes += by;
        break;
    case RunEvent::Kind::BitTest:
        counts.bitTests += by;
        break;
    case RunEvent::Kind::StepEnd:
        counts.steps += by;
        break;
    }
}

// Reads the kind without unpacking the rest, which is enough for the loops that only count.
RunEvent::Kind KindOf(std::uint16_t kindAndX) {
    return static_cast<RunEvent::Kind>(kindAndX >> KindShift);
}

} // namespace

// Puts kind and x into one field: a kind numbered 2 with x = 5 becomes 2 * 8192 + 5 = 16389.
// Without the assertion a larger x would lose its high bits, while y has all 16 bits to itself.
RunLog::Packed RunLog::Pack(const RunEvent& event) {
    assert(event.x >= 0 && event.x <= ValueBits && event.y >= 0 && event.y <= 0xFFFF);
    const auto kind = static_cast<std::uint16_t>(static_cast<unsigned>(event.kind) << KindShift);
    return {PackPosition(event.i), PackPosition(event.j),
            static_cast<std::uint16_t>(kind | (static_cast<std::uint16_t>(event.x) & ValueBits)),
            static_cast<std::uint16_t>(event.y)};
}

RunEvent RunLog::Unpack(Packed packed) {
    return {KindOf(packed.kindAndX), UnpackPosition(packed.i), UnpackPosition(packed.j),
            packed.kindAndX & ValueBits, packed.y};
}

// Begins a new run and drops the old one. The first checkpoint and place mark stand for zero
// events, so that number k describes the run after k * CheckpointEvery events and a lookup finds
// it by division.
void RunLog::Start(std::span<const std::int32_t> start) {
    m_start.assign(start.begin(), start.end());
    m_live = m_start;
    m_events.clear();
    m_stepEnds.clear();
    m_states = m_start;
    m_checkpoints.assign(1, Checkpoint{{}, 0});
    m_counts = {};
    m_stretches.clear();
    m_placeChanges.clear();
    m_placeMarks.assign(1, PlaceMark{SortPlace().Whole(), 0});
    m_next = SortPlace().Whole();
    m_place = SortPlace().Whole();
}

// Stores only what differs from the place of the event before. It must run before the event is
// added, as the size of m_events is then that event's own index.
void RunLog::KeepPlace() {
    const auto event = static_cast<std::uint32_t>(m_events.size());
    assert(event < (1u << (32 - PlaceSlotBits)));
    const auto change = [&](std::uint32_t slot, std::int32_t value) {
        // The event's index is in the high bits and the slot in the low ones, so changes stand in
        // event order and a reader can stop at the first one past its event.
        m_placeChanges.push_back({event << PlaceSlotBits | slot, value});
    };
    if (m_next.line != m_place.line)
        change(LineSlot, m_next.line);
    for (std::size_t k = 0; k < m_next.vars.size(); ++k) {
        if (m_next.vars[k] != m_place.vars[k])
            change(static_cast<std::uint32_t>(k), m_next.vars[k]);
    }
    m_place = m_next;
    // An event told no place has none.
    m_next = SortPlace().Whole();
}

SortPlace RunLog::PlaceAt(std::size_t index) const {
    PlaceCursor cursor(*this);
    return cursor.At(index);
}

// The reference is to the cursor's own place, which the next call changes. Going forward applies
// only the changes in between; going back starts again from a mark, since a change holds the new
// value and not the one it replaced.
const SortPlace& PlaceCursor::At(std::size_t index) {
    const auto& marks = m_log->m_placeMarks;
    const auto& changes = m_log->m_placeChanges;
    if (marks.empty()) {
        m_place = SortPlace().Whole();
        return m_place;
    }
    const std::size_t checkpoint = std::min(index / RunLog::CheckpointEvery, marks.size() - 1);
    // From the checkpoint below unless the place held is on the way there.
    if (!m_index || *m_index > index || *m_index < checkpoint * RunLog::CheckpointEvery) {
        m_place = marks[checkpoint].place;
        // The number of changes made before the mark, and so the index of the first one still to
        // apply.
        m_change = marks[checkpoint].changes;
    }
    for (; m_change < changes.size(); ++m_change) {
        const RunLog::PlaceChange& change = changes[m_change];
        if (change.eventAndSlot >> RunLog::PlaceSlotBits > index)
            break;
        const std::uint32_t slot = change.eventAndSlot & ((1u << RunLog::PlaceSlotBits) - 1);
        if (slot == RunLog::LineSlot)
            m_place.line = change.value;
        else
            m_place.vars[slot] = change.value;
    }
    m_index = index;
    return m_place;
}

void RunLog::Partitions(std::int32_t lo, std::int32_t hi) {
    // The number of events so far is the index of the next one, the first that belongs to this
    // stretch.
    m_stretches.push_back({m_events.size(), {lo, hi}});
}

std::optional<RunLog::Stretch> RunLog::StretchAt(std::size_t index) const {
    // The last mark made before that event was seen.
    const auto after = std::ranges::upper_bound(m_stretches, index, {}, &StretchMark::events);
    // No stretch was told by that event. With marks at 0 and 40, event 39 lies in the first
    // stretch and event 40 in the second; of several marks at the same event the last one counts.
    if (after == m_stretches.begin())
        return std::nullopt;
    return std::prev(after)->stretch;
}

// Takes the next event of the run. The live array and the counts must include it before a
// checkpoint is saved, because replay from that checkpoint begins with the event after it.
void RunLog::Seen(const RunEvent& event) {
    switch (event.kind) {
    case RunEvent::Kind::Swap:
        // A swap with a value held aside leaves the array as it is. RunCursor follows the same
        // rule, or a replayed array would differ from the saved ones.
        if (event.i != RunEvent::Held && event.j != RunEvent::Held)
            std::swap(m_live[static_cast<std::size_t>(event.i)],
                      m_live[static_cast<std::size_t>(event.j)]);
        break;
    case RunEvent::Kind::Write:
        if (event.i != RunEvent::Held)
            m_live[static_cast<std::size_t>(event.i)] = event.x;
        break;
    case RunEvent::Kind::Comparison:
    case RunEvent::Kind::BitTest:
    case RunEvent::Kind::StepEnd:
        break;
    }
    KeepPlace();
    m_events.push_back(Pack(event));
    Tally(m_counts, event.kind);
    // Taken after the event is added, so the number includes the step end itself.
    if (event.kind == RunEvent::Kind::StepEnd)
        m_stepEnds.push_back(m_events.size());
    if (m_events.size() % CheckpointEvery == 0) {
        // The size before the insertion is where this checkpoint's array begins, as the arrays lie
        // one after another in m_states.
        m_checkpoints.push_back({m_counts, m_states.size()});
        m_states.insert(m_states.end(), m_live.begin(), m_live.end());
        m_placeMarks.push_back({m_place, m_placeChanges.size()});
    }
}

// Cuts the log back to its first `events` events and leaves it ready to record on from there. A
// number not below the current size changes nothing.
void RunLog::DropAfter(std::size_t events) {
    if (events >= m_events.size())
        return;
    RunCursor cursor(*this);
    // Done before anything is cut, while the events and checkpoints the cursor reads are all
    // there.
    cursor.MoveTo(events);
    m_live.assign(cursor.State().begin(), cursor.State().end());
    m_counts = cursor.Counts();
    m_events.resize(events);
    // The counts are already those at the cut, so their steps say how many step ends remain.
    m_stepEnds.resize(static_cast<std::size_t>(m_counts.steps));
    // The one added is the checkpoint for zero events. A cut exactly on a checkpoint keeps that
    // checkpoint.
    m_checkpoints.resize(events / CheckpointEvery + 1);
    m_states.resize(m_checkpoints.size() * m_start.size());
    // A stretch told after the last event kept belongs to the work dropped.
    std::erase_if(m_stretches, [events](const StretchMark& mark) { return mark.events >= events; });
    // Event indices start at 0, so the first one dropped is `events` itself.
    std::erase_if(m_placeChanges, [events](const PlaceChange& change) {
        return change.eventAndSlot >> PlaceSlotBits >= events;
    });
    m_placeMarks.resize(m_checkpoints.size());
    // The next event's changes are worked out against this place, so it must be that of the last
    // event kept.
    m_place = events > 0 ? PlaceAt(events - 1) : SortPlace().Whole();
    m_next = SortPlace().Whole();
}

// Swaps with empty vectors to give the memory back, which clear() would not do. Not even the first
// checkpoint is left, so Start must come before any new event.
void RunLog::Clear() {
    std::vector<std::int32_t>().swap(m_start);
    std::vector<Packed>().swap(m_events);
    std::vector<std::size_t>().swap(m_stepEnds);
    std::vector<Checkpoint>().swap(m_checkpoints);
    std::vector<std::int32_t>().swap(m_states);
    std::vector<std::int32_t>().swap(m_live);
    std::vector<StretchMark>().swap(m_stretches);
    std::vector<PlaceChange>().swap(m_placeChanges);
    std::vector<PlaceMark>().swap(m_placeMarks);
    m_next = SortPlace().Whole();
    m_place = SortPlace().Whole();
    m_counts = {};
}

// Asks for spare capacity back once a run is complete; more events may still be added, at the
// price of growing again.
void RunLog::Fit() {
    m_events.shrink_to_fit();
    m_stepEnds.shrink_to_fit();
    m_checkpoints.shrink_to_fit();
    m_states.shrink_to_fit();
    m_stretches.shrink_to_fit();
    m_placeChanges.shrink_to_fit();
    m_placeMarks.shrink_to_fit();
}

// Needs the array's size for the saved states, so before the first Start it reserves no room for
// them.
void RunLog::Reserve(std::size_t events) {
    m_events.reserve(events);
    m_placeChanges.reserve(events);
    m_checkpoints.reserve(events / CheckpointEvery + 1);
    m_states.reserve((events / CheckpointEvery + 1) * m_start.size());
}

RunEvent RunLog::Event(std::size_t index) const {
    // An index past the end throws std::out_of_range.
    return Unpack(m_events.at(index));
}

// Gives the number of events up to and including the end of that step. Step 0 is the start, and a
// step past the last gives the whole log, with any events that follow the last step end.
std::size_t RunLog::StepEnd(std::int64_t step) const {
    if (step <= 0)
        return 0;
    if (step > StepCount())
        return m_events.size();
    return m_stepEnds[static_cast<std::size_t>(step - 1)];
}

// Needs at least one checkpoint, since with none the size minus 1 would wrap around; callers rule
// that out first.
std::size_t RunLog::CheckpointAt(std::size_t events) const {
    return std::min(events / CheckpointEvery, m_checkpoints.size() - 1);
}

SortCounts RunLog::CountsAfter(std::size_t events) const {
    // A log cleared, or never started, holds no run.
    if (m_checkpoints.empty())
        return {};
    events = std::min(events, m_events.size());
    // From here fewer than CheckpointEvery events are left to count.
    const std::size_t checkpoint = CheckpointAt(events);
    SortCounts counts = m_checkpoints[checkpoint].counts;
    for (std::size_t k = checkpoint * CheckpointEvery; k < events; ++k)
        Tally(counts, KindOf(m_events[k].kindAndX));
    return counts;
}

// Returns the index of the first event that `found` accepts, which is also the number of events
// before it, or the log's size if there is none. `found` sees the counts before the event. `past`
// must stay true once it is true, and must be true of every checkpoint that could lie beyond the
// event sought.
template <class Past, class Found> std::size_t RunLog::FindEvent(Past past, Found found) const {
    // The checkpoints' counts only grow: the last one not yet past the event is found by halves.
    const auto after = std::partition_point(m_checkpoints.begin() + 1, m_checkpoints.end(),
                                            [&](const Checkpoint& c) { return !past(c.counts); });
    const auto checkpoint = static_cast<std::size_t>(after - m_checkpoints.begin()) - 1;
    SortCounts counts = m_checkpoints[checkpoint].counts;
    for (std::size_t k = checkpoint * CheckpointEvery; k < m_events.size(); ++k) {
        const auto kind = KindOf(m_events[k].kindAndX);
        if (found(kind, counts))
            return k;
        Tally(counts, kind);
    }
    return m_events.size();
}

std::size_t RunLog::EventsWithinComparisons(std::int64_t comparisons) const {
    // For 3 comparisons this stops at the fourth, so the swaps and step ends that follow the third
    // are still included. A checkpoint with exactly 3 comes before the fourth and can be started
    // from, hence the strict test.
    return FindEvent([&](const SortCounts& c) { return c.comparisons > comparisons; },
                     [&](RunEvent::Kind kind, const SortCounts& before) {
                         return kind == RunEvent::Kind::Comparison &&
                                before.comparisons == comparisons;
                     });
}

std::size_t RunLog::EventsWithinSwaps(std::int64_t swaps) const {
    // The first event that is not a step end once `swaps` swaps are made; a checkpoint that
    // many swaps in may be past it already.
    return FindEvent([&](const SortCounts& c) { return c.swaps >= swaps; },
                     [&](RunEvent::Kind kind, const SortCounts& before) {
                         return before.swaps >= swaps && kind != RunEvent::Kind::StepEnd;
                     });
}

std::size_t RunLog::EventsWithinWrites(std::int64_t writes) const {
    // A swap stores two values and a write one. With a limit of 5 and 4 stored, a write still fits
    // but a swap would make 6, so the run stops before it.
    auto stored = [](const SortCounts& c) { return 2 * c.swaps + c.writes; };
    // A swap that would store past `writes` is not made, nor anything after it.
    return FindEvent([&](const SortCounts& c) { return stored(c) >= writes; },
                     [&](RunEvent::Kind kind, const SortCounts& before) {
                         if (kind == RunEvent::Kind::StepEnd)
                             return false;
                         return stored(before) >= writes ||
                                (kind == RunEvent::Kind::Swap && stored(before) + 2 > writes);
                     });
}

std::size_t RunLog::Bytes() const {
    // Counts capacity rather than size, so it shows the memory held, which Fit can lower.
    return m_start.capacity() * sizeof(std::int32_t) + m_events.capacity() * sizeof(Packed) +
           m_stepEnds.capacity() * sizeof(std::size_t) +
           m_checkpoints.capacity() * sizeof(Checkpoint) +
           m_states.capacity() * sizeof(std::int32_t) + m_live.capacity() * sizeof(std::int32_t) +
           m_stretches.capacity() * sizeof(StretchMark) + PlaceBytes();
}

std::size_t RunLog::PlaceBytes() const {
    return m_placeChanges.capacity() * sizeof(PlaceChange) +
           m_placeMarks.capacity() * sizeof(PlaceMark);
}

// Begins at the start array and keeps a pointer to the log, which must outlive the cursor.
RunCursor::RunCursor(const RunLog& log)
    : m_log(&log), m_state(log.m_start.begin(), log.m_start.end()) {}

// Does one event forward, with the same effect on the array as in Seen.
void RunCursor::Apply(std::size_t index) {
    const RunEvent event = RunLog::Unpack(m_log->m_events[index]);
    if (event.kind == RunEvent::Kind::Swap && event.i != RunEvent::Held &&
        event.j != RunEvent::Held)
        std::swap(m_state[static_cast<std::size_t>(event.i)],
                  m_state[static_cast<std::size_t>(event.j)]);
    else if (event.kind == RunEvent::Kind::Write && event.i != RunEvent::Held)
        m_state[static_cast<std::size_t>(event.i)] = event.x;
    Tally(m_counts, event.kind);
}

// Takes one event back. A swap is its own inverse, while a write restores y, the value it
// replaced. Only the latest event applied may be undone, or the array would not match.
void RunCursor::Undo(std::size_t index) {
    const RunEvent event = RunLog::Unpack(m_log->m_events[index]);
    if (event.kind == RunEvent::Kind::Swap && event.i != RunEvent::Held &&
        event.j != RunEvent::Held)
        std::swap(m_state[static_cast<std::size_t>(event.i)],
                  m_state[static_cast<std::size_t>(event.j)]);
    else if (event.kind == RunEvent::Kind::Write && event.i != RunEvent::Held)
        m_state[static_cast<std::size_t>(event.i)] = event.y;
    Tally(m_counts, event.kind, -1);
}

// Brings array and counts to the state after the first `events` events, or after the last if there
// are fewer, by whichever is shorter: walking from the present position or replaying from a
// checkpoint.
void RunCursor::MoveTo(std::size_t events) {
    // A log never started holds no run to move through.
    if (m_log->m_checkpoints.empty())
        return;
    events = std::min(events, m_log->m_events.size());
    const std::size_t checkpoint = m_log->CheckpointAt(events);
    const std::size_t from = checkpoint * RunLog::CheckpointEvery;
    // Subtracted in the order that cannot go below zero, as the positions are unsigned.
    const std::size_t distance = m_position > events ? m_position - events : events - m_position;
    // From the checkpoint below when that is nearer than where the cursor stands.
    if (events - from < distance) {
        const RunLog::Checkpoint& at = m_log->m_checkpoints[checkpoint];
        const auto state = m_log->m_states.begin() + static_cast<std::ptrdiff_t>(at.state);
        std::copy(state, state + static_cast<std::ptrdiff_t>(m_state.size()), m_state.begin());
        m_counts = at.counts;
        m_position = from;
    }
    // At most one of the two loops runs: forward to a later position, or back to an earlier one,
    // newest event first.
    for (; m_position < events; ++m_position)
        Apply(m_position);
    for (; m_position > events; --m_position)
        Undo(m_position - 1);
}

// Runs the sort on a copy of `start` and returns its log. An item that is not in the table gives a
// log with the start array and no events.
RunLog LogRun(int algorithm, std::span<const std::int32_t> start) {
    RunLog log;
    log.Start(start);
    std::vector<std::int32_t> a(start.begin(), start.end());
    SortMeter meter;
    meter.Watch(a);
    meter.Observe(&log);
    if (const SortEntry* sort = SortAt(algorithm))
        sort->sort(a, meter);
    log.Fit();
    return log;
}
