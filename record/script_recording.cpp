#include "script_recording.h"

#include "run_frames.h"
#include "script_run.h"

std::optional<RunLog> RunRequestedScript(const RecordRequest& request, int* status) {
    ScriptJob job;
    job.file = request.script->name;
    job.source = request.script->source;
    job.start.assign(request.start.begin(), request.start.end());
    job.limits.seconds = request.script->seconds;
    std::optional<ScriptRun> run = RunScriptForCommandLine(job, status);
    if (!run)
        return std::nullopt;
    return std::move(run->log);
}

const char* RecordedName(const RecordRequest& request) {
    return request.script ? request.script->name.c_str() : AlgorithmName(request.algorithm);
}

int RecordedAlgorithm(const RecordRequest& request) {
    return request.script ? -1 : request.algorithm;
}
