#pragma once

#include <QString>
#include <string>

// A script of one's own, read from its file when the command line is read.
struct ScriptChoice {
    // The file as given, and its name alone for messages and titles: "gnome-sort.js".
    QString file;
    std::string name;
    std::string source;
    // The script time limit, in seconds.
    double seconds = 10;
};
