#pragma once

#include "record_request.h"

// Renders the run off screen, with no window and no wait, and writes it safely to the file.
// Prints progress on stderr and, once written, one line with the file, its frames and length on
// stdout. Returns the exit status: 0 written, 1 the file could not be written, 2 bad request,
// 128 and the signal's number when stopped by SIGINT, SIGTERM, SIGHUP or SIGQUIT; on any failure
// one line on stderr and no file is left behind.
// Call it with no Qt application object (it makes its own on the offscreen platform) or with
// the program's QApplication.
int RecordRun(const RecordRequest& request);
