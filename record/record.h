#pragma once

#include "race.h"
#include "values.h"

struct Options;

#include <QString>
#include <array>
#include <cstdint>

// One run to record: which sort, on which data, at which pause, into which file.
struct RecordRequest {
    // Ends in .gif or .mp4, which picks the format.
    QString file;
    // The selector's item index: 0 BubbleSort, 1 ShakerSort, 2 SelectionSort, 3 QuickSort.
    int algorithm = 0;
    // Milliseconds per step, 10 to 50, as the slider sets it.
    int pause = 30;
    // Each value becomes a scale × scale block, 1 to 8.
    int scale = 2;
    // Whether each frame marks the dots its step changed, as "Highlight the step" does.
    bool highlight = false;
    // A permutation of 0 .. ValueCount - 1.
    std::array<std::int32_t, ValueCount> start{};
    // The four race instead of `algorithm` running alone: a frame per race frame.
    bool race = false;
    RaceMeasure measure = RaceMeasure::Comparisons;
    // An MP4 gets the steps' sound as an AAC track; a GIF cannot carry it.
    bool sound = false;
};

// Renders the run off screen, with no window and no wait, and writes it safely to the file.
// Prints progress on stderr and, once written, one line with the file, its frames and length on
// stdout. Returns the exit status: 0 written, 1 the file could not be written, 2 bad request,
// 128 and the signal's number when stopped by SIGINT, SIGTERM, SIGHUP or SIGQUIT; on any failure
// one line on stderr and no file is left behind.
// Call it with no Qt application object (it makes its own on the offscreen platform) or with
// the program's QApplication.
int RecordRun(const RecordRequest& request);

// The run the command line asks to record: its algorithm or the race, pause and scale, on the data
// that its first "Random" would make in the window.
RecordRequest RecordingOf(const Options& options);
