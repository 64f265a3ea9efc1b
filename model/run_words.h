#pragma once

#include "sort_meter.h"
#include "sort_table.h"

#include <cstdint>
#include <string>

// A run told in plain words, one line an event or a step, with positions counted from 0.

// One event: "compares 9 (at 3) with 5 (at 4): 5 is smaller", "swaps 9 and 5",
// "writes 27 at 2", "tests bit 3 of 9 (at 3): it is 1", "step 12 ends". `step` is the step the
// event belongs to, 1 for the first, which a step end names. A comparison names the values in the
// array in the order of their positions and a value held aside, such as quick sort's pivot, after
// them, as "5 (held aside)"; two equal values are told "they are equal".
std::string EventWords(const RunEvent& event, std::int64_t step);

// The line of step `step` (1 for the first) of `sort` on `size` values, where the sort's rule
// says what the step leaves in place: "pass 3 of 299 ends: 297 … 299 are in place"; else
// "step 12 of 299"; or where it says what the step leaves in order among themselves, not yet
// in place: "step 3 of 299 ends: 0 … 3 are in order". The count of steps is the sort's own where it
// does not depend on the values, else `steps` when more than 0, else left out: "step 12".
std::string StepWords(const SortEntry& sort, std::int64_t step, int size, std::int64_t steps = 0);

// 12,345: a count as the program writes it.
std::string CountWords(std::int64_t n);
