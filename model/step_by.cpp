/*
 * Splits a run into frames and walks them in both directions. A position counts the events already
 * done, so position k lies just after event k - 1. Whole steps are found through the log's step
 * counts, while the finer modes scan the events with EndsFrame. FrameEnds collects the ends by
 * calling After until it gives none.
 */
#include "step_by.h"

#include <algorithm>
#include <cctype>
#include <string>

const char* StepByName(StepBy mode) {
    switch (mode) {
    case StepBy::Steps:
        return "steps";
    case StepBy::Moves:
        return "moves";
    case StepBy::Comparisons:
        return "comparisons";
    }
    return "";
}

const char* StepByTitle(StepBy mode) {
    switch (mode) {
    case StepBy::Steps:
        return "The sort's steps";
    case StepBy::Moves:
        return "Each swap or write";
    case StepBy::Comparisons:
        return "Each comparison";
    }
    return "";
}

std::optional<StepBy> StepByNamed(std::string_view name) {
    std::string lower(name);
    // The parameter is unsigned char because tolower is undefined for negative values other than
    // EOF, which a plain char may hold.
    std::ranges::transform(lower, lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (StepBy mode : StepByModes)
        if (lower == StepByName(mode))
            return mode;
    return std::nullopt;
}

StepBy NextStepBy(StepBy mode) {
    // The remainder wraps the last mode to the first: Comparisons is at 2, and (2 + 1) % 3 is 0,
    // Steps.
    const auto at = std::ranges::find(StepByModes, mode) - StepByModes.begin();
    return StepByModes[static_cast<std::size_t>(at + 1) % StepByModes.size()];
}

bool EndsFrame(StepBy mode, RunEvent::Kind kind) {
    using Kind = RunEvent::Kind;
    switch (mode) {
    case StepBy::Steps:
        return kind == Kind::StepEnd;
    case StepBy::Moves:
        return kind == Kind::Swap || kind == Kind::Write;
    case StepBy::Comparisons:
        return kind == Kind::Comparison || kind == Kind::BitTest;
    }
    return false;
}

std::optional<std::size_t> LogFrames::After(std::size_t at, StepBy by) const {
    const std::size_t events = m_log->EventCount();
    if (by == StepBy::Steps) {
        const std::int64_t step = m_log->CountsAfter(at).steps + 1;
        return step <= m_log->StepCount() ? std::optional(m_log->StepEnd(step)) : std::nullopt;
    }
    // With a comparison, a swap and a comparison logged, Moves goes from 0 to 2, then to 3, the
    // run's end.
    for (std::size_t k = at; k < events; ++k)
        if (EndsFrame(by, m_log->Event(k).kind))
            return k + 1;
    // The moves after the last comparison, or the comparisons after the last move, still
    // change what the run ends on.
    return at < events ? std::optional(events) : std::nullopt;
}

std::size_t LogFrames::Before(std::size_t at, StepBy by) const {
    if (at == 0)
        return 0;
    // Counting only to at - 1 leaves out the event that ends this frame: from the end of step 3
    // the count is 2, so the end of step 2 is returned.
    if (by == StepBy::Steps)
        return m_log->StepEnd(m_log->CountsAfter(at - 1).steps);
    // Starting below `at` keeps the search from finding this frame's own end again.
    for (std::size_t k = at - 1; k > 0; --k)
        if (EndsFrame(by, m_log->Event(k - 1).kind))
            return k;
    return 0;
}

std::int64_t LogFrames::Number(std::size_t at, StepBy by) const {
    // A last frame that no matching event ends adds nothing to its count, so it has the same
    // number as the frame before it.
    const SortCounts counts = m_log->CountsAfter(at);
    switch (by) {
    case StepBy::Steps:
        return counts.steps;
    case StepBy::Moves:
        return counts.swaps + counts.writes;
    case StepBy::Comparisons:
        return counts.comparisons + counts.bitTests;
    }
    return 0;
}

std::optional<std::size_t> CountedFrames::After(std::size_t at, StepBy) const {
    return at < m_last ? std::optional(at + 1) : std::nullopt;
}

std::size_t CountedFrames::Before(std::size_t at, StepBy) const {
    return at > 0 ? at - 1 : 0;
}

std::int64_t CountedFrames::Number(std::size_t at, StepBy) const {
    return static_cast<std::int64_t>(at);
}

std::vector<std::size_t> FrameEnds(const RunLog& log, StepBy mode) {
    const LogFrames frames(log);
    std::vector<std::size_t> ends{0};
    while (const auto next = frames.After(ends.back(), mode))
        ends.push_back(*next);
    return ends;
}
