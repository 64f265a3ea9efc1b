#pragma once

#include "costs_options.h"
#include "pace.h"
#include "race_measure.h"
#include "script_choice.h"
#include "shapes.h"
#include "step_by.h"
#include "values.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// What the command line asks of the window. The defaults are the program without options.
struct Options {
    int algorithm = 0;          // the selector's item
    int speed = DefaultPauseMs; // the slider at start, and the value "Start" resets it to
    std::optional<std::uint64_t> seed;
    Shape shape = Shape::Random;
    int size = ValueCount; // of every shape
    // Values of one's own, which "Random" makes instead of a shape.
    std::optional<ValueArray> values;
    bool start = false;
    // With a file, one run is recorded into it instead of opening the window.
    QString record;
    int scale = 2; // of a recording: each value a scale x scale block
    // Two to six sorts race in a window of their own instead, or in the recording.
    bool race = false;
    RaceMeasure raceBy = RaceMeasure::Comparisons;
    bool highlight = false; // the dots each step changed in their own colour
    bool sound = false;     // the steps sound, in the window and in an MP4
    // The race's sorts, table items in the table's order; empty for the table's first four
    // unless scripts race.
    std::vector<int> sorts;
    // Scripts that race after the table's sorts, in the order --sorts names them.
    std::vector<ScriptChoice> raceScripts;
    // How far each frame goes, in the window, the race and a recording.
    StepBy stepBy = StepBy::Steps;
    // An MP4 recording gets the run's words as a subtitle track.
    bool words = false;
    // One's own sort instead of the algorithm.
    std::optional<ScriptChoice> script;
    // A recording draws the sort's listing beside the plot, its line marked, and its variables.
    bool code = false;
    // A recording's plot shows the values and positions of small data and, highlighted in a
    // finer mode, the listing's pointers, as the window's plot does beside the code window.
    bool marks = false;
    // With --costs: the table to measure instead, and nothing else of the above.
    std::optional<CostsOptions> costs;
    // With a file, or "-" for standard output, the run's events are written there as a trace
    // instead of opening the window.
    QString trace;
    // Every window drawn this many times as large; the zoom kept from the last run if none.
    std::optional<int> zoom;
};

// The largest --zoom.
inline constexpr int LargestZoom = 4;

// Either the options to open the window with, or what to print and the status to exit with:
// 0 after --help or --version (the text goes to stdout), 2 after bad input (one line for
// stderr). The outcome is decided before any display is needed.
struct CommandLine {
    std::optional<Options> options;
    int exitStatus = 0;
    QString output;
};

// `arguments` as main gets them, the program's name first.
CommandLine ParseCommandLine(const QStringList& arguments);

// The selector's items, in order: the names --algorithm takes besides the short ones.
QStringList AlgorithmItems();
