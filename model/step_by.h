#pragma once

#include "run_log.h"
#include "sort_meter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// How far one frame of a run goes: to the end of the sort's own step, as the program always
// did, or to each single swap or write, or to each single comparison. A sort that compares no
// two values, such as radix sort, has its bit tests for comparisons.
enum class StepBy { Steps, Moves, Comparisons };

inline constexpr std::array<StepBy, 3> StepByModes{StepBy::Steps, StepBy::Moves,
                                                   StepBy::Comparisons};

// The command line's name: "steps", "moves", "comparisons".
const char* StepByName(StepBy mode);
// The menu's and the title's words: "The sort's steps", "Each swap or write",
// "Each comparison".
const char* StepByTitle(StepBy mode);
// The mode of a command-line name, in any case.
std::optional<StepBy> StepByNamed(std::string_view name);
// The mode after `mode`, round the three: the key that goes round them.
StepBy NextStepBy(StepBy mode);

// Whether an event of this kind ends a frame in `mode`: a step's end, a swap or a write, or a
// comparison or a bit test.
bool EndsFrame(StepBy mode, RunEvent::Kind kind);

// Where the frames of a run end, as positions counted from its start at 0: the window's run
// counts events of its log, a race counts its own frames.
class FrameRule {
public:
    // The end of the frame after the one ending at `at`, in mode `by`; none at the run's end.
    virtual std::optional<std::size_t> After(std::size_t at, StepBy by) const = 0;
    // The end of the frame before the one ending at `at`; 0, the start, for the first frame.
    virtual std::size_t Before(std::size_t at, StepBy by) const = 0;
    // The number the title gives the frame ending at `at` in mode `by`.
    virtual std::int64_t Number(std::size_t at, StepBy by) const = 0;

protected:
    ~FrameRule() = default;
};

// The frames of a logged run, as a count of events: frame 0 is the start, before any event;
// each later frame ends with an event that EndsFrame. By steps, those are the steps' ends; in
// a finer mode a last frame holds every event when the run's last event ends no frame. A frame
// is numbered by what ends it, so the frame after the 12th comparison is number 12.
class LogFrames final : public FrameRule {
public:
    explicit LogFrames(const RunLog& log) : m_log(&log) {}

    std::optional<std::size_t> After(std::size_t at, StepBy by) const override;
    std::size_t Before(std::size_t at, StepBy by) const override;
    std::int64_t Number(std::size_t at, StepBy by) const override;

private:
    const RunLog* m_log;
};

// Frames that are counted alone, each one position on from the one before, up to a last.
class CountedFrames final : public FrameRule {
public:
    void SetLast(std::size_t last) { m_last = last; }

    std::optional<std::size_t> After(std::size_t at, StepBy by) const override;
    std::size_t Before(std::size_t at, StepBy by) const override;
    std::int64_t Number(std::size_t at, StepBy by) const override;

private:
    std::size_t m_last = 0;
};

// Where each frame of a logged run ends, as LogFrames has them, from the start to the end.
std::vector<std::size_t> FrameEnds(const RunLog& log, StepBy mode);
