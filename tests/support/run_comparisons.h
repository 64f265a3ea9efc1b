#pragma once

#include "comparison_log.h"
#include "run_log.h"
#include "sort_meter.h"

#include <span>
#include <vector>

// The comparisons of every step of a run of `sort` on `values`, as the meter reports them.
inline ComparisonLog ComparisonsOf(void (*sort)(std::span<std::int32_t>, SortMeter&),
                                   std::vector<std::int32_t> values) {
    RunLog run;
    run.Start(values);
    SortMeter meter;
    meter.Watch(values);
    meter.Observe(&run);
    sort(values, meter);
    return ComparisonLog(run);
}

// The same for the table's sort `algorithm`.
inline ComparisonLog ComparisonsOf(int algorithm, std::span<const std::int32_t> start) {
    return ComparisonLog(LogRun(algorithm, start));
}
