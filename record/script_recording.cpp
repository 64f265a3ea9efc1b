/*
 * Runs the scripts a request names and answers what its recording shows: the log, the racers, the
 * name and the step words. Both functions that run scripts go through RunForCommandLine, which
 * fills a job and passes on the log alone, or none with the exit status. The request's own script
 * takes precedence over its table sort.
 */
#include "script_recording.h"

#include "run_frames.h"
#include "script_run.h"

#include <memory>

namespace {

std::optional<RunLog> RunForCommandLine(const RecordScript& script, const ValueArray& start,
                                        int* status) {
    ScriptJob job;
    job.file = script.name;
    job.source = script.source;
    job.start.assign(start.begin(), start.end());
    // Only the time limit comes from the script; the other limits stay as ScriptJob sets them.
    job.limits.seconds = script.seconds;
    std::optional<ScriptRun> run = RunScriptForCommandLine(job, status);
    if (!run)
        return std::nullopt;
    return std::move(run->log);
}

} // namespace

std::optional<RunLog> RunRequestedScript(const RecordRequest& request, int* status) {
    // Precondition: the request holds a script, since it is dereferenced here.
    return RunForCommandLine(*request.script, request.start, status);
}

std::optional<std::vector<OwnRacer>> RunRequestedRaceScripts(const RecordRequest& request,
                                                             int* status) {
    std::vector<OwnRacer> racers;
    for (const RecordScript& script : request.raceScripts) {
        std::optional<RunLog> run = RunForCommandLine(script, request.start, status);
        if (!run)
            return std::nullopt;
        // A recording races its one start data, on which the script has just run.
        auto log = std::make_shared<const RunLog>(std::move(*run));
        // Copies of the racer share this one log; a call ignores the values passed and returns a
        // copy of it.
        racers.push_back({script.name, [log](std::span<const std::int32_t>) { return *log; }});
    }
    return racers;
}

std::vector<int> RequestedRacers(const RecordRequest& request) {
    if (request.sorts.empty() && request.raceScripts.empty())
        return FirstSorts();
    return RacingSorts(request.sorts, request.raceScripts.size());
}

const char* RecordedName(const RecordRequest& request) {
    return request.script ? request.script->name.c_str() : AlgorithmName(request.algorithm);
}

int RecordedAlgorithm(const RecordRequest& request) {
    return request.script ? -1 : request.algorithm;
}
