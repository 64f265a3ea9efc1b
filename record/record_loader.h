#pragma once

struct Options;

// Records the run the command line asks for, as RecordRun does, with the encoders loaded only
// now from the recorder module, so that the window never loads them. Returns RecordRun's exit
// status, or 1 with one line on stderr when the module cannot be loaded.
int RecordWithModule(const Options& options);
