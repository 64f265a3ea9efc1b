#pragma once

#include "data_source.h"
#include "race.h"
#include "run_position.h"
#include "shapes.h"
#include "sort_meter.h"
#include "sort_table.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>

// "2,345": a number as every text of the program writes it.
QString Number(std::int64_t n);

// "comparison" for one, "comparisons" for any other number: the noun that follows a count.
template <class N> const char* Plural(N n, const char* one, const char* many) {
    return n == 1 ? one : many;
}

// "1 comparison", "2,345 swaps": a number and its noun, singular for one.
QString Count(std::int64_t n, const char* one, const char* many);

// "2,913 comparisons", "0 swaps": each count the sort's work has, in the order the texts tell
// them.
QStringList WorkCounts(const SortWork& work, const SortCounts& counts);

// "step", "move", "comparison": what one frame of a run is in that mode.
QString FrameNoun(StepBy mode);
// "the sort's steps", "each swap or write", "each comparison": the mode inside a sentence.
QString StepByWords(StepBy mode);

// "BubbleSort\n1 step\n2,913 comparisons\n0 swaps": a run's costs, one to a line, the steps and
// then what the sort's work counts. A paused run adds " (paused)" to the first line, and
// ", step 3 of 12" before it when an earlier step is on screen (", comparison 3 of 12" when
// stepped by comparison).
QString CostsText(const QString& algorithm, const SortWork& work, const SortCounts& counts,
                  const RunPosition& position = {});
// The same for the table's sort of that selector name; any other counts comparisons and swaps.
QString CostsText(const QString& algorithm, const SortCounts& counts,
                  const RunPosition& position = {});

// "Visualization: QuickSort (paused)": the title during and after a run, short enough for a
// window manager's title bar with the algorithm's name whole, "std::" included. Where a paused
// run stands is in the costs, not here. A finer mode than the sort's steps is named in few
// words: "Visualization: QuickSort, by comparison". A title too long loses its
// "Visualization: ", and then the mode. `fits` says whether a title fits the title bar;
// without it every title does.
QString CaptionText(const QString& algorithm, const RunPosition& position = {},
                    bool closing = false, const std::function<bool(const QString&)>& fits = {});

// "Nearly sorted": a shape as the menu names it.
QString ShapeTitle(Shape shape);

// The plot's tooltip: where its data came from, and the command that makes it again.
QString OriginText(const DataOrigin& origin);

// "comparisons" or "swaps": what a race is fair by.
QString MeasureName(RaceMeasure measure);

// "BubbleSort", and once it has finished its place: "BubbleSort: 2nd"; a run that did not sort
// says so in place of a place: "broken.js: not sorted".
QString RacerTitle(const Race& race, int racer, bool finished);

// "2,913 comparisons, 0 swaps": the counts of a racer on one line.
QString RacerCounts(const Race& race, int racer, const SortCounts& counts);

// The name of the racer in first place; empty where no racer sorted.
QString RaceWinner(const Race& race);

// Where a race stands, for the race window's title.
struct RaceState {
    std::size_t frame = 0;
    bool running = false;
    bool paused = false;
};

// "Race by swaps: frame 12 of 300 (paused)", "...: frame 300 of 300, the race is over:
// QuickSort won", "Race by comparisons: Space starts the race": the race window's title. With
// no race yet, only the measure and, at rest, how to start one. A race of one comparison or
// swap a frame says so after its measure: "Race by comparisons, one a frame: ...".
QString RaceTitle(RaceMeasure measure, const Race* race, const RaceState& state);

// "Race by comparisons, the race is over: QuickSort won": a recording's line under the race,
// the window's title without its frame count.
QString RaceCaption(const Race& race, std::size_t frame);
