/*
 * Lets a sweep measure a script like a table sort: each run copies the values into a job, runs it,
 * and writes the log's final state back over the values. CheckCostScript sends the same kind of
 * job through the command line's runner instead.
 */
#include "script_costs.h"

#include "script_run.h"

#include <algorithm>
#include <cstdio>

namespace {

ScriptJob JobOf(const CostScript& script, std::span<const std::int32_t> start) {
    ScriptJob job;
    job.file = script.name;
    job.source = script.source;
    job.start.assign(start.begin(), start.end());
    job.limits.seconds = script.seconds;
    return job;
}

} // namespace

CostSort ScriptCostSort(const CostScript& script) {
    // The script is captured by copy, since the returned sort may outlive the caller's reference.
    auto count = [script](std::span<std::int32_t> a,
                          const std::atomic<bool>& stop) -> std::optional<SortCounts> {
        if (a.size() > static_cast<std::size_t>(MostScriptCostValues))
            return std::nullopt;
        ScriptJob job = JobOf(script, a);
        job.cancel = &stop;
        const ScriptRun run = RunScript(job);
        if (run.fault) {
            // A cancelled run was stopped on request, so it prints nothing.
            if (run.fault->stop != ScriptStop::Cancelled)
                std::fprintf(stderr, "sortvis: at n = %zu: %s\n", a.size(),
                             run.fault->Text().c_str());
            return std::nullopt;
        }
        // The sweep reads from the values whether the run sorted them.
        RunCursor end(run.log);
        end.MoveTo(run.log.EventCount());
        std::ranges::copy(end.State(), a.begin());
        return run.log.Totals();
    };
    // Without an item, the sweep checks the values' order itself after each run.
    return {script.name, count, std::nullopt};
}

int CheckCostScript(const CostScript& script, std::span<const std::int32_t> start) {
    int status = 0;
    return RunScriptForCommandLine(JobOf(script, start), &status) ? 0 : status;
}
