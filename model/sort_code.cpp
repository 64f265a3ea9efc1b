/*
 * Holds the listings as constant text, each tied to its sort by position alone: an event carries a
 * line number and a row of variable values, and the tables here give these their text and names.
 * Adding, removing or reordering a line or a variable therefore means changing the sort's meter
 * calls too. In the listings n is the count of values and H is n − 1, the last position.
 * PointersAt joins a listing with the place of one event and picks out the variables that can be
 * pointed at in the array.
 */
#include "sort_code.h"

#include <algorithm>
#include <string_view>

// Each listing makes every comparison, swap, write and bit test of its sort on one line, and
// ends each step at its line "step". Its numbers are those the sort's meter calls name.

namespace {

constexpr const char* BubbleLines[] = {
    "for m ← H − 1 down to 0",         "    for k ← 0 to m", "        if A[k + 1] < A[k]",
    "            swap A[k], A[k + 1]", "    step",
};
// The order is that of the slots in SortPlace: m is slot 0 and k slot 1.
constexpr const char* BubbleVariables[] = {"m", "k"};
constexpr const char* BubblePositions[] = {"m", "k"};

// The top of both passes is the left one of the last pair, so k + 1 stays within A. With n = 5 it
// is 3, 2, 1 over three cycles.
constexpr const char* ShakerLines[] = {
    "for t ← 0 to n div 2",
    "    top ← n − 2 − t",
    "    for k ← 0 to top",
    "        if A[k + 1] < A[k]",
    "            swap A[k], A[k + 1]",
    "    for k ← top down to 0",
    "        if A[k + 1] < A[k]",
    "            swap A[k], A[k + 1]",
    "    step",
};
constexpr const char* ShakerVariables[] = {"t", "top", "k"};
// t counts cycles and is no position, so it is left out.
constexpr const char* ShakerPositions[] = {"top", "k"};

// Since j starts at i, where m stands too, each round first compares a value with itself: n = 4
// takes 4 + 3 + 2 + 1 = 10 comparisons.
constexpr const char* SelectionLines[] = {
    "for i ← 0 to H",    "    m ← i",           "    for j ← i to H", "        if A[j] < A[m]",
    "            m ← j", "    swap A[i], A[m]", "    step",
};
constexpr const char* SelectionVariables[] = {"i", "m", "j"};
constexpr const char* SelectionPositions[] = {"i", "m", "j"};

// The pivot is a copy, so a swap may move the value it came from. The test i ≤ j lets equal
// positions swap too, which moves both past each other and ends the loop. On 2, 1 the pivot is 2,
// one swap gives 1, 2 with i = 1 and j = 0, and neither part is left to sort.
constexpr const char* QuickLines[] = {
    "quick(lo, hi):",
    "    if lo > hi then return",
    "    i ← lo; j ← hi",
    "    pivot ← A[(lo + hi) div 2]",
    "    repeat",
    "        while A[i] < pivot do i ← i + 1",
    "        while pivot < A[j] do j ← j − 1",
    "        if i ≤ j",
    "            swap A[i], A[j]",
    "            i ← i + 1; j ← j − 1",
    "        step",
    "    until i > j",
    "    if j > lo then quick(lo, j)",
    "    if i < hi then quick(i, hi)",
    "quick(0, H)",
};
constexpr const char* QuickVariables[] = {"lo", "hi", "i", "j", "pivot"};
// The pivot is a value of A; listed here, a pivot of 3 would be pointed at as position 3.
constexpr const char* QuickPositions[] = {"lo", "hi", "i", "j"};

// The test j > 0 comes first, so that A[j − 1] is not read at j = 0. Equal values stop the loop
// and keep their order.
constexpr const char* InsertionLines[] = {
    "for i ← 1 to H",
    "    j ← i",
    "    while j > 0 and A[j] < A[j − 1]",
    "        swap A[j], A[j − 1]",
    "        j ← j − 1",
    "    step",
};
constexpr const char* InsertionVariables[] = {"i", "j"};
constexpr const char* InsertionPositions[] = {"i", "j"};

constexpr const char* MergeLines[] = {
    "merge(lo, hi):",
    "    if lo ≥ hi then return",
    "    mid ← (lo + hi) div 2",
    "    merge(lo, mid); merge(mid + 1, hi)",
    "    B ← A[lo..hi]",
    "    l ← 0; r ← mid − lo + 1",
    "    for k ← lo to hi",
    "        if r > hi − lo",
    "            A[k] ← B[l]; l ← l + 1",
    "        else if l > mid − lo or B[r] < B[l]",
    "            A[k] ← B[r]; r ← r + 1",
    "        else",
    "            A[k] ← B[l]; l ← l + 1",
    "    step",
    "merge(0, H)",
};
// These fill all six slots of SortPlace; a seventh would not compile in the meter calls.
constexpr const char* MergeVariables[] = {"lo", "hi", "mid", "k", "l", "r"};
// l and r are places in B, so they are left out although they often look like valid positions of
// A.
constexpr const char* MergePositions[] = {"lo", "hi", "mid", "k"};

constexpr const char* HeapLines[] = {
    "sift(k, m):",
    "    while 2·k + 1 ≤ m",
    "        c ← 2·k + 1",
    "        if c < m and A[c] < A[c + 1] then c ← c + 1",
    "        if not A[k] < A[c] then return",
    "        swap A[k], A[c]",
    "        k ← c",
    "for k ← n div 2 − 1 down to 0",
    "    sift(k, H)",
    "    step",
    "for e ← H down to 1",
    "    swap A[0], A[e]",
    "    sift(0, e − 1)",
    "    step",
};
constexpr const char* HeapVariables[] = {"k", "c", "m", "e"};
constexpr const char* HeapPositions[] = {"k", "c", "m", "e"};

// With n = 10, n div 3 is 3, so h grows from 1 to 4 and stops; the gaps are 4 and 1, with 6 + 9 =
// 15 steps. Then 1 div 3 gives 0, which ends the outer loop.
constexpr const char* ShellLines[] = {
    "h ← 1",
    "while h < n div 3 do h ← 3·h + 1",
    "while h ≥ 1",
    "    for i ← h to H",
    "        j ← i",
    "        while j ≥ h and A[j] < A[j − h]",
    "            swap A[j], A[j − h]",
    "            j ← j − h",
    "        step",
    "    h ← h div 3",
};
constexpr const char* ShellVariables[] = {"h", "i", "j"};
// h is a distance between positions, not a position.
constexpr const char* ShellPositions[] = {"i", "j"};

// With n = 10 the gaps are 7, 5, 3, 2, 1. From 1 the division gives 0, and max holds it at 1; a
// gap of 0 would compare values with themselves and never meet the last line's condition.
constexpr const char* CombLines[] = {
    "gap ← n",
    "repeat",
    "    gap ← max(gap · 10 div 13, 1)",
    "    swapped ← false",
    "    for i ← 0 to n − 1 − gap",
    "        if A[i + gap] < A[i]",
    "            swap A[i], A[i + gap]",
    "            swapped ← true",
    "    step",
    "until gap = 1 and not swapped",
};
constexpr const char* CombVariables[] = {"gap", "i"};
constexpr const char* CombPositions[] = {"i"};

// One flag covers both phases, so the loop ends only after a full round without a swap; sorted
// input takes one round.
constexpr const char* OddEvenLines[] = {
    "repeat",
    "    swapped ← false",
    "    for first ← 1 down to 0",
    "        for i ← first to H − 1 by 2",
    "            if A[i + 1] < A[i]",
    "                swap A[i], A[i + 1]",
    "                swapped ← true",
    "    step",
    "until not swapped",
};
constexpr const char* OddEvenVariables[] = {"first", "i"};
constexpr const char* OddEvenPositions[] = {"i"};

constexpr const char* CycleLines[] = {
    "repeats ← whether a value of A appears twice",
    "for s ← 0 to H − 1",
    "    loop",
    "        p ← s",
    "        for j ← s + 1 to H",
    "            if A[j] < A[s] then p ← p + 1",
    "        if p = s then leave the loop",
    "        while repeats and not A[s] < A[p] and not A[p] < A[s] do p ← p + 1",
    "        swap A[s], A[p]",
    "    step",
};
constexpr const char* CycleVariables[] = {"s", "p", "j"};
constexpr const char* CyclePositions[] = {"s", "p", "j"};

// From 1, 3, 2 the largest is at m = 1: flip(1) gives 3, 1, 2 and flip(2) gives 2, 1, 3. A largest
// value already in front needs only the second flip, and one already at size − 1 needs none.
constexpr const char* PancakeLines[] = {
    "flip(top):",
    "    i ← 0; k ← top",
    "    while i < k",
    "        swap A[i], A[k]",
    "        i ← i + 1; k ← k − 1",
    "for size ← n down to 2",
    "    m ← 0",
    "    for j ← 1 to size − 1",
    "        if A[m] < A[j] then m ← j",
    "    if m ≠ size − 1",
    "        if m > 0 then flip(m)",
    "        flip(size − 1)",
    "    step",
};
constexpr const char* PancakeVariables[] = {"size", "m", "j", "i", "k"};
constexpr const char* PancakePositions[] = {"m", "j", "i", "k"};

// Both inner loops test i ≤ j again, since a stretch whose bits are all alike carries one index
// past the other. For 2, 3, 1 and bit 1 the swap gives 1, 3, 2, and the halves are then 0 .. 0 and
// 1 .. 2.
constexpr const char* RadixLines[] = {
    "radix(lo, hi, b):",
    "    if lo ≥ hi or b < 0 then return",
    "    i ← lo; j ← hi",
    "    while i ≤ j",
    "        while i ≤ j and bit b of A[i] = 0 do i ← i + 1",
    "        while i ≤ j and bit b of A[j] = 1 do j ← j − 1",
    "        if i < j",
    "            swap A[i], A[j]",
    "            i ← i + 1; j ← j − 1",
    "    step",
    "    radix(lo, j, b − 1); radix(i, hi, b − 1)",
    "radix(0, H, the highest bit set in any value of A)",
};
constexpr const char* RadixVariables[] = {"lo", "hi", "b", "i", "j"};
constexpr const char* RadixPositions[] = {"lo", "hi", "i", "j"};

// No event names a line here, so these lines are for reading only and their numbers carry no
// meaning.
constexpr const char* StdSortLines[] = {
    "introsort(A[0..H], depth 2·log₂ n):",
    "    while the stretch holds more than 16 values",
    "        if the depth is spent then heap sort the stretch; return",
    "        move the median of three values to the stretch's front",
    "        partition the rest around it",
    "        introsort the right part; go on with the left one",
    "insertion sort A[0..15], then each value after them",
    "step after every 16th comparison, and at the end",
    "(the library's own code: its events are watched from outside and tied to no line)",
};

// For an odd n the room is rounded up: 299 values need 150.
constexpr const char* StdStableSortLines[] = {
    "B ← room for (n + 1) div 2 values",
    "for each half of A",
    "    insertion sort each run of 7 values",
    "    merge pairs of runs into B and back, doubling the runs' length",
    "merge the two halves, the first one by way of B",
    "step after every 16th comparison, and at the end",
    "(the library's own code: its events are watched from outside and tied to no line)",
};

} // namespace

