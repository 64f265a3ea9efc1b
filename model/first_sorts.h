#pragma once

#include "sort_meter.h"

#include <cstdint>
#include <span>

// The four sorts the program began with, first in the table: in place, each taking a step at
// fixed points of its work. All loop bounds come from the array's highest index, a.size() - 1.

// One step after each of the size - 2 .. 0 bubbling passes; no early exit.
void BubbleSort(std::span<std::int32_t> a, SortMeter& meter);

// One step after each forward-and-back cycle, size / 2 + 1 cycles.
void ShakerSort(std::span<std::int32_t> a, SortMeter& meter);

// One step after each placed minimum, one per element.
void SelectionSort(std::span<std::int32_t> a, SortMeter& meter);

// One step after each partition pass. Sorts a[lo .. hi]; the left part is finished before the
// right one.
void QuickSort(std::span<std::int32_t> a, int lo, int hi, SortMeter& meter);

// The sort of the table's item `algorithm` over the whole array; any other item sorts nothing.
void SortByItem(int algorithm, std::span<std::int32_t> a, SortMeter& meter);
