#pragma once

#include "record_request.h"
#include "run_log.h"

#include <optional>

// The run of the request's script, computed whole, with its console lines and what its end
// says on stderr. Returns none with the exit status in *status when there is nothing to
// record: 2 for a script that does not read as one (a syntax error, no sort function), 1 for one
// that stops on an error or a limit.
std::optional<RunLog> RunRequestedScript(const RecordRequest& request, int* status);

// What the recording's lines call its sort: the table's name, or the script's file name.
const char* RecordedName(const RecordRequest& request);

// The table item whose step words the recording's words take; none for a script.
int RecordedAlgorithm(const RecordRequest& request);