// A SortCode only views its arrays, which last as long as the program. Variables and positions
// have the same type, so exchanging them would still compile.
const SortCode BubbleCode{BubbleLines, BubbleVariables, BubblePositions};
const SortCode ShakerCode{ShakerLines, ShakerVariables, ShakerPositions};
const SortCode SelectionCode{SelectionLines, SelectionVariables, SelectionPositions};
const SortCode QuickCode{QuickLines, QuickVariables, QuickPositions};
const SortCode InsertionCode{InsertionLines, InsertionVariables, InsertionPositions};
const SortCode MergeCode{MergeLines, MergeVariables, MergePositions};
const SortCode HeapCode{HeapLines, HeapVariables, HeapPositions};
const SortCode ShellCode{ShellLines, ShellVariables, ShellPositions};
const SortCode CombCode{CombLines, CombVariables, CombPositions};
const SortCode OddEvenCode{OddEvenLines, OddEvenVariables, OddEvenPositions};
const SortCode CycleCode{CycleLines, CycleVariables, CyclePositions};
const SortCode PancakeCode{PancakeLines, PancakeVariables, PancakePositions};
const SortCode RadixCode{RadixLines, RadixVariables, RadixPositions};
// With no variables named, PointersAt finds nothing to point at; the last field marks the listing
// as an outline.
const SortCode StdSortCode{StdSortLines, {}, {}, true};
const SortCode StdStableSortCode{StdStableSortLines, {}, {}, true};

// The index k serves both the names and the slots of the place. For insertion sort's SortPlace(3,
// 2, 1) with 5 values, the result is i at 2 and j at 1.
std::vector<CodePointer> PointersAt(const SortCode& code, const SortPlace& place,
                                    std::size_t count) {
    std::vector<CodePointer> pointers;
    for (std::size_t k = 0; k < code.variables.size(); ++k) {
        const std::string_view name = code.variables[k];
        // Compared as text, because equal literals in two arrays need not share an address.
        const bool position =
            std::ranges::any_of(code.positions, [&](const char* other) { return name == other; });
        const std::int32_t at = place.Var(k);
        // With 5 values, a j of -1 or an i of 5 is dropped, as is a variable out of scope.
        if (position && at != SortPlace::Unset && at >= 0 && static_cast<std::size_t>(at) < count)
            pointers.push_back({code.variables[k], at});
    }
    return pointers;
}
