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
    std::ranges::transform(lower, lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (StepBy mode : StepByModes)
        if (lower == StepByName(mode))
            return mode;
    return std::nullopt;
}

StepBy NextStepBy(StepBy mode) {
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

std::vector<std::size_t> FrameEnds(const RunLog& log, StepBy mode) {
    std::vector<std::size_t> ends{0};
    if (mode == StepBy::Steps) {
        for (std::int64_t step = 1; step <= log.StepCount(); ++step)
            ends.push_back(log.StepEnd(step));
        return ends;
    }
    for (std::size_t i = 0; i < log.EventCount(); ++i)
        if (EndsFrame(mode, log.Event(i).kind))
            ends.push_back(i + 1);
    // The moves after the last comparison, or the comparisons after the last move, still
    // change what the run ends on.
    if (ends.back() != log.EventCount())
        ends.push_back(log.EventCount());
    return ends;
}
