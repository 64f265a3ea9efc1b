/*
 * Holds four simple sorts that work through a SortMeter, and the entry point that runs any sort of
 * the table by its item number. The sorts make their comparisons and swaps through the meter, and
 * the steps fall at fixed points of their loops.
 */
#include "first_sorts.h"

#include "sort_table.h"

namespace {

int HighestIndex(std::span<std::int32_t> a) {
    return static_cast<int>(a.size()) - 1;
}

} // namespace

// Each call to the meter names its line of the sort's listing and the listing's variables; see
// sort_code.cpp.

void BubbleSort(std::span<std::int32_t> a, SortMeter& meter) {
    const int high = HighestIndex(a);
    // Each pass carries the largest value left to m + 1, so the next one can stop sooner: four
    // values take m = 2, 1, 0.
    for (int m = high - 1; m >= 0; --m) {
        for (int k = 0; k <= m; ++k) {
            if (meter.Less(a[k + 1], a[k], AtLine{3}, m, k))
                meter.Swap(a[k], a[k + 1], AtLine{4}, m, k);
        }
        meter.Step(AtLine{5}, m);
    }
}

void ShakerSort(std::span<std::int32_t> a, SortMeter& meter) {
    const int high = HighestIndex(a);
    const int count = high + 1;
    const int cycles = (high + 1) / 2 + 1;
    for (int t = 0; t < cycles; ++t) {
        // Only the upper end shrinks; the way back runs down to 0 each time. Five values take
        // three cycles, with top = 3, 2, 1.
        const int top = count - 2 - t;
        for (int k = 0; k <= top; ++k) {
            if (meter.Less(a[k + 1], a[k], AtLine{4}, t, top, k))
                meter.Swap(a[k], a[k + 1], AtLine{5}, t, top, k);
        }
        for (int k = top; k >= 0; --k) {
            if (meter.Less(a[k + 1], a[k], AtLine{7}, t, top, k))
                meter.Swap(a[k], a[k + 1], AtLine{8}, t, top, k);
        }
        meter.Step(AtLine{9}, t, top);
    }
}

void SelectionSort(std::span<std::int32_t> a, SortMeter& meter) {
    const int high = HighestIndex(a);
    for (int i = 0; i <= high; ++i) {
        int m = i;
        // Starts at i itself, so four values take 4 + 3 + 2 + 1 = 10 comparisons.
        for (int j = i; j <= high; ++j) {
            if (meter.Less(a[j], a[m], AtLine{4}, i, m, j))
                m = j;
        }
        meter.Swap(a[i], a[m], AtLine{6}, i, m);
        meter.Step(AtLine{7}, i, m);
    }
}

void QuickSort(std::span<std::int32_t> a, int lo, int hi, SortMeter& meter) {
    // An empty stretch has no pivot to read.
    if (lo > hi)
        return;
    meter.Partition(lo, hi);
    int i = lo;
    int j = hi;
    // A copy, because the swaps below may move the element it was read from.
    const std::int32_t pivot = a[(lo + hi) / 2];
    do {
        // The pivot value lies in the stretch and stops both scans.
        while (meter.Less(a[i], pivot, AtLine{6}, lo, hi, i, j, pivot))
            ++i;
        while (meter.Less(pivot, a[j], AtLine{7}, lo, hi, i, j, pivot))
            --j;
        // Also true when i and j meet: the element is swapped with itself and both move past it,
        // which ends the loop.
        if (i <= j) {
            meter.Swap(a[i], a[j], AtLine{9}, lo, hi, i, j, pivot);
            ++i;
            --j;
        }
        meter.Step(AtLine{11}, lo, hi, i, j, pivot);
    } while (i <= j);
    if (j > lo)
        QuickSort(a, lo, j, meter);
    if (i < hi)
        QuickSort(a, i, hi, meter);
}

void SortByItem(int algorithm, std::span<std::int32_t> a, SortMeter& meter) {
    if (const SortEntry* entry = SortAt(algorithm))
        entry->sort(a, meter);
}
