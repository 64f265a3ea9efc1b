// Figures of costs against n, in seconds of processor time: the default sweep (the fifteen sorts on
// random data at 16 .. 65536, doubling) timed whole on one thread, each sort's share of it beside
// the same runs bare on the same values, the fitted growth of all fifteen, and each sort's time at
// 100,000 random values. Usage: costs_bench [--quick], --quick leaving out the runs at 100,000
// values of the sorts that grow as n squared, which take seconds each.

#include "fit.h"
#include "sort_table.h"
#include "sweep.h"
#include "values.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <vector>

namespace {

// The thread's processor time, which a machine busy with other work does not stretch as it
// does the wall clock's.
double Now() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double SecondsSince(double start) {
    return Now() - start;
}

// The sort run bare: the library's own sorts on plain values with a comparator that counts,
// the table's others through a meter with no step handler, which only counts.
std::int64_t Bare(int item, ValueArray a) {
    std::int64_t comparisons = 0;
    auto less = [&comparisons](std::int32_t x, std::int32_t y) {
        ++comparisons;
        return x < y;
    };
    const std::string_view name = SortAt(item)->name;
    if (name == "std-sort") {
        std::sort(a.begin(), a.end(), less);
    } else if (name == "std-stable-sort") {
        std::stable_sort(a.begin(), a.end(), less);
    } else {
        SortMeter meter;
        SortAt(item)->sort(a, meter);
        comparisons = meter.Counts().comparisons;
    }
    return comparisons;
}

struct Timed {
    CostRow row;
    // From the row before to this one: its values made and its sort run.
    double seconds;
};

std::vector<Timed> DefaultSweep() {
    CostPlan plan;
    for (int item = 0; item < SortCount; ++item)
        plan.sorts.push_back(TableCostSort(item));
    for (int n = 16; n <= 65536; n *= 2)
        plan.sizes.push_back(n);
    std::vector<Timed> rows;
    const std::atomic<bool> stop{false};
    const auto start = Now();
    auto last = start;
    RunCostSweep(
        plan,
        [&](const CostRow& row) {
            const auto now = Now();
            rows.push_back({row, now - last});
            last = now;
        },
        stop);
    std::printf("The default sweep: %zu rows in %.2f s of processor time on one thread\n\n",
                rows.size(), SecondsSince(start));
    return rows;
}

void AgainstBare(const std::vector<Timed>& rows) {
    // The sweep makes each run's values, which the bare runs are given: their share is shown
    // apart, and the last ratio leaves it out.
    std::printf("%-18s %9s %9s %9s %6s %6s %8s\n", "sort", "sweep s", "values s", "bare s", "ratio",
                "sorts", "skipped");
    double sweepTotal = 0, valuesTotal = 0, bareTotal = 0;
    for (int item = 0; item < SortCount; ++item) {
        double sweep = 0, making = 0, bare = 0;
        int skipped = 0;
        for (const Timed& timed : rows) {
            if (timed.row.sort != SortAt(item)->item)
                continue;
            sweep += timed.seconds;
            if (!timed.row.counts) {
                ++skipped;
                continue;
            }
            const auto made = Now();
            const ValueArray values = MakeValues(Shape::Random, *timed.row.seed, timed.row.n);
            making += SecondsSince(made);
            const auto at = Now();
            const std::int64_t comparisons = Bare(item, values);
            bare += SecondsSince(at);
            if (comparisons != timed.row.counts->comparisons)
                std::printf("  %s at %d: %lld comparisons bare, %lld swept\n", SortAt(item)->item,
                            timed.row.n, static_cast<long long>(comparisons),
                            static_cast<long long>(timed.row.counts->comparisons));
        }
        std::printf("%-18s %9.3f %9.3f %9.3f %6.2f %6.2f %8d\n", SortAt(item)->item, sweep, making,
                    bare, sweep / bare, (sweep - making) / bare, skipped);
        sweepTotal += sweep;
        valuesTotal += making;
        bareTotal += bare;
    }
    std::printf("%-18s %9.3f %9.3f %9.3f %6.2f %6.2f\n\n", "all fifteen", sweepTotal, valuesTotal,
                bareTotal, sweepTotal / bareTotal, (sweepTotal - valuesTotal) / bareTotal);
}

void Growth(const std::vector<Timed>& timed) {
    std::vector<CostRow> rows;
    for (const Timed& t : timed)
        rows.push_back(t.row);
    std::printf("Fitted over the upper half of the sizes each sort ran at, on random data:\n");
    for (Cost cost : {Cost::Comparisons, Cost::BitTests})
        for (const CostLine& line : CostLines(rows, cost))
            if (line.fit)
                std::printf("  %-10s %s\n", CostName(cost), LegendText(line, false).c_str());
    std::printf("\n");
}

void AtTheLargestSize(bool quick) {
    const ValueArray values = MakeValues(Shape::Random, 1, 100000);
    std::printf("%-18s %12s %16s\n", "at 100,000 values", "seconds", "comparisons");
    const std::atomic<bool> stop{false};
    for (int item = 0; item < SortCount; ++item) {
        const SortEntry& entry = *SortAt(item);
        const CostSort sort = TableCostSort(item);
        ValueArray a = values;
        // The sorts that grow as n squared compare a tenth of n squared at the least.
        if (quick && Bare(item, MakeValues(Shape::Random, 1, 1000)) > 100000) {
            std::printf("%-18s %12s\n", entry.item, "(left out)");
            continue;
        }
        const auto start = Now();
        const auto counts = sort.count(a, stop);
        std::printf("%-18s %12.3f %16lld\n", entry.item, SecondsSince(start),
                    static_cast<long long>(counts ? counts->comparisons + counts->bitTests : 0));
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const std::vector<Timed> rows = DefaultSweep();
    AgainstBare(rows);
    Growth(rows);
    AtTheLargestSize(quick);
    return 0;
}
