#pragma once

#include "run_log.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What a script may take before it is stopped.
struct ScriptLimits {
    double seconds = 10;
    std::int64_t events = 10'000'000;
    // Memory beyond what the engine takes to start.
    std::int64_t bytes = std::int64_t{256} << 20;
};

// One script to run on one array of values.
struct ScriptJob {
    // The name messages give the script, as "gnome-sort.js".
    std::string file;
    std::string source;
    std::vector<std::int32_t> start;
    ScriptLimits limits;
    // The worker program; empty for the one installed beside the running program.
    std::string worker;
    // Set from another thread, it stops the run within a few tens of milliseconds.
    const std::atomic<bool>* cancel = nullptr;
};

// Why a script's run ended before its sort(a) returned.
enum class ScriptStop {
    // An operation misused, a wrong type, or an exception the script threw.
    Fault,
    Syntax,
    NoSortFunction,
    TimeLimit,
    EventLimit,
    MemoryLimit,
    // The worker could not start, or ended without saying why.
    Engine,
    Cancelled,
};

struct ScriptFault {
    ScriptStop stop = ScriptStop::Fault;
    std::string file;
    // From 1; 0 where it is not known. The engine names no column of its own errors.
    int line = 0;
    int column = 0;
    std::string message;

    // "gnome-sort.js:12:5: a.swap(3, 300): position 300 is out of range 0 … 299".
    std::string Text() const;
};

// A line the script wrote with console.log, after its first `events` events.
struct ScriptConsoleLine {
    std::size_t events = 0;
    int line = 0;
    std::string text;
};

// A script's run, computed whole: its events in a run log as a built-in sort's are, with the
// script's line for each of them, and what it wrote.
struct ScriptRun {
    RunLog log;
    // The line of the script's call that made each event of the log, by the same index.
    std::vector<int> lines;
    std::vector<ScriptConsoleLine> console;
    // Set when the run stopped before sort(a) returned; the log holds the events up to then.
    std::optional<ScriptFault> fault;
};

// Runs the script in the script worker, a process of its own with no files, no environment
// and resource limits, and reads its events back, checking each of them. Never throws; what
// goes wrong is in the run's fault. A script that never calls a.step() ends a step at each swap
// and each write.
ScriptRun RunScript(const ScriptJob& job);

// Makes the log's events again through `meter` on `a`, which holds the log's start data: a
// computed run played as a built-in sort's run is, step by step.
void ReplayRun(const RunLog& log, std::span<std::int32_t> a, SortMeter& meter);

// Starts the worker (the installed one for an empty path) ahead of the next run, so that the
// run does not wait for its engine to start: the next RunScript with that worker takes it. One
// waits at a time; it ends with the program.
void StartScriptWorkerAhead(const std::string& worker = {});

// The worker installed beside the running program, or empty where there is none.
std::string InstalledScriptWorker();

// Whether the run's last state holds the start data's values, in any order.
bool KeepsValues(const RunLog& log);

// How many positions of the run's last state hold another value than the sorted start data.
int OutOfPlace(const RunLog& log);

// What the end of a run says where it did not sort: "not sorted: 3 values out of place", or
// that the values are no longer the start data's; empty for a sorted run.
std::string UnsortedWords(const RunLog& log);

// Runs a script for the command line, which has no window: its console lines, its fault and
// whether it sorted go to standard error. Returns the run, or none with the exit status in
// *status: 2 for a script that does not read as one (a syntax error, no sort function), 1 for
// one that stops on an error or a limit.
std::optional<ScriptRun> RunScriptForCommandLine(const ScriptJob& job, int* status);
