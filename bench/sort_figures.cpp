// Every sort of the table on the program's own data: its counts on the random permutation of
// seed 7, on sorted and on reversed data, then the whole run on seed 7 timed alone, nothing
// drawn. With --markdown, the README's table of sorts instead, the entries' texts beside their
// counts. Usage: sort_figures [--markdown].

#include "shapes.h"
#include "sort_meter.h"
#include "sort_table.h"
#include "values.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

SortCounts Run(const SortEntry& sort, ValueArray a) {
    SortMeter meter;
    sort.sort(a, meter);
    if (!std::is_sorted(a.begin(), a.end())) {
        std::fprintf(stderr, "sort_figures: %s left its data unsorted\n", sort.item);
        std::exit(1);
    }
    return meter.Counts();
}

std::string Number(std::int64_t n) {
    std::string digits = std::to_string(n);
    for (auto at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// "22,800 swaps": the counts the costs show for the sort, after its steps and comparisons.
std::string Work(const SortEntry& sort, const SortCounts& c) {
    std::string text;
    auto add = [&](std::int64_t n, const char* what) {
        text += (text.empty() ? "" : ", ") + Number(n) + " " + what;
    };
    if (sort.work.swaps)
        add(c.swaps, "swaps");
    if (sort.work.writes)
        add(c.writes, "writes");
    if (sort.work.bitTests)
        add(c.bitTests, "bit tests");
    return text;
}

std::string Cell(const SortEntry& sort, const SortCounts& c) {
    return Number(c.steps) + " / " + Number(c.comparisons) + " / " + Work(sort, c);
}

// The median of a whole run on the data, in microseconds.
double MedianMicroseconds(const SortEntry& sort, const ValueArray& start) {
    constexpr int Samples = 201;
    std::vector<double> times;
    for (int k = 0; k < Samples; ++k) {
        ValueArray a = start;
        SortMeter meter;
        const auto begin = std::chrono::steady_clock::now();
        sort.sort(a, meter);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
    std::nth_element(times.begin(), times.begin() + Samples / 2, times.end());
    return times[Samples / 2];
}

} // namespace

int main(int argc, char** argv) {
    const bool markdown = argc > 1 && std::strcmp(argv[1], "--markdown") == 0;
    const ValueArray random = MakeValues(Shape::Random, 7);
    const ValueArray sorted = MakeValues(Shape::Sorted, 7);
    const ValueArray reversed = MakeValues(Shape::Reversed, 7);
    if (markdown) {
        std::printf("| sort (command line) | variant | a step after | random, seed 7 | sorted | "
                    "reversed |\n| --- | --- | --- | --- | --- | --- |\n");
        for (const SortEntry& sort : SortTable())
            std::printf("| %s (`%s`) | %s | %s | %s | %s | %s |\n", sort.item, sort.name,
                        sort.variant, sort.stepAfter, Cell(sort, Run(sort, random)).c_str(),
                        Cell(sort, Run(sort, sorted)).c_str(),
                        Cell(sort, Run(sort, reversed)).c_str());
        return 0;
    }
    std::printf("%-17s %9s %6s %8s %8s %8s %9s\n", "algorithm", "median us", "steps", "compares",
                "swaps", "writes", "bit tests");
    for (const SortEntry& sort : SortTable()) {
        const SortCounts c = Run(sort, random);
        std::printf("%-17s %9.1f %6lld %8lld %8lld %8lld %9lld\n", sort.item,
                    MedianMicroseconds(sort, random), static_cast<long long>(c.steps),
                    static_cast<long long>(c.comparisons), static_cast<long long>(c.swaps),
                    static_cast<long long>(c.writes), static_cast<long long>(c.bitTests));
    }
    return 0;
}
