// The model alone: one random permutation, and each whole sort with nothing drawn.
//
// Every sample is one single call (one iteration per repetition), so the median and the 99th
// percentile are those of a single call, and fresh values are made outside the timed part.

#include "sort_meter.h"
#include "sort_table.h"
#include "values.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr int Samples = 1000;

double Percentile99(const std::vector<double>& v) {
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(v.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

double Maximum(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

void BM_GenerateValues(benchmark::State& state) {
    for (auto _ : state) {
        const ValueArray values = RandomValues();
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
}

void BM_Sort(benchmark::State& state, void (*sort)(std::span<std::int32_t>, SortMeter&)) {
    ValueArray a = RandomValues();
    SortMeter meter;
    for (auto _ : state) {
        sort(a, meter);
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
    state.counters["comparisons"] = static_cast<double>(meter.Counts().comparisons);
    state.counters["swaps"] = static_cast<double>(meter.Counts().swaps);
    state.counters["steps"] = static_cast<double>(meter.Counts().steps);
    state.counters["writes"] = static_cast<double>(meter.Counts().writes);
    state.counters["bit tests"] = static_cast<double>(meter.Counts().bitTests);
}

void Register(benchmark::internal::Benchmark* b) {
    b->Iterations(1)
        ->Repetitions(Samples)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("p99", Percentile99)
        ->ComputeStatistics("max", Maximum)
        ->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_GenerateValues)->Name("GenerateValues")->Apply(Register);
int main(int argc, char** argv) {
    for (const SortEntry& sort : SortTable())
        benchmark::RegisterBenchmark(sort.item, BM_Sort, sort.sort)->Apply(Register);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
