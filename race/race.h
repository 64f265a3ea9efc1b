#pragma once

#include "race_measure.h"
#include "sort_log.h"
#include "sort_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// So that a race by comparisons lasts about as long as a bubble run; by swaps, as long again.
inline constexpr std::int64_t ComparisonsPerFrame = 150;
inline constexpr std::int64_t SwapsPerFrame = 75;

// The racers are the table's first four sorts, in the selector's order.
inline constexpr int RacerCount = FirstFourCount;

// Where one sort stands in a frame: the swaps to replay, the counts to show, and whether it has
// finished, which it has once the frame reaches its totals.
struct RacerFrame {
    std::size_t swaps = 0;
    SortCounts counts;
    bool finished = false;
};

// The four sorts on the same data, each run once to its end and replayed frame by frame. Frame 0
// shows the start data; in frame f every sort has done f times the frame's work, or all of it.
// A sort that has none of the measure's work to do finishes in frame 1.
class Race {
public:
    Race(std::span<const std::int32_t> start, RaceMeasure measure);

    RaceMeasure Measure() const { return m_measure; }
    std::int64_t PerFrame() const;
    // The frame in which the last sort finishes; the race ends once it is shown.
    std::size_t LastFrame() const;
    std::size_t FinishFrame(int racer) const;
    RacerFrame At(int racer, std::size_t frame) const;
    // The racer's total of the measure, and its place by it, 1 to 4.
    std::int64_t Total(int racer) const;
    int Place(int racer) const { return m_places[static_cast<std::size_t>(racer)]; }
    const SortLog& Log(int racer) const { return m_logs[static_cast<std::size_t>(racer)]; }

private:
    RaceMeasure m_measure;
    std::vector<SortLog> m_logs;
    std::array<int, RacerCount> m_places{};
};

// Places 1 to RacerCount: the less work in total, the better the place; of equal totals, the
// racer earlier in the selector's order takes the better place.
std::array<int, RacerCount> RacePlaces(const std::array<std::int64_t, RacerCount>& totals);

// "1st", "2nd", "3rd", "4th", ... "11th", "12th", "13th", "21st": places 1 to LastPlaceNamed,
// far more than a race has racers; empty for any other.
inline constexpr int LastPlaceNamed = 99;
const char* PlaceName(int place);
