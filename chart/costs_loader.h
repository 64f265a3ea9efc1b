#pragma once

#include "costs_options.h"
#include "shapes.h"

class QWidget;

// Runs `sortvis --costs`: measures the table's rows and prints them to stdout as they come,
// with the progress on stderr when that is a terminal, and writes the chart with the chart
// module where one is asked for. Ctrl+C (SIGINT), SIGTERM or SIGHUP stops with the rows so far.
// Returns the exit status: 0, 1 when the chart cannot be written, 128 plus the signal's number
// when stopped: 130 after Ctrl+C.
int RunCosts(const CostsOptions& options);

// Opens "Costs against n" from the chart module, loaded now; one line in a message box when it
// cannot be loaded.
void OpenCostsWindow(QWidget* parent, int sort, Shape shape);
