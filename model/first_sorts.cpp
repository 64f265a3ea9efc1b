#include "first_sorts.h"

#include "sort_table.h"

namespace {

int HighestIndex(std::span<std::int32_t> a) {
    return static_cast<int>(a.size()) - 1;
}

} // namespace

void BubbleSort(std::span<std::int32_t> a, SortMeter& meter) {
    const int high = HighestIndex(a);
    for (int m = high - 1; m >= 0; --m) {
        for (int k = 0; k <= m; ++k) {
            if (meter.Less(a[k + 1], a[k]))
                meter.Swap(a[k], a[k + 1]);
        }
        meter.Step();
    }
}

void ShakerSort(std::span<std::int32_t> a, SortMeter& meter) {
    const int high = HighestIndex(a);
    const int count = high + 1;
    const int cycles = (high + 1) / 2 + 1;
    for (int t = 0; t < cycles; ++t) {
        const int top = count - 2 - t;
        for (int k = 0; k <= top; ++k) {
            if (meter.Less(a[k + 1], a[k]))
                meter.Swap(a[k], a[k + 1]);
        }
        for (int k = top; k >= 0; --k) {
            if (meter.Less(a[k + 1], a[k]))
                meter.Swap(a[k], a[k + 1]);
        }
        meter.Step();
    }
}

void SelectionSort(std::span<std::int32_t> a, SortMeter& meter) {
    const int high = HighestIndex(a);
    for (int i = 0; i <= high; ++i) {
        int m = i;
        for (int j = i; j <= high; ++j) {
            if (meter.Less(a[j], a[m]))
                m = j;
        }
        meter.Swap(a[i], a[m]);
        meter.Step();
    }
}

void QuickSort(std::span<std::int32_t> a, int lo, int hi, SortMeter& meter) {
    // An empty stretch has no pivot to read.
    if (lo > hi)
        return;
    meter.Partition(lo, hi);
    int i = lo;
    int j = hi;
    const std::int32_t pivot = a[(lo + hi) / 2];
    do {
        // The pivot value lies in the stretch and stops both scans.
        while (meter.Less(a[i], pivot))
            ++i;
        while (meter.Less(pivot, a[j]))
            --j;
        if (i <= j) {
            meter.Swap(a[i], a[j]);
            ++i;
            --j;
        }
        meter.Step();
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
