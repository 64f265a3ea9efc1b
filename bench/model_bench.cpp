// The model alone: one random permutation, and each whole sort with nothing drawn.
//
// Every sample is one single call (one iteration per repetition), so the median and the 99th
// percentile are those of a single call, and fresh values are made outside the timed part.

#include "sort_meter.h"
#include "sorts.h"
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
        GenerateValues();
        benchmark::DoNotOptimize(Values.data());
        benchmark::ClobberMemory();
    }
}

template <void (*Sort)(std::span<std::int32_t>, SortMeter&)> void BM_Sort(benchmark::State& state) {
    GenerateValues();
    std::array<std::int32_t, ValueCount> a = Values;
    SortMeter meter;
    for (auto _ : state) {
        Sort(a, meter);
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
    state.counters["comparisons"] = static_cast<double>(meter.Counts().comparisons);
    state.counters["swaps"] = static_cast<double>(meter.Counts().swaps);
    state.counters["steps"] = static_cast<double>(meter.Counts().steps);
}

void WholeQuickSort(std::span<std::int32_t> a, SortMeter& meter) {
    QuickSort(a, 0, static_cast<int>(a.size()) - 1, meter);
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
BENCHMARK(BM_Sort<BubbleSort>)->Name("BubbleSort")->Apply(Register);
BENCHMARK(BM_Sort<ShakerSort>)->Name("ShakerSort")->Apply(Register);
BENCHMARK(BM_Sort<SelectionSort>)->Name("SelectionSort")->Apply(Register);
BENCHMARK(BM_Sort<WholeQuickSort>)->Name("QuickSort")->Apply(Register);

BENCHMARK_MAIN();
