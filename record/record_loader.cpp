/*
 * Turns parsed command-line options into a self-contained recording request, then hands such a
 * request to an entry point looked up at run time in a separately loaded module. Failure to get
 * that entry ends in status 1; otherwise the recorder's own status passes through.
 */
#include "record_loader.h"

#include "data_source.h"
#include "module.h"
#include "options.h"
#include "record_module.h"

#include <cstdio>

int RecordWithModule(const RecordRequest& request) {
    // Stays in scope until the recording returns, since the entry called below is code inside this
    // module.
    TModule module(QStringLiteral("record"));
    QString error;
    RecordEntry* record = nullptr;
    if (module.Load(&error))
        record = module.Entry<RecordEntry>(RecordEntryName, &error);
    // Still null if loading failed, as the lookup is then skipped, so one check covers both steps.
    if (!record) {
        std::fprintf(stderr, "sortvis: cannot record: %s\n", qPrintable(error));
        return 1;
    }
    return record(&request);
}

RecordRequest RecordingOf(const Options& options) {
    RecordRequest request;
    request.file = options.record;
    request.algorithm = options.algorithm;
    // Milliseconds per step, so a larger speed value records a slower run.
    request.pause = options.speed;
    request.scale = options.scale;
    request.race = options.race;
    request.measure = options.raceBy;
    request.highlight = options.highlight;
    request.sound = options.sound;
    request.sorts = options.sorts;
    request.stepBy = options.stepBy;
    request.words = options.words;
    if (options.script)
        request.script =
            RecordScript{options.script->name, options.script->source, options.script->seconds};
    for (const ScriptChoice& script : options.raceScripts)
        request.raceScripts.push_back({script.name, script.source, script.seconds});
    request.code = options.code;
    request.marks = options.marks;
    DataSource data(options.shape, options.seed, options.size,
                    options.values ? *options.values : ValueArray());
    // Drawn once, from a fresh source.
    request.start = data.Next().values;
    return request;
}
