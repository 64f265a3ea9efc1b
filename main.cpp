#include "Unit1.h"
#include "application.h"
#include "costs_loader.h"
#include "file_names.h"
#include "options.h"
#include "race_form.h"
#include "race_scripts.h"
#include "record_loader.h"
#include "trace_run.h"
#include "zoom.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    // Read before the application starts, so that --help and bad input need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << DecodeLocalName(argv[i]);
    const CommandLine commandLine = ParseCommandLine(arguments);
    if (!commandLine.options) {
        std::fputs(qPrintable(commandLine.output), commandLine.exitStatus == 0 ? stdout : stderr);
        return commandLine.exitStatus;
    }
    Options options = *commandLine.options;
    if (options.costs)
        return RunCosts(*options.costs);
    if (!options.record.isEmpty())
        return RecordWithModule(RecordingOf(options));
    if (!options.trace.isEmpty())
        return TraceRun(options);
    // A race's scripts run before any display is needed, so that one that fails is one line.
    const RaceScripts raceScripts(options);
    if (raceScripts.Status() != 0)
        return raceScripts.Status();
    Application->Initialize(argc, argv);
    // Before the first window, which is drawn at once at its zoom.
    TZoom::Program().Use(options.zoom.value_or(TZoom::Kept()));
    if (options.race) {
        // The race window is the program's only window.
        Application->CreateForm(RaceForm);
        RaceForm->SetOwnRacers(raceScripts.Racers());
        RaceForm->ApplyOptions(options);
        Application->Run();
        return 0;
    }
    Application->CreateForm(Form1);
    Form1->ApplyOptions(options);
    Application->Run();
    return 0;
}
