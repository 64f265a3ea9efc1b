/*
 * Runs the chosen scripts once on construction, on the first data the options yield, and keeps
 * each log beside that data. Racers wraps each kept script in a callable that answers from the log
 * for the same data and runs the script again for other data. The callables share ownership of the
 * scripts, so they can outlive the RaceScripts.
 */
#include "race_scripts.h"

#include "data_source.h"
#include "options.h"
#include "script_run.h"

#include <algorithm>
#include <cstdio>
#include <random>

struct RaceScripts::Script {
    ScriptChoice choice;
    // The start data it ran on first, and that run.
    std::vector<std::int32_t> start;
    RunLog log;

    ScriptJob JobOn(std::span<const std::int32_t> data) const {
        ScriptJob job;
        job.file = choice.name;
        job.source = choice.source;
        job.start.assign(data.begin(), data.end());
        job.limits.seconds = choice.seconds;
        return job;
    }

    RunLog RunOn(std::span<const std::int32_t> data) const {
        // Compared by value, so another array of the same numbers also gets the log, as a copy
        // that leaves the original for later races.
        if (std::ranges::equal(data, start))
            return log;
        ScriptRun run = RunScript(JobOn(data));
        for (const ScriptConsoleLine& line : run.console)
            std::fprintf(stderr, "%s\n", line.text.c_str());
        if (run.fault)
            std::fprintf(stderr, "sortvis: %s\n", run.fault->Text().c_str());
        return std::move(run.log);
    }
};

RaceScripts::RaceScripts(Options& options) {
    if (options.raceScripts.empty())
        return;
    // Written back to the caller's options, so a DataSource built from them afterwards starts from
    // the same seed.
    if (!options.seed && !options.values)
        options.seed = std::random_device{}();
    // The data the race window makes of the same options.
    DataSource data(options.shape, options.seed, options.size,
                    options.values ? *options.values : ValueArray());
    const ValueArray start = data.Next().values;
    for (const ScriptChoice& choice : options.raceScripts) {
        auto script = std::make_shared<Script>();
        script->choice = choice;
        std::optional<ScriptRun> run = RunScriptForCommandLine(script->JobOn(start), &m_status);
        // Ends at the first script without a run: if the second of three fails, only the first is
        // kept.
        if (!run)
            return;
        script->start.assign(start.begin(), start.end());
        script->log = std::move(run->log);
        m_scripts.push_back(std::move(script));
    }
}

std::vector<OwnRacer> RaceScripts::Racers() const {
    std::vector<OwnRacer> racers;
    for (const std::shared_ptr<Script>& script : m_scripts)
        racers.push_back({script->choice.name, [script](std::span<const std::int32_t> data) {
                              return script->RunOn(data);
                          }});
    return racers;
}
