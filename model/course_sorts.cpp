/*
 * Sorts an array in place by nine different methods, making each comparison, bit test, swap and
 * write through a SortMeter so that a run can be counted and shown. A call also carries its
 * listing line and, by position, the listing's variables, which changes neither the order of work
 * nor its result. The helpers in the unnamed namespace do the repeated or recursive part of the
 * merge, heap, pancake and radix sorts, with bounds that include both ends. Moving a meter call
 * changes the course of the run as it is shown, even where the sorted result stays the same.
 */
#include "course_sorts.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

// Each call to the meter names its line of the sort's listing and the listing's variables; see
// sort_code.cpp.

namespace {

// Fills the slots a call has no value for, so that a later variable still lands in its own
// position.
constexpr std::int32_t Unset = SortPlace::Unset;

// Signed, so that an empty array gives -1 and the loops and recursions below find nothing to do.
int HighestIndex(std::span<std::int32_t> a) {
    return static_cast<int>(a.size()) - 1;
}

std::int32_t& At(std::span<std::int32_t> a, int i) {
    return a[static_cast<std::size_t>(i)];
}

// Sorts a[lo .. hi] by sorting both halves and merging them from aside, which all levels of the
// recursion share.
void MergeStretch(std::span<std::int32_t> a, int lo, int hi, std::vector<std::int32_t>& aside,
                  SortMeter& meter) {
    if (lo >= hi)
        return;
    const int mid = (lo + hi) / 2;
    MergeStretch(a, lo, mid, aside, meter);
    MergeStretch(a, mid + 1, hi, aside, meter);
    // Filled only after both halves are sorted, or the recursive calls would overwrite it. Indices
    // into it count from lo: for lo = 4, hi = 8 and mid = 6, the left half is 0 .. 2 and the right
    // one 3 .. 4.
    aside.assign(a.begin() + lo, a.begin() + hi + 1);
    const int leftEnd = mid - lo;
    const int rightEnd = hi - lo;
    int left = 0;
    int right = leftEnd + 1;
    for (int k = lo; k <= hi; ++k) {
        // Still inside aside once the left half is used up: left is then leftEnd + 1, the start of
        // the right half.
        const std::int32_t& l = aside[static_cast<std::size_t>(left)];
        if (right > rightEnd) {
            meter.Write(At(a, k), l, AtLine{9}, lo, hi, mid, k, left, right);
            ++left;
            continue;
        }
        const std::int32_t& r = aside[static_cast<std::size_t>(right)];
        // Only a strictly smaller right value goes first, so equal values keep their order.
        if (left > leftEnd || meter.Less(r, l, AtLine{10}, lo, hi, mid, k, left, right)) {
            meter.Write(At(a, k), r, AtLine{11}, lo, hi, mid, k, left, right);
            ++right;
        } else {
            meter.Write(At(a, k), l, AtLine{13}, lo, hi, mid, k, left, right);
            ++left;
        }
    }
    meter.Step(AtLine{14}, lo, hi, mid);
}

// Sinks a[k] within the heap a[0 .. end]. Both subtrees below k must be heaps already, since only
// the path of the larger child is looked at.
void Sift(std::span<std::int32_t> a, int k, int end, SortMeter& meter) {
    while (2 * k + 1 <= end) {
        int c = 2 * k + 1;
        // The test c < end keeps c + 1 inside the heap when k has a single child.
        if (c < end && meter.Less(At(a, c), At(a, c + 1), AtLine{4}, k, c, end))
            ++c;
        if (!meter.Less(At(a, k), At(a, c), AtLine{5}, k, c, end))
            return;
        meter.Swap(At(a, k), At(a, c), AtLine{6}, k, c, end);
        k = c;
    }
}

// Reverses a[0 .. m].
void Flip(std::span<std::int32_t> a, int m, SortMeter& meter) {
    // With an odd number of values i and k meet in the middle, and that value stays.
    for (int i = 0, k = m; i < k; ++i, --k)
        meter.Swap(At(a, i), At(a, k), AtLine{4}, Unset, Unset, Unset, i, k);
}

// Sorts a[lo .. hi], whose values agree in all bits above this one. At bit -1 they are equal and
// nothing is left to do.
void RadixStretch(std::span<std::int32_t> a, int lo, int hi, int bit, SortMeter& meter) {
    if (lo >= hi || bit < 0)
        return;
    int i = lo;
    int j = hi;
    while (i <= j) {
        while (i <= j && !meter.TestBit(At(a, i), bit, AtLine{5}, lo, hi, bit, i, j))
            ++i;
        while (i <= j && meter.TestBit(At(a, j), bit, AtLine{6}, lo, hi, bit, i, j))
            --j;
        // When the scans have crossed, j is i - 1: a[lo .. j] has the bit clear and a[i .. hi] has
        // it set. For 5, 2, 7, 0 and bit 2, swapping 5 and 0 gives 0, 2, 7, 5, then i = 2 and j =
        // 1.
        if (i < j) {
            meter.Swap(At(a, i), At(a, j), AtLine{8}, lo, hi, bit, i, j);
            ++i;
            --j;
        }
    }
    meter.Step(AtLine{10}, lo, hi, bit, i, j);
    RadixStretch(a, lo, j, bit - 1, meter);
    RadixStretch(a, i, hi, bit - 1, meter);
}

} // namespace

