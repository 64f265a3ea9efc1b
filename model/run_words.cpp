/*
 * Builds the sentences from the numbers of an event or a step and keeps no state between calls.
 * EventWords picks the wording by the event's kind and leaves comparisons to ComparisonWords;
 * StepWords asks the sort's rule what the step has settled and words the answer. Counts, values
 * and positions go through CountWords, so their thousands are grouped alike.
 */
#include "run_words.h"

#include <algorithm>
#include <utility>

namespace {

std::string ValueAt(std::int32_t value, std::int32_t position) {
    return CountWords(value) +
           (position == RunEvent::Held ? " (held aside)" : " (at " + CountWords(position) + ")");
}

std::string ComparisonWords(const RunEvent& event) {
    std::string words = "compares ";
    // Two held values share the position -1 and may still differ, so equal positions mean one and
    // the same value only inside the array.
    if (event.i == event.j && event.i != RunEvent::Held)
        words += ValueAt(event.x, event.i) + " with itself";
    else {
        std::pair first{event.x, event.i};
        std::pair second{event.y, event.j};
        // Held aside counts as after every position of the array.
        const auto order = [](std::int32_t position) {
            // Held is -1, which as unsigned is 4,294,967,295 and so comes last: 5 held aside
            // against 9 at 3 is told with the 9 first.
            return static_cast<std::uint32_t>(position);
        };
        if (order(second.second) < order(first.second))
            std::swap(first, second);
        words +=
            ValueAt(first.first, first.second) + " with " + ValueAt(second.first, second.second);
    }
    if (event.x == event.y)
        return words + ": they are equal";
    return words + ": " + CountWords(std::min(event.x, event.y)) + " is smaller";
}

// "297 … 299", "299": positions first .. last.
std::string Positions(int first, int last) {
    return first == last ? CountWords(first) : CountWords(first) + " … " + CountWords(last);
}

// "0 … 2 and 297 … 299 are in place"; empty where none is.
std::string InPlaceWords(InPlace placed, int size) {
    // Shaker sort's third cycle on 5 values gives low 3 and high 2, which become 5 and 5: "0 … 4
    // are in place".
    int low = std::clamp(placed.low, 0, size);
    int high = std::clamp(placed.high, 0, size);
    // Where the two ends meet, every position is in place: one stretch.
    if (low >= high)
        low = high = size;
    std::string where;
    // Counted over both ends, so that one position at each end still takes "are".
    int count = 0;
    if (low > 0) {
        where = Positions(0, low - 1);
        count += low;
    }
    if (high < size) {
        where += (where.empty() ? "" : " and ") + Positions(high, size - 1);
        count += size - high;
    }
    if (count == 0)
        return {};
    return where + (count == 1 ? " is in place" : " are in place");
}

} // namespace

std::string CountWords(std::int64_t n) {
    // The sign is kept out of the digits, or -123 would get a comma right after its minus.
    std::string digits = std::to_string(n < 0 ? -n : n);
    // Going from the right keeps the places still to come unshifted: 1234567 gets its commas at 4,
    // then at 1. The index is signed because two digits start it at -1, which ends the loop at
    // once.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return n < 0 ? "-" + digits : digits;
}

std::string EventWords(const RunEvent& event, std::int64_t step) {
    switch (event.kind) {
    case RunEvent::Kind::Comparison:
        return ComparisonWords(event);
    case RunEvent::Kind::Swap:
        if (event.i == event.j && event.i != RunEvent::Held)
            return "swaps " + CountWords(event.x) + " with itself";
        return "swaps " + CountWords(event.x) + " and " + CountWords(event.y);
    case RunEvent::Kind::Write:
        return "writes " + CountWords(event.x) +
               (event.i == RunEvent::Held ? " aside" : " at " + CountWords(event.i));
    case RunEvent::Kind::BitTest:
        return "tests bit " + CountWords(event.y) + " of " + ValueAt(event.x, event.i) +
               ": it is " + ((event.x >> event.y) & 1 ? "1" : "0");
    case RunEvent::Kind::StepEnd:
        return "step " + CountWords(step) + " ends";
    }
    return {};
}

std::string StepWords(const SortEntry& sort, std::int64_t step, int size, std::int64_t steps) {
    const SortStepRule& rule = sort.rule;
    if (rule.count)
        steps = rule.count(size);
    const std::string of = steps > 0 ? " of " + CountWords(steps) : std::string();
    if (!rule.placed && !rule.inOrder)
        return "step " + CountWords(step) + of;
    std::string words = std::string(rule.name) + ' ' + CountWords(step) + of + " ends";
    if (rule.placed) {
        // Step 10 of heap sort on 300 values still builds the heap, so this is empty and the line
        // falls through to "step 10 of 449 ends".
        const std::string placed = InPlaceWords(rule.placed(step, size), size);
        if (!placed.empty())
            return words + ": " + placed;
    }
    if (rule.inOrder) {
        const int first = std::clamp(rule.inOrder(step, size), 0, size);
        // One value is in order by itself and not worth telling; Shell sort's rule gives 0 before
        // its last gap.
        if (first >= 2)
            return words + ": " + Positions(0, first - 1) + " are in order";
    }
    return words;
}
