// One's own sort: a script's whole run against the built-in sort it copies, and how soon a run
// stops once it passes a limit. Figures, not pass/fail; see docs/performance.md.
#include "percentile.h"
#include "run_log.h"
#include "script_run.h"
#include "sort_table.h"
#include "values.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ScriptJob Job(std::string source, std::vector<std::int32_t> start) {
    ScriptJob job;
    job.file = "bench.js";
    job.source = std::move(source);
    job.start = std::move(start);
    job.worker = SCRIPT_WORKER;
    return job;
}

void Print(const char* what, std::vector<double> ms) {
    std::printf("%-58s median %8.2f ms  p90 %8.2f ms\n", what, Percentile(ms, 0.5),
                Percentile(ms, 0.9));
}

} // namespace

int main() {
    constexpr int Samples = 15;
    const std::string insertion = ReadAll(std::string(EXAMPLES_DIR) + "/insertion-by-writes.js");
    // The table must hold this name, since the result is dereferenced at once.
    const int builtIn = *SortNamed("insertion");
    std::vector<double> script, table, empty, warm, warmEmpty;
    for (int k = 0; k < Samples; ++k) {
        // Fresh values for each sample, shared by its five timings, so that the script and the
        // built-in sort work on the same data.
        const ValueArray start = RandomValues(ValueCount);
        auto begin = Clock::now();
        const ScriptRun run = RunScript(Job(insertion, start));
        script.push_back(MsSince(begin));
        // Looked at after the clock is read, so the check adds nothing to the figure. A script
        // that fails ends the bench with status 1 before any figure is printed.
        if (run.fault) {
            std::fprintf(stderr, "script_bench: %s\n", run.fault->Text().c_str());
            return 1;
        }
        begin = Clock::now();
        // The log is held in a variable, so freeing it falls outside the timed span.
        const RunLog log = LogRun(builtIn, start);
        table.push_back(MsSince(begin));
        begin = Clock::now();
        RunScript(Job("function sort(a) {}", start));
        empty.push_back(MsSince(begin));
        // As the window runs it: the worker started ahead, while the script was written.
        for (auto* figures : {&warm, &warmEmpty}) {
            StartScriptWorkerAhead(SCRIPT_WORKER);
            // The wait gives the worker time to come up and stays outside the timing, which begins
            // after it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            begin = Clock::now();
            // The vector's address picks the script: warm gets the insertion sort, warmEmpty the
            // one that does nothing.
            RunScript(Job(figures == &warm ? insertion : "function sort(a) {}", start));
            figures->push_back(MsSince(begin));
        }
    }
    std::printf("== One's own sort: the whole run of 300 random values, %d samples\n", Samples);
    Print("script insertion sort by writes, worker started and read", script);
    Print("the same sort built in (LogRun)", table);
    Print("a script that does nothing: the worker's start and end", empty);
    Print("script insertion sort, the worker started ahead", warm);
    Print("a script that does nothing, the worker started ahead", warmEmpty);

    // The worker's start and end, had by every run, are taken out.
    const double start = Percentile(empty, 0.5);
    std::vector<double> late;
    for (int k = 0; k < 5; ++k) {
        // The loop never ends by itself, so the limit of half a second decides how long the run
        // lasts.
        ScriptJob job = Job("function sort(a) {\n  for (;;) {}\n}", RandomValues(ValueCount));
        job.limits.seconds = 0.5;
        const auto begin = Clock::now();
        RunScript(job);
        // What is left after the 500 ms limit and the median start: a run of 560 ms with a start
        // of 45 ms counts as 15 ms late. A start quicker than the median can bring the figure
        // below zero.
        late.push_back(MsSince(begin) - 500 - start);
    }
    Print("a time limit passed to the run's stop (its start taken out)", late);
    return 0;
}
