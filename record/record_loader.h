#pragma once

#include "record_request.h"

struct Options;

// Records the run as RecordRun does, with the encoders loaded only now from the recorder
// module, so that the window never loads them. Returns RecordRun's exit status, or 1 with one
// line on stderr when the module cannot be loaded.
int RecordWithModule(const RecordRequest& request);

// The run the command line asks to record: its algorithm or the race, pause and scale, on the data
// that its first "Random" would make in the window.
RecordRequest RecordingOf(const Options& options);
