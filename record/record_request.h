#pragma once

#include "pace.h"
#include "race_measure.h"
#include "step_by.h"
#include "values.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One's own sort to record instead of a table's: its file's name and its text.
struct RecordScript {
    std::string name;
    std::string source;
    double seconds = 10;
};

// One run to record: which sort, on which data, at which pause, into which file.
struct RecordRequest {
    // Ends in .gif or .mp4, which picks the format.
    QString file;
    // The table's item index, as the selector's.
    int algorithm = 0;
    // Milliseconds per step: 10 to 50 as the slider sets it, or slower, to 5,000, for a class.
    int pause = DefaultPauseMs;
    // Each value becomes a scale × scale block, 1 to 8.
    int scale = 2;
    // Whether each frame marks the dots its step changed, as "Highlight the step" does.
    bool highlight = false;
    // Whether each frame shows what the window's plot shows beside the code window: on small
    // data each value and position, and in a finer mode, highlighted, the listing's pointers.
    bool marks = false;
    // 2 to ValueCount values: a permutation of 0 .. size - 1, or one's own from 0 to
    // LargestOwnValue.
    ValueArray start = ValueArray(ValueCount, 0);
    // Two to six sorts race instead of `algorithm` running alone: a frame per race frame.
    bool race = false;
    RaceMeasure measure = RaceMeasure::Comparisons;
    // An MP4 gets the steps' sound as an AAC track; a GIF cannot carry it.
    bool sound = false;
    // The race's sorts, table items in the table's order; empty for the table's first four.
    std::vector<int> sorts;
    // How far each frame goes: a step, or one event of the mode. In the race, a finer mode
    // gives every sort one event of the race's measure a frame.
    StepBy stepBy = StepBy::Steps;
    // An MP4 gets the run's words as a subtitle track, each line shown with its frame.
    bool words = false;
    // Runs instead of `algorithm`.
    std::optional<RecordScript> script;
    // Scripts that race after `sorts`, in their order.
    std::vector<RecordScript> raceScripts;
    // Each frame shows the sort's listing beside the plot, the line of the frame's event marked
    // and the variables at that event under it.
    bool code = false;
};
