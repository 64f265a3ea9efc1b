#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <string>

class QCommandLineParser;
struct Options;

// A script of one's own, read from its file when the command line is read.
struct ScriptChoice {
    // The file as given, and its name alone for messages and titles: "gnome-sort.js".
    QString file;
    std::string name;
    std::string source;
    // The script time limit, in seconds.
    double seconds = 10;
};

// --script FILE.js and --script-time S.
QList<QCommandLineOption> ScriptCommandLineOptions();

// Reads them into options->script: empty, or the problem for one line of bad input (a missing
// or unreadable file, --script with --algorithm, --script-time without --script).
QString ReadScriptOptions(const QCommandLineParser& parser, Options* options);
