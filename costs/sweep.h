#pragma once

#include "shapes.h"
#include "sort_meter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a chart of costs shows of each run.
enum class Cost { Comparisons, Swaps, Writes, Moves, Steps, BitTests };

// The command line's name: "comparisons", "swaps", "writes", "moves", "steps", "bit-tests".
const char* CostName(Cost cost);
std::optional<Cost> CostNamed(std::string_view name);
// The cost's share of a run's counts; a move is a swap or a write.
std::int64_t CostOf(const SortCounts& counts, Cost cost);

// One sort a sweep measures: its name in the table, and a run of it on the values, in place,
// that returns its counts and leaves the values as the run left them. A sort of the table and
// one of the user's own join alike.
struct CostSort {
    std::string name;
    // None when `stop` was set before the run ended; it is read at each of the sort's steps.
    // None too, with no stop, from a run that could not end: a sort of one's own that passed a
    // limit, or cannot take that many values. Its row is skipped there and at larger sizes.
    std::function<std::optional<SortCounts>(std::span<std::int32_t>, const std::atomic<bool>& stop)>
        count;
    // Of a table sort: its item, which knows the counts that no data changes.
    std::optional<int> item;
};

// The table's sort `item`, counted by the same meter as the window's runs, without observer.
CostSort TableCostSort(int item);

// One row of a sweep: the sort on one shape of n values; no counts when the sort was skipped
// there, its work being estimated past the budget.
struct CostRow {
    std::string sort;
    Shape shape = Shape::Random;
    int n = 0;
    // The seed of a shape that draws.
    std::optional<std::uint64_t> seed;
    std::optional<SortCounts> counts;
    // Whether the run left the values sorted, as every table sort does; a sort of one's own
    // may not.
    bool sorted = true;

    friend bool operator==(const CostRow&, const CostRow&) = default;
};

// The comparisons a sweep spends on one run at most, unless told otherwise.
inline constexpr std::int64_t DefaultCostBudget = 1'000'000'000;

struct CostPlan {
    std::vector<CostSort> sorts;
    std::vector<Shape> shapes{Shape::Random};
    std::vector<int> sizes;
    // Shapes that draw take `runs` seeds, the first this one, each next from NextSeed.
    std::uint64_t seed = 1;
    int runs = 1;
    std::int64_t budget = DefaultCostBudget;
};

// A run's work as the budget counts it: its comparisons, or the bits it tests where it
// compares none.
std::int64_t BudgetWork(const SortCounts& counts);

// The work a sort would do at `n`, estimated from its largest runs below n, (size, work) in
// rising size: the growth between the last two carried on, taken as at least n's and at most
// n squared's, or, from one run alone, growth as n squared. None without runs.
std::optional<double> EstimatedWork(std::span<const std::pair<int, std::int64_t>> runs, int n);

// How many rows the plan makes.
std::int64_t CostRowCount(const CostPlan& plan);

// Measures every sort on every shape and size of the plan, sort by sort, rows in the order
// sort, shape, size, seed. Each row goes to `row` as soon as it is known. Setting `stop` ends
// the sweep within one step of the sort that runs, and the row of that run is not given.
// Returns false when stopped.
bool RunCostSweep(const CostPlan& plan, const std::function<void(const CostRow&)>& row,
                  const std::atomic<bool>& stop);
