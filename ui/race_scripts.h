#pragma once

#include "race.h"

#include <memory>
#include <vector>

struct Options;
struct ScriptChoice;

// The scripts that race in the window, as own racers that run each script in the script worker
// on the data the race is given.
class RaceScripts {
public:
    // Runs each of the options' racing scripts on the data the race window races first, which
    // a seed is chosen for where the options give none, so that the window races the very runs
    // checked here. What a script writes, how it ends and whether it sorted go to stderr, as
    // for a script from the command line.
    explicit RaceScripts(Options& options);

    // 0 once every script ran to its end; else the command line's status: 2 for a script that
    // does not read as one, 1 for one that stopped on an error or a limit.
    int Status() const { return m_status; }

    // The racers: on the data checked, the run made there; on other data a new run, whose
    // fault, if it stops, goes to stderr while the events made up to it race.
    std::vector<OwnRacer> Racers() const;

    struct Script;

private:
    std::vector<std::shared_ptr<Script>> m_scripts;
    int m_status = 0;
};
