#pragma once

#include "option_rules.h"
#include "script_choice.h"

#include <QString>
#include <vector>

// A script file read whole: empty fault and the choice, or the fault for one line of bad input
// (a missing or unreadable file, a folder, a file too large to be a sort).
struct ScriptFile {
    ScriptChoice choice;
    QString fault;
};
ScriptFile ReadScriptFile(const QString& file);

// What ReadListedScript gives for a name that is not a script's.
extern const QString NotAScript;
// A --sorts item that ends in .js is a script, read and added to `scripts`: returns empty, or
// the fault of a file that cannot be read or is named twice; NotAScript for any other item.
QString ReadListedScript(const QString& item, std::vector<ScriptChoice>& scripts);

// --script FILE.js and --script-time S among the command line's options.
std::vector<OptionRule> ScriptRules();
