#pragma once

#include "race_measure.h"
#include "run_log.h"
#include "sort_table.h"
#include "step_by.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// So that a race by comparisons lasts about as long as a bubble run; by swaps, as long again.
inline constexpr std::int64_t ComparisonsPerFrame = 150;
// A race by swaps gives each sort 75 swaps a frame. A swap stores two values, so a sort that
// stores values one by one (merge sort) gets 150 writes: the work is counted in writes.
inline constexpr std::int64_t SwapsPerFrame = 75;
inline constexpr std::int64_t WritesPerFrame = 2 * SwapsPerFrame;

// A race holds FewestRacers to MostRacers of the table's sorts, in the table's order; without a
// choice, the first FirstSortCount.
std::vector<int> FirstSorts();

// A sort of one's own that races beside the table's, as a script does: it has no entry in the
// table, only its name and the run it makes of any data, logged whole.
struct OwnRacer {
    // What its plot is called: "gnome-sort.js".
    std::string name;
    std::function<RunLog(std::span<const std::int32_t> start)> run;
};
// A race names its own racers by the items after the table's: SortCount for the first.
// `table`'s items, then those of `own` own racers, in their order.
std::vector<int> RacingSorts(std::span<const int> table, std::size_t own);
// The table's item name of `sort` ("QuickSort"), or the name of the own racer it names; empty
// for neither.
std::string RacerName(int sort, std::span<const OwnRacer> own);

// Whether `sorts` are items a race can hold: two to six different ones, in the table's order,
// the table's own first and then any of the `own` own racers.
bool IsRaceOfSorts(std::span<const int> sorts, std::size_t own = 0);

// Where one sort stands in a frame: how far into its log, the swaps made by then, the counts to
// show, and whether it has finished, which it has once the frame reaches its totals.
struct RacerFrame {
    std::size_t swaps = 0;
    SortCounts counts;
    bool finished = false;
    // The events of its log done by then.
    std::size_t events = 0;
};

// The racers on the same data, each run once to its end into its log and read frame by frame
// through cursors of it. Frame 0
// shows the start data; in frame f every sort has done f times the frame's work, or all of it.
// A sort that has none of the measure's work to do (radix sort compares nothing) finishes in
// frame 1. Racers are counted 0 to Count() - 1 in the table's order. Stepped by a finer mode
// than the sorts' steps, a frame is one event of the measure: one comparison, or one swap (two
// writes for a sort that writes), so that every comparison or swap of the race is seen.
class Race {
public:
    // `sorts` as IsRaceOfSorts wants them, with `own` the own racers their items past the
    // table's name.
    Race(std::span<const std::int32_t> start, RaceMeasure measure,
         std::span<const int> sorts = FirstSorts(), StepBy stepBy = StepBy::Steps,
         std::span<const OwnRacer> own = {});

    // The same runs read by another measure or mode: their frames and places change, and
    // nothing is sorted again.
    void ReadBy(RaceMeasure measure, StepBy stepBy);

    RaceMeasure Measure() const { return m_measure; }
    // Whether a frame is one event of the measure rather than a frame's share of work.
    bool OneAFrame() const { return m_oneAFrame; }
    int Count() const { return static_cast<int>(m_sorts.size()); }
    // The racer's item in the table; SortCount or more for an own racer.
    int SortOf(int racer) const { return m_sorts[static_cast<std::size_t>(racer)]; }
    // The table's item name ("QuickSort"), or an own racer's.
    const std::string& Name(int racer) const { return m_names[static_cast<std::size_t>(racer)]; }
    // The table sort's listing, whose pointers its plot may show; none for an own racer.
    const SortCode* Code(int racer) const;
    // What its counts show: the table's, or for an own racer whatever its run did.
    SortWork Work(int racer) const;
    // Whether its run ends with the start data sorted, as every table sort's does.
    bool Sorted(int racer) const { return m_sorted[static_cast<std::size_t>(racer)]; }
    const std::vector<int>& Sorts() const { return m_sorts; }
    // The work each frame gives every sort: comparisons, or writes, a swap being two.
    std::int64_t PerFrame() const;
    // The frame in which the last sort finishes; the race ends once it is shown.
    std::size_t LastFrame() const;
    std::size_t FinishFrame(int racer) const;
    RacerFrame At(int racer, std::size_t frame) const;
    // The racer's total of the measure, in PerFrame's units, and its place by it, 1 to Count():
    // a racer that did not sort comes after every one that did.
    std::int64_t Total(int racer) const;
    int Place(int racer) const { return m_places[static_cast<std::size_t>(racer)]; }
    const RunLog& Log(int racer) const { return m_logs[static_cast<std::size_t>(racer)]; }

private:
    RaceMeasure m_measure = RaceMeasure::Comparisons;
    bool m_oneAFrame = false;
    std::vector<int> m_sorts;
    std::vector<std::string> m_names;
    std::vector<bool> m_sorted;
    std::vector<RunLog> m_logs;
    std::vector<int> m_places;
};

// The work a sort has done by a measure: its comparisons, or its writes with a swap as two.
std::int64_t WorkOf(const SortCounts& counts, RaceMeasure measure);

// Places 1 to totals.size(): the less work in total, the better the place; of equal totals, the
// racer earlier in the table's order takes the better place. Given `sorted`, one for each
// racer, the racers that did not sort come after all that did.
std::vector<int> RacePlaces(std::span<const std::int64_t> totals,
                            const std::vector<bool>& sorted = {});

// Whether the run's last state is its start data in ascending order.
bool EndsSorted(const RunLog& log);

// "1st", "2nd", "3rd", "4th", ... "11th", "12th", "13th", "21st": places 1 to LastPlaceNamed,
// far more than a race has racers; empty for any other.
inline constexpr int LastPlaceNamed = 99;
const char* PlaceName(int place);

// The grid of a race's plots, filled row by row in the racers' order: two side by side, three
// or four two by two, five or six three by two.
struct RaceGridShape {
    int columns;
    int rows;
};
RaceGridShape GridOf(int racers);
// Where racer `racer` of `racers` stands in that grid, counted from 0 at the top left: the one
// placing of the race window's plots and of a recording's.
struct RaceGridCell {
    int column;
    int row;
};
RaceGridCell CellOf(int racer, int racers);
