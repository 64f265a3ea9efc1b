/*
 * Turns a run's events into pairs of values to sound, kept in one flat vector that m_ends divides
 * into steps.
 */
#include "comparison_log.h"

std::optional<Comparison> EventTones(const RunEvent& event) {
    const auto x = static_cast<std::int16_t>(event.x);
    switch (event.kind) {
    case RunEvent::Kind::Comparison:
    case RunEvent::Kind::Swap:
        return Comparison{x, static_cast<std::int16_t>(event.y)};
    case RunEvent::Kind::Write:
    case RunEvent::Kind::BitTest:
        return Comparison{x, x};
    case RunEvent::Kind::StepEnd:
        break;
    }
    return std::nullopt;
}

ComparisonLog::ComparisonLog() {
    Clear();
}

ComparisonLog::ComparisonLog(const RunLog& run) : ComparisonLog() {
    Follow(run);
}

void ComparisonLog::Follow(const RunLog& run) {
    // m_read lasts between calls, so only new events are read, and Clear must come before another
    // run is followed. Comparisons after the last step end are kept, but Step returns them only
    // once their own end is read.
    for (; m_read < run.EventCount(); ++m_read) {
        const RunEvent event = run.Event(m_read);
        if (event.kind == RunEvent::Kind::Comparison)
            m_comparisons.push_back(
                {static_cast<std::int16_t>(event.x), static_cast<std::int16_t>(event.y)});
        // A bit test reads one value, which both voices sound.
        else if (event.kind == RunEvent::Kind::BitTest)
            m_comparisons.push_back(
                {static_cast<std::int16_t>(event.x), static_cast<std::int16_t>(event.x)});
        else if (event.kind == RunEvent::Kind::StepEnd)
            m_ends.push_back(m_comparisons.size());
    }
}

void ComparisonLog::Clear() {
    m_comparisons.clear();
    // Step 0's end is present from the start, so Step can read m_ends[at - 1] even for step 1.
    m_ends.assign(1, 0);
    m_read = 0;
}

std::span<const Comparison> ComparisonLog::Step(std::int64_t step) const {
    if (step <= 0 || step > LastStep())
        return {};
    const auto at = static_cast<std::size_t>(step);
    // With two comparisons in step 1 and three in step 2, m_ends is 0, 2, 5, and step 2 is three
    // comparisons from index 2.
    return std::span<const Comparison>(m_comparisons)
        .subspan(m_ends[at - 1], m_ends[at] - m_ends[at - 1]);
}