void InsertionSort(std::span<std::int32_t> a, SortMeter& meter) {
    const int high = HighestIndex(a);
    for (int i = 1; i <= high; ++i) {
        for (int j = i; j > 0 && meter.Less(At(a, j), At(a, j - 1), AtLine{3}, i, j); --j)
            meter.Swap(At(a, j), At(a, j - 1), AtLine{4}, i, j);
        meter.Step(AtLine{6}, i);
    }
}

void MergeSort(std::span<std::int32_t> a, SortMeter& meter) {
    std::vector<std::int32_t> aside;
    aside.reserve(a.size());
    MergeStretch(a, 0, HighestIndex(a), aside, meter);
}

void HeapSort(std::span<std::int32_t> a, SortMeter& meter) {
    const int high = HighestIndex(a);
    // Starts at the last parent and goes down, so that both subtrees are heaps when Sift needs
    // them. Five values start at k = 1, whose children are 3 and 4.
    for (int k = (high + 1) / 2 - 1; k >= 0; --k) {
        Sift(a, k, high, meter);
        meter.Step(AtLine{10}, k);
    }
    for (int end = high; end >= 1; --end) {
        // The sort's own end goes in the fourth slot, as Sift reports its end in the third.
        meter.Swap(At(a, 0), At(a, end), AtLine{12}, Unset, Unset, Unset, end);
        Sift(a, 0, end - 1, meter);
        meter.Step(AtLine{14}, Unset, Unset, Unset, end);
    }
}

void ShellSort(std::span<std::int32_t> a, SortMeter& meter) {
    const int high = HighestIndex(a);
    const int count = high + 1;
    int h = 1;
    // For 20 values the limit is 6, so h goes 1, 4, 13 and the passes use 13, 4 and 1; dividing 1
    // by 3 then gives 0 and ends them.
    while (h < count / 3)
        h = 3 * h + 1;
    for (; h >= 1; h /= 3) {
        for (int i = h; i <= high; ++i) {
            for (int j = i; j >= h && meter.Less(At(a, j), At(a, j - h), AtLine{6}, h, i, j);
                 j -= h)
                meter.Swap(At(a, j), At(a, j - h), AtLine{7}, h, i, j);
            meter.Step(AtLine{9}, h, i);
        }
    }
}

