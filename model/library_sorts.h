#pragma once

#include "sort_meter.h"

#include <cstdint>
#include <span>

// The C++ library's own sorts, run unchanged on elements that report to the meter: a
// comparison through the comparator, a value stored into the array through an element's
// assignment, a swap through the element's swap. A value the library moves into a temporary
// is held aside, not written; between steps the array can show a value twice and miss the one
// held aside, as it truly is then.

// Comparisons between steps of a library sort.
inline constexpr std::int64_t LibraryComparisonsPerStep = 16;

// std::sort; a step after every 16th comparison, and one at the end unless the last step
// showed the same array and no comparison came since.
void StdSort(std::span<std::int32_t> a, SortMeter& meter);

// std::stable_sort, stepped the same way.
void StdStableSort(std::span<std::int32_t> a, SortMeter& meter);

// Stopped between steps, a library sort leaves a value twice where it held one aside. The later
// copies of each value beyond its count in `start` take back the values missing from `start`,
// smallest first, so that the array holds the values it started from again; an array that does
// stays as it is. Returns whether anything changed.
bool PutBackHeldValues(std::span<std::int32_t> values, std::span<const std::int32_t> start);
// The same for a start of 0 .. size - 1.
bool PutBackHeldValues(std::span<std::int32_t> values);
