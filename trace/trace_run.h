#pragma once

#include "options.h"

// Runs the sort the options name on their data and writes the run's trace into options.trace,
// or to standard output for "-"; the exit status: 0, or 1 with one line on stderr when the file
// cannot be written. A file is written whole or not at all, also when a signal ends the program.
int TraceRun(const Options& options);
