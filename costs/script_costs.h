#pragma once

#include "sweep.h"

#include <string>

// A sort of one's own in JavaScript, measured by a sweep as the table's are.
struct CostScript {
    // Its file's name, which its rows take: "gnome-sort.js".
    std::string name;
    std::string source;
    // Its time limit for each run, in seconds.
    double seconds = 10;
};

// The most values a script's run takes: its events carry values of up to 8191.
inline constexpr int MostScriptCostValues = 8192;

// Runs the script in the script worker on each sweep's values. Its console lines are not
// shown. A run that stops on an error or a limit says why on stderr and gives no counts, as does
// a size past MostScriptCostValues; the stop given ends its run within tens of milliseconds.
CostSort ScriptCostSort(const CostScript& script);

// Runs the script once on `start` as the command line runs one: what it writes, its fault and
// whether it sorted go to stderr. Returns 0, or the exit status for a script that does not read
// as one (2) or stops on an error or a limit (1).
int CheckCostScript(const CostScript& script, std::span<const std::int32_t> start);
