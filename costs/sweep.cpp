#include "sweep.h"

#include "data_source.h"
#include "sort_table.h"
#include "values.h"

#include <algorithm>
#include <cmath>
#include <pthread.h>

namespace {

constexpr const char* CostNames[] = {"comparisons", "swaps", "writes",
                                     "moves",       "steps", "bit-tests"};
constexpr Cost Costs[] = {Cost::Comparisons, Cost::Swaps, Cost::Writes,
                          Cost::Moves,       Cost::Steps, Cost::BitTests};

// Thrown from a step of a run the sweep was told to stop, and caught at the run's top.
struct Stopped {};

// The seeds a shape's rows take: the plan's sequence for a shape that draws, else one row
// without a seed.
std::vector<std::optional<std::uint64_t>> SeedsOf(const CostPlan& plan, Shape shape) {
    if (!ShapeTakesSeed(shape))
        return {std::nullopt};
    std::vector<std::optional<std::uint64_t>> seeds;
    std::uint64_t seed = plan.seed;
    for (int run = 0; run < plan.runs; ++run) {
        seeds.emplace_back(seed);
        seed = NextSeed(seed);
    }
    return seeds;
}

// One sort on one shape at every size: returns false when stopped.
bool SweepLine(const CostPlan& plan, const CostSort& sort, Shape shape,
               const std::function<void(const CostRow&)>& row, const std::atomic<bool>& stop) {
    const auto seeds = SeedsOf(plan, shape);
    std::vector<std::pair<int, std::int64_t>> measured;
    bool skipping = false;
    for (int n : plan.sizes) {
        if (!skipping) {
            const auto estimate = EstimatedWork(measured, n);
            skipping = estimate && *estimate > static_cast<double>(plan.budget);
        }
        std::int64_t most = 0;
        for (const auto& seed : seeds) {
            CostRow result{sort.name, shape, n, seed, std::nullopt};
            if (!skipping) {
                ValueArray values = MakeValues(shape, seed.value_or(0), n);
                // A sort of one's own may leave its values unsorted, or other values.
                ValueArray order;
                if (!sort.item)
                    order = values;
                result.counts = sort.count(values, stop);
                if (!result.counts && stop.load(std::memory_order_relaxed))
                    return false;
                skipping = !result.counts;
                if (result.counts)
                    most = std::max(most, BudgetWork(*result.counts));
                if (result.counts && !sort.item) {
                    std::ranges::sort(order);
                    result.sorted = order == values;
                }
            }
            if (stop.load(std::memory_order_relaxed))
                return false;
            row(result);
        }
        if (!skipping)
            measured.emplace_back(n, most);
    }
    return true;
}

// Quick sort recurses once for each partition of a stretch that a bad pivot leaves nearly
// whole: 50,000 deep on 100,000 values in organ-pipe order, more than a thread's usual stack.
// Each run gets a stack of its own, reserved rather than used.
constexpr std::size_t RunStackBytes = std::size_t{1} << 30;

void OnLargeStack(const std::function<void()>& run) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, RunStackBytes);
    pthread_t thread;
    auto body = [](void* function) -> void* {
        (*static_cast<const std::function<void()>*>(function))();
        return nullptr;
    };
    const bool started =
        pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&run)) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(thread, nullptr);
    else
        run();
}

} // namespace

const char* CostName(Cost cost) {
    return CostNames[static_cast<int>(cost)];
}

std::optional<Cost> CostNamed(std::string_view name) {
    for (Cost cost : Costs)
        if (name == CostName(cost))
            return cost;
    return std::nullopt;
}

std::int64_t CostOf(const SortCounts& counts, Cost cost) {
    switch (cost) {
    case Cost::Comparisons:
        return counts.comparisons;
    case Cost::Swaps:
        return counts.swaps;
    case Cost::Writes:
        return counts.writes;
    case Cost::Moves:
        return counts.swaps + counts.writes;
    case Cost::Steps:
        return counts.steps;
    case Cost::BitTests:
        return counts.bitTests;
    }
    return 0;
}

CostSort TableCostSort(int item) {
    const SortEntry* entry = SortAt(item);
    auto count = [entry](std::span<std::int32_t> a,
                         const std::atomic<bool>& stop) -> std::optional<SortCounts> {
        std::optional<SortCounts> counts;
        OnLargeStack([&] {
            // The step handler is the one place a sort can be left between its steps.
            SortMeter meter([&stop](const SortCounts&) {
                if (stop.load(std::memory_order_relaxed))
                    throw Stopped{};
            });
            try {
                entry->sort(a, meter);
                counts = meter.Counts();
            } catch (const Stopped&) {
            }
        });
        return counts;
    };
    return {entry->item, count, item};
}

std::int64_t BudgetWork(const SortCounts& counts) {
    return counts.comparisons + counts.bitTests;
}

std::optional<double> EstimatedWork(std::span<const std::pair<int, std::int64_t>> runs, int n) {
    if (runs.empty())
        return std::nullopt;
    const auto [lastN, lastWork] = runs.back();
    double growth = 2;
    if (runs.size() >= 2) {
        const auto [firstN, firstWork] = runs[runs.size() - 2];
        // Growth outside n's own and n squared's is noise of small sizes, where n - 1 grows
        // faster than n: no sort of the table grows slower or faster.
        if (firstWork > 0 && lastWork > 0 && lastN > firstN)
            growth = std::clamp(std::log(static_cast<double>(lastWork) / firstWork) /
                                    std::log(static_cast<double>(lastN) / firstN),
                                1.0, 2.0);
    }
    return std::max<double>(lastWork, 1) * std::pow(static_cast<double>(n) / lastN, growth);
}

std::int64_t CostRowCount(const CostPlan& plan) {
    std::int64_t perSize = 0;
    for (Shape shape : plan.shapes)
        perSize += ShapeTakesSeed(shape) ? plan.runs : 1;
    return perSize * static_cast<std::int64_t>(plan.sorts.size() * plan.sizes.size());
}

bool RunCostSweep(const CostPlan& plan, const std::function<void(const CostRow&)>& row,
                  const std::atomic<bool>& stop) {
    for (const CostSort& sort : plan.sorts)
        for (Shape shape : plan.shapes)
            if (!SweepLine(plan, sort, shape, row, stop))
                return false;
    return true;
}
