#pragma once

#include "frame_tones.h"
#include "run_log.h"
#include "sort_meter.h"

#include <memory>
#include <span>
#include <utility>
#include <vector>

// A run logged whole, with the tones of each of its steps read from that log, which it keeps.
class StepTones {
public:
    explicit StepTones(RunLog run)
        : m_run(std::make_unique<RunLog>(std::move(run))), m_tones(*m_run, StepBy::Steps) {}

    std::int64_t LastFrame() const { return m_tones.LastFrame(); }
    std::vector<TonePair> Frame(std::int64_t step) const { return m_tones.Frame(step); }
    const FrameTones& Tones() const { return m_tones; }

private:
    std::unique_ptr<RunLog> m_run;
    FrameTones m_tones;
};

// The tones of every step of a run of `sort` on `values`, as the meter reports its events.
inline StepTones StepTonesOf(void (*sort)(std::span<std::int32_t>, SortMeter&),
                             std::vector<std::int32_t> values) {
    RunLog run;
    run.Start(values);
    SortMeter meter;
    meter.Watch(values);
    meter.Observe(&run);
    sort(values, meter);
    return StepTones(std::move(run));
}

// The same for the table's sort `algorithm`.
inline StepTones StepTonesOf(int algorithm, std::span<const std::int32_t> start) {
    return StepTones(LogRun(algorithm, start));
}
