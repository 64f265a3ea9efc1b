#pragma once

#include "option_rules.h"
#include "options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <vector>

// --trace FILE: the whole run as JSON Lines, written without a window.
QCommandLineOption TraceOption();

// Reads --trace into `options`, once every other option is read; the fault of what it does not
// go with, or empty.
QString ReadTraceOption(const QCommandLineParser& parser, const QCommandLineOption& trace,
                        Options& options);

// The rule of --trace among the command line's options.
std::vector<OptionRule> TraceRules();
