#pragma once

#include "sort_meter.h"

#include <cstdint>
#include <span>

// The in-place sorts a course teaches, each one documented variant with its steps at fixed
// points. H is the array's highest index, a.size() - 1; n = a.size().

// Sinks each a[i], i = 1 .. H, by swaps with its left neighbour; one step after each i.
void InsertionSort(std::span<std::int32_t> a, SortMeter& meter);

// Top-down; each merge copies its stretch aside, where the values are held, and writes them
// back in order, the left one on a tie. One step after each merge, n - 1 of them.
void MergeSort(std::span<std::int32_t> a, SortMeter& meter);

// Max-heap by sifting down. One step after each sift of the build, n / 2 of them, and after
// each swap of the top to the end with the sift that follows, n - 1 of them.
void HeapSort(std::span<std::int32_t> a, SortMeter& meter);

// Insertion by swaps over the gaps h of 1, 4, 13, 40, ... (each 3h + 1), from the first one not
// below n / 3 down by h / 3 to 1; one step after each i of each gap.
void ShellSort(std::span<std::int32_t> a, SortMeter& meter);

// Passes over pairs a gap apart, the gap shrinking by 10 / 13 to 1, until a pass with gap 1
// swaps nothing; one step after each pass.
void CombSort(std::span<std::int32_t> a, SortMeter& meter);

// Rounds of the odd pairs (1, 2), (3, 4), ... then the even ones (0, 1), (2, 3), ..., until a
// round swaps nothing; one step after each round.
void OddEvenSort(std::span<std::int32_t> a, SortMeter& meter);

// Swaps a[s] to its place, counted as s plus the smaller values after it, until its place is
// s; one step after each s = 0 .. H - 1. The values must be distinct.
void CycleSort(std::span<std::int32_t> a, SortMeter& meter);

// Flips the largest of a[0 .. size - 1] to the front and then to size - 1, by swaps from both
// ends; one step after each size = n .. 2.
void PancakeSort(std::span<std::int32_t> a, SortMeter& meter);

// Partitions by one bit at a time, the highest bit of the largest value first, and compares no
// two values: it tests bits. One step after each partition, before its two halves. The values
// must not be negative.
void RadixSort(std::span<std::int32_t> a, SortMeter& meter);