void CombSort(std::span<std::int32_t> a, SortMeter& meter) {
    const int count = HighestIndex(a) + 1;
    int gap = count;
    bool swapped;
    do {
        // Multiplied first, since 10 / 13 alone is 0 in integers. Eight values give gaps 6, 4, 3,
        // 2, 1; from 1 the division gives 0, which is held at 1 so that neighbours are compared
        // until no pair swaps.
        gap = gap * 10 / 13;
        if (gap < 1)
            gap = 1;
        swapped = false;
        for (int i = 0; i + gap <= count - 1; ++i) {
            if (meter.Less(At(a, i + gap), At(a, i), AtLine{6}, gap, i)) {
                meter.Swap(At(a, i), At(a, i + gap), AtLine{7}, gap, i);
                swapped = true;
            }
        }
        meter.Step(AtLine{9}, gap);
    } while (gap > 1 || swapped);
}

void OddEvenSort(std::span<std::int32_t> a, SortMeter& meter) {
    const int high = HighestIndex(a);
    bool swapped;
    do {
        // Covers both halves of the round: only when odd and even pairs alike need no swap are all
        // neighbours in order.
        swapped = false;
        for (int first : {1, 0}) {
            for (int i = first; i + 1 <= high; i += 2) {
                if (meter.Less(At(a, i + 1), At(a, i), AtLine{5}, first, i)) {
                    meter.Swap(At(a, i), At(a, i + 1), AtLine{6}, first, i);
                    swapped = true;
                }
            }
        }
        meter.Step(AtLine{8});
    } while (swapped);
}

void CycleSort(std::span<std::int32_t> a, SortMeter& meter) {
    const int high = HighestIndex(a);
    // Only repeated values need the skip below; distinct ones are looked over once, outside
    // the meter as the radix sort's bits are, so that their runs cost what they always did.
    std::vector<std::int32_t> order(a.begin(), a.end());
    std::ranges::sort(order);
    const bool repeats = std::ranges::adjacent_find(order) != order.end();
    for (int s = 0; s <= high - 1; ++s) {
        for (;;) {
            // Each swap brings another value to s, which is placed in turn until the one there
            // belongs there. In 3, 3, 1 one value is smaller than a[0], so p = 1; that holds an
            // equal 3, so p moves to 2 and the swap gives 1, 3, 3.
            int p = s;
            for (int j = s + 1; j <= high; ++j)
                if (meter.Less(At(a, j), At(a, s), AtLine{6}, s, p, j))
                    ++p;
            if (p == s)
                break;
            // Values equal to a[s] already carried to p and on stay there: a[s] goes after
            // them, or it would swap with its own equal forever.
            while (repeats && !meter.Less(At(a, s), At(a, p), AtLine{8}, s, p) &&
                   !meter.Less(At(a, p), At(a, s), AtLine{8}, s, p))
                ++p;
            meter.Swap(At(a, s), At(a, p), AtLine{9}, s, p);
        }
        meter.Step(AtLine{10}, s);
    }
}

void PancakeSort(std::span<std::int32_t> a, SortMeter& meter) {
    for (int size = HighestIndex(a) + 1; size >= 2; --size) {
        int m = 0;
        for (int j = 1; j <= size - 1; ++j)
            if (meter.Less(At(a, m), At(a, j), AtLine{9}, size, m, j))
                m = j;
        // A largest value already last needs no flip, and one in front only the second. For 2, 4,
        // 1, 3 the flips give 4, 2, 1, 3 and then 3, 1, 2, 4.
        if (m != size - 1) {
            if (m > 0)
                Flip(a, m, meter);
            Flip(a, size - 1, meter);
        }
        meter.Step(AtLine{13}, size, m);
    }
}

void RadixSort(std::span<std::int32_t> a, SortMeter& meter) {
    // The highest bit set in any value is the highest bit of the largest one; or-ing the values
    // finds it without comparing any two.
    std::uint32_t all = 0;
    for (std::int32_t value : a)
        all |= static_cast<std::uint32_t>(value);
    // A largest value of 6 gives width 3 and top bit 2; if all values are 0, or there are none, it
    // is -1 and nothing is partitioned.
    const int topBit = static_cast<int>(std::bit_width(all)) - 1;
    RadixStretch(a, 0, HighestIndex(a), topBit, meter);
}
