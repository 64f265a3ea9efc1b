#pragma once

#include "options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

// --trace FILE: the whole run as JSON Lines, written without a window.
QCommandLineOption TraceOption();

// Reads --trace into `options`, once every other option is read; the fault of what it does not
// go with, or empty.
QString ReadTraceOption(const QCommandLineParser& parser, const QCommandLineOption& trace,
                        Options& options);
