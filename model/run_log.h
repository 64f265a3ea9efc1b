#pragma once

#include "sort_meter.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A whole run kept as its start data and its events, eight bytes an event, with the state and
// the counts at a checkpoint every CheckpointEvery events, and where each step ends. It is the
// meter's observer while the sort runs; any point of the run, by step or by event, is had again
// with a RunCursor. Positions go up to 65,534 and values from 0 to 8,191: far more than a plot
// shows. Beside the events it keeps where the sort stood in its listing at each one, as the
// changes of the line and the variables from one event to the next.
class RunLog : public RunObserver {
public:
    static constexpr std::size_t CheckpointEvery = 1024;

    // Forgets the last run and keeps `start` as the state before any event.
    void Start(std::span<const std::int32_t> start);
    void Seen(const RunEvent& event) override;
    void Partitions(std::int32_t lo, std::int32_t hi) override;
    bool WantsPlaces() const override { return true; }
    void At(const SortPlace& place) override { m_next = place.Whole(); }
    // Forgets the events after the first `events`, and the steps they ended.
    void DropAfter(std::size_t events);
    // Frees everything.
    void Clear();
    // Gives back the room reserved beyond what the log holds, once the run has ended.
    void Fit();
    // Makes room for `events` events, each with a change of place, where their count is known
    // before they are logged.
    void Reserve(std::size_t events);

    std::span<const std::int32_t> StartState() const { return m_start; }
    std::size_t EventCount() const { return m_events.size(); }
    RunEvent Event(std::size_t index) const;
    // The steps ended so far, and the events up to the end of step `step`, its end included;
    // step 0 is the start, before any event.
    std::int64_t StepCount() const { return static_cast<std::int64_t>(m_stepEnds.size()); }
    std::size_t StepEnd(std::int64_t step) const;
    // The counts after the first `events` events.
    SortCounts CountsAfter(std::size_t events) const;
    const SortCounts& Totals() const { return m_counts; }

    // Where the run stands after `comparisons` comparisons and before the next one, which a
    // race by comparisons shows: the events before that next comparison, or all of them.
    std::size_t EventsWithinComparisons(std::int64_t comparisons) const;
    // Where it stands once `swaps` swaps are made: the events up to that swap and the step ends
    // right after it, which a race by swaps shows.
    std::size_t EventsWithinSwaps(std::int64_t swaps) const;
    // Where it stands once it has stored at most `writes` values, a swap storing two: the events
    // up to the last store within them and the step ends right after it, which a race by swaps
    // shows of a sort that writes. For a sort that only swaps, EventsWithinSwaps(writes / 2).
    std::size_t EventsWithinWrites(std::int64_t writes) const;

    // The stretch the sort partitions when it does event `index` (from 0), as its last
    // Partitions before that event told; none for a sort that tells none.
    struct Stretch {
        std::int32_t lo = 0;
        std::int32_t hi = 0;
        friend bool operator==(const Stretch&, const Stretch&) = default;
    };
    std::optional<Stretch> StretchAt(std::size_t index) const;

    // Where the sort stood in its listing at event `index` (from 0), every slot given: no line
    // and every variable Unset for a sort that names none.
    SortPlace PlaceAt(std::size_t index) const;

    // The memory held, reserved space included, and the part of it the places hold.
    std::size_t Bytes() const;
    std::size_t PlaceBytes() const;

private:
    friend class RunCursor;
    friend class PlaceCursor;
    // The kind in the top three bits of x; a held position is 0xFFFF.
    struct Packed {
        std::uint16_t i;
        std::uint16_t j;
        std::uint16_t kindAndX;
        std::uint16_t y;
    };
    static Packed Pack(const RunEvent& event);
    static RunEvent Unpack(Packed packed);
    struct Checkpoint {
        SortCounts counts;
        std::size_t state; // where its values begin in m_states
    };
    // The index of the last checkpoint whose events are at most `events`.
    std::size_t CheckpointAt(std::size_t events) const;
    // The first event for which `found` holds of it and the counts before it, looked for from
    // the last checkpoint whose counts are not `past` it; EventCount() when there is none.
    template <class Past, class Found> std::size_t FindEvent(Past past, Found found) const;

    std::vector<std::int32_t> m_start;
    std::vector<Packed> m_events;
    std::vector<std::size_t> m_stepEnds;
    std::vector<Checkpoint> m_checkpoints;
    std::vector<std::int32_t> m_states;
    std::vector<std::int32_t> m_live;
    SortCounts m_counts;
    // Each stretch told, with the count of events before it.
    struct StretchMark {
        std::size_t events;
        Stretch stretch;
    };
    std::vector<StretchMark> m_stretches;
    // One changed line or variable: the event's index above PlaceSlotBits bits that tell which.
    struct PlaceChange {
        std::uint32_t eventAndSlot;
        std::int32_t value;
    };
    static constexpr int PlaceSlotBits = 3;
    static constexpr std::uint32_t LineSlot = 7;
    // The place before each checkpoint's first event, and how many changes come before it.
    struct PlaceMark {
        SortPlace place;
        std::size_t changes;
    };
    void KeepPlace();
    std::vector<PlaceChange> m_placeChanges;
    std::vector<PlaceMark> m_placeMarks;
    // The place told for the next event, and the last event's.
    SortPlace m_next = SortPlace().Whole();
    SortPlace m_place = SortPlace().Whole();
};

// The table's sort `algorithm` run on a copy of `start`, logged whole.
RunLog LogRun(int algorithm, std::span<const std::int32_t> start);

// Where the sort stood in its listing at one event after another: each move forward applies the
// changes between, and a move back or far ahead starts again from the checkpoint below.
class PlaceCursor {
public:
    explicit PlaceCursor(const RunLog& log) : m_log(&log) {}

    const SortPlace& At(std::size_t index);

private:
    const RunLog* m_log;
    SortPlace m_place = SortPlace().Whole();
    // The event whose place is held, and the first change after it; none before the first move.
    std::optional<std::size_t> m_index;
    std::size_t m_change = 0;
};

// A state of a logged run after any number of its events, with its counts. A move applies the
// events between, or undoes them (a swap is its own inverse, a write keeps what it replaced),
// from the nearer of where it stands and the checkpoint below the target: no move passes more
// than RunLog::CheckpointEvery events.
class RunCursor {
public:
    explicit RunCursor(const RunLog& log);

    void MoveTo(std::size_t events);
    void MoveToStep(std::int64_t step) { MoveTo(m_log->StepEnd(step)); }
    std::size_t Position() const { return m_position; }
    std::span<const std::int32_t> State() const { return m_state; }
    const SortCounts& Counts() const { return m_counts; }

private:
    void Apply(std::size_t index);
    void Undo(std::size_t index);

    const RunLog* m_log;
    std::vector<std::int32_t> m_state;
    SortCounts m_counts;
    std::size_t m_position = 0;
};
