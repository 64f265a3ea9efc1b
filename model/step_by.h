#pragma once

#include "run_log.h"
#include "sort_meter.h"

#include <array>
#include <cstddef>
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

// Where each frame of a logged run ends, as a count of events: frame 0 is the start, before
// any event; each later frame ends with an event that EndsFrame. By steps, those are the
// steps' ends; in a finer mode a last frame holds every event when the run's last event ends
// no frame.
std::vector<std::size_t> FrameEnds(const RunLog& log, StepBy mode);
