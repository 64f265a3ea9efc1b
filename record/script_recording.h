#pragma once

#include "race.h"
#include "record_request.h"
#include "run_log.h"

#include <optional>
#include <vector>

// The run of the request's script, computed whole, with its console lines and what its end
// says on stderr. Returns none with the exit status in *status when there is nothing to
// record: 2 for a script that does not read as one (a syntax error, no sort function), 1 for one
// that stops on an error or a limit.
std::optional<RunLog> RunRequestedScript(const RecordRequest& request, int* status);

// The request's racing scripts, each run once on its start data as RunRequestedScript runs one,
// as own racers of the race that give back those runs. Returns none with the exit status in
// *status when a script stops before its end: a race of it would be a race of part of a run.
std::optional<std::vector<OwnRacer>> RunRequestedRaceScripts(const RecordRequest& request,
                                                             int* status);

// The items of the request's racers: its sorts, or the table's first four where neither sorts
// nor scripts are given, then its scripts as RacingSorts numbers them.
std::vector<int> RequestedRacers(const RecordRequest& request);

// What the recording's lines call its sort: the table's name, or the script's file name.
const char* RecordedName(const RecordRequest& request);

// The table item whose step words the recording's words take; none for a script.
int RecordedAlgorithm(const RecordRequest& request);
