/*
 * Takes the file name of --trace from the parsed command line, or gives the fault that stops it;
 * the rule builds the option a second time, which works because the parser looks options up by
 * name.
 */
#include "trace_option.h"

QCommandLineOption TraceOption() {
    return {"trace", "Writes the run as JSON Lines into <file> (- is stdout).", "file"};
}

QString ReadTraceOption(const QCommandLineParser& parser, const QCommandLineOption& trace,
                        Options& options) {
    if (!parser.isSet(trace))
        return {};
    options.trace = parser.value(trace);
    if (options.trace.isEmpty())
        return "--trace takes a file name, or - for standard output";
    // A trace holds every event of one run at once: nothing is shown, heard or paced.
    for (const char* other :
         {"record", "race", "start", "speed", "sound", "highlight", "step-by"}) {
        // The first clash in list order is the one named: given both --sound and --speed, the
        // fault says --speed.
        if (parser.isSet(other))
            return QString("--trace does not go with --") + other;
    }
    return {};
}

std::vector<OptionRule> TraceRules() {
    return {{TraceOption(), nullptr, [](const QCommandLineParser& given, Options& options) {
                 return ReadTraceOption(given, TraceOption(), options);
             }}};
}
