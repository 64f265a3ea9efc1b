#pragma once

#include "run_log.h"
#include "sort_meter.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Every step a run has shown, from its start permutation (step 0) to its latest step, with the
// costs up to each, so that any of them can be shown again. It keeps the run's log, which the
// meter tells every event, and where each step ended in it; a step's state is had again by a
// cursor of the log. A run that logs no events keeps its steps' counts alone.
class RunHistory : public RunObserver {
public:
    // Forgets the last run and keeps `start` as step 0.
    void Start(std::span<const std::int32_t> start);
    void Seen(const RunEvent& event) override { m_log.Seen(event); }
    void Partitions(std::int32_t lo, std::int32_t hi) override { m_log.Partitions(lo, hi); }
    bool WantsPlaces() const override { return true; }
    void At(const SortPlace& place) override { m_log.At(place); }
    // Ends the next step with the events logged so far.
    void Record(const SortCounts& counts);
    // Forgets the steps after `step`, which becomes the latest, and their events.
    void DropAfter(std::int64_t step);
    // Forgets the events after the first `events`, and the steps they ended.
    void DropAfterEvents(std::size_t events);
    // Frees everything.
    void Clear();

    const RunLog& Log() const { return m_log; }
    // The latest step kept; 0 right after Start().
    std::int64_t LastStep() const { return static_cast<std::int64_t>(m_counts.size()) - 1; }
    // Two steps' states can be held at once, such as the one on screen and the one before it.
    std::span<const std::int32_t> State(std::int64_t step) const;
    // The state after the first `events` events, the same way.
    std::span<const std::int32_t> StateAt(std::size_t events) const;
    // The events up to the end of step `step`.
    std::size_t End(std::int64_t step) const { return m_ends.at(static_cast<std::size_t>(step)); }
    // The steps ended within the first `events` events.
    std::int64_t StepsWithin(std::size_t events) const;
    const SortCounts& Counts(std::int64_t step) const;
    // The memory held, reserved space included.
    std::size_t Bytes() const;

private:
    RunLog m_log;
    std::vector<SortCounts> m_counts;
    std::vector<std::size_t> m_ends;
    // The two cursors, and which one was moved last.
    mutable std::vector<RunCursor> m_cursors;
    mutable std::size_t m_lastUsed = 0;
};
