// The run log's size and speed: bytes per event and the whole log of each sort's run on the
// program's 300 values, beside a whole-array history of the same run (a state and its counts
// per step, as the window kept before it kept the log), which the window now plays alone; then a
// move of a cursor to any step or any event of any run, from wherever the last move left it.

#include "percentile.h"
#include "run_log.h"
#include "sort_table.h"
#include "values.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

int main() {
    const ValueArray start = MakeValues(Shape::Random, 7);
    std::vector<RunLog> logs(static_cast<std::size_t>(SortCount));
    std::printf("%-14s %7s %8s %8s %9s %10s %10s %12s\n", "algorithm", "steps", "compares", "swaps",
                "events", "log bytes", "per event", "arrays B");
    for (int item = 0; item < SortCount; ++item) {
        const SortEntry& sort = *SortAt(item);
        RunLog& log = logs[static_cast<std::size_t>(item)];
        ValueArray a = start;
        log.Start(a);
        SortMeter meter;
        meter.Watch(a);
        meter.Observe(&log);
        sort.sort(a, meter);
        // A state of 300 values and the counts as they were, three numbers, per step.
        const std::size_t arrays = static_cast<std::size_t>(log.StepCount() + 1) *
                                   (ValueCount * sizeof(std::int32_t) + 3 * sizeof(std::int64_t));
        const SortCounts& t = log.Totals();
        std::printf("%-14s %7lld %8lld %8lld %9zu %10zu %10.2f %12zu\n", sort.item,
                    static_cast<long long>(t.steps), static_cast<long long>(t.comparisons),
                    static_cast<long long>(t.swaps), log.EventCount(), log.Bytes(),
                    static_cast<double>(log.Bytes()) / static_cast<double>(log.EventCount()),
                    arrays);
    }
    // A whole-array history with one frame per comparison, as finer steps would need of it.
    const RunLog& shaker = logs[static_cast<std::size_t>(*SortNamed("shaker"))];
    std::printf(
        "a whole-array state per event of the shaker run would take %.1f MB\n",
        static_cast<double>(shaker.EventCount()) *
            static_cast<double>(ValueCount * sizeof(std::int32_t) + 3 * sizeof(std::int64_t)) /
            1e6);

    // Moves to random steps and random events of random runs, one cursor per run.
    std::mt19937 random(11);
    std::vector<RunCursor> cursors;
    for (const RunLog& log : logs)
        cursors.emplace_back(log);
    for (const bool byEvent : {false, true}) {
        std::vector<double> us;
        for (int move = 0; move < 200000; ++move) {
            const auto item =
                std::uniform_int_distribution<std::size_t>(0, logs.size() - 1)(random);
            const RunLog& log = logs[item];
            RunCursor& cursor = cursors[item];
            const auto began = std::chrono::steady_clock::now();
            if (byEvent)
                cursor.MoveTo(
                    std::uniform_int_distribution<std::size_t>(0, log.EventCount())(random));
            else
                cursor.MoveToStep(
                    std::uniform_int_distribution<std::int64_t>(0, log.StepCount())(random));
            const auto ended = std::chrono::steady_clock::now();
            us.push_back(std::chrono::duration<double, std::micro>(ended - began).count());
        }
        std::printf("a move to any %s of any run, 200,000 moves: median %.2f us, 99%% %.2f us, max "
                    "%.1f us\n",
                    byEvent ? "event" : "step", Percentile(us, 0.5), Percentile(us, 0.99),
                    *std::max_element(us.begin(), us.end()));
    }
    return 0;
}
