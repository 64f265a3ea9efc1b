#include "script_recording.h"

#include "run_frames.h"
#include "script_run.h"

#include <cstdio>

std::optional<RunLog> RunRequestedScript(const RecordRequest& request, int* status) {
    ScriptJob job;
    job.file = request.script->name;
    job.source = request.script->source;
    job.start.assign(request.start.begin(), request.start.end());
    job.limits.seconds = request.script->seconds;
    ScriptRun run = RunScript(job);
    // A script's console.log lines, in the order it wrote them.
    for (const ScriptConsoleLine& line : run.console)
        std::fprintf(stderr, "%s\n", line.text.c_str());
    if (run.fault) {
        const bool unreadable =
            run.fault->stop == ScriptStop::Syntax || run.fault->stop == ScriptStop::NoSortFunction;
        *status = unreadable ? 2 : 1;
        std::fprintf(stderr, "sortvis: %s\n", run.fault->Text().c_str());
        return std::nullopt;
    }
    // A recording is still made of a script that does not sort, and says so.
    if (const std::string words = UnsortedWords(run.log); !words.empty())
        std::fprintf(stderr, "sortvis: %s: %s\n", job.file.c_str(), words.c_str());
    return std::move(run.log);
}

const char* RecordedName(const RecordRequest& request) {
    return request.script ? request.script->name.c_str() : AlgorithmName(request.algorithm);
}

int RecordedAlgorithm(const RecordRequest& request) {
    return request.script ? -1 : request.algorithm;
}
