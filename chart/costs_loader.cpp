/*
 * Runs a cost sweep from the command line and opens the costs window, loading the chart code as a
 * module only when a chart is wanted. RunCosts tries the scripts, builds the plan, takes over the
 * stop signals and sweeps, writing rows to standard output while progress and errors go to
 * standard error. A sweep that ends whole may then be plotted; a stopped one keeps its rows but
 * gets no chart. The signal handler and the sweep share two globals, and both chart entries come
 * from the same module object.
 */
#include "costs_loader.h"

#include "costs_module.h"
#include "module.h"
#include "script_costs.h"
#include "sort_table.h"
#include "values.h"

#include <QMessageBox>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <unistd.h>

namespace {

std::atomic<bool> Interrupted{false};
volatile std::sig_atomic_t StopSignal = 0;

// Only stores values, as little else is allowed in a signal handler. The number is set before the
// flag, so it is known once the sweep sees the flag.
extern "C" void StopOnInterrupt(int signal) {
    StopSignal = signal;
    Interrupted = true;
}

// The signals that end a sweep with the rows so far; they wait while a chart is written, so
// that none leaves its temporary file.
constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Made on first use and shared by every later request.
TModule& ChartModule() {
    static TModule module(QStringLiteral("costs"));
    return module;
}

// Null when either the load or the lookup of the name fails; callers show *error then.
template <class Entry> Entry* ChartEntry(const char* name, QString* error) {
    return ChartModule().Load(error) ? ChartModule().Entry<Entry>(name, error) : nullptr;
}

// The sweep's place, over the line before: "sortvis: 40 of 150 rows, QuickSort at n = 4096".
void ShowProgress(std::int64_t done, std::int64_t total, const CostRow& row) {
    // The carriage return goes back over the old line and the escape clears its rest, so a shorter
    // text leaves no tail.
    std::fprintf(stderr, "\rsortvis: %lld of %lld rows, %s at n = %d\033[K",
                 static_cast<long long>(done), static_cast<long long>(total), row.sort.c_str(),
                 row.n);
    std::fflush(stderr);
}

// Items below SortCount are sorts of the table, and the scripts follow: item SortCount + 1 is
// scripts[1]. Calling this with a table item would put the index out of range.
CostScript ScriptOf(const CostsOptions& options, int item) {
    const ScriptChoice& choice = options.scripts[static_cast<std::size_t>(item - SortCount)];
    return {choice.name, choice.source, choice.seconds};
}

CostPlan PlanOf(const CostsOptions& options) {
    CostPlan plan;
    for (int item : options.sorts)
        plan.sorts.push_back(item < SortCount ? TableCostSort(item)
                                              : ScriptCostSort(ScriptOf(options, item)));
    plan.shapes = options.shapes;
    plan.sizes = options.sizes;
    plan.seed = options.seed;
    plan.runs = options.runs;
    plan.budget = options.budget;
    return plan;
}

} // namespace

// Each script run once on the first data of the sweep, so that one that cannot run is one line
// and its status before any row.
int CheckScripts(const CostsOptions& options) {
    // The smallest size is used, capped at what a script may sort, to keep the trial short: sizes
    // 1024 and 256 give 256 values. Shapes and sizes must not be empty.
    const ValueArray start =
        MakeValues(options.shapes.front(), options.seed,
                   std::min(*std::ranges::min_element(options.sizes), MostScriptCostValues));
    for (int item : options.sorts)
        if (item >= SortCount)
            if (const int status = CheckCostScript(ScriptOf(options, item), start))
                return status;
    return 0;
}

int RunCosts(const CostsOptions& options) {
    // Comes before the handlers are installed and the table is begun, so a failing script leaves
    // standard output without a table.
    if (const int status = CheckScripts(options))
        return status;
    const CostPlan plan = PlanOf(options);
    // Redirected errors get no progress, which would fill a file with control codes.
    const bool progress = isatty(STDERR_FILENO) == 1;
    const std::int64_t total = CostRowCount(plan);
    struct sigaction stop = {};
    struct sigaction previous[std::size(StopSignals)] = {};
    stop.sa_handler = StopOnInterrupt;
    sigemptyset(&stop.sa_mask);
    for (std::size_t i = 0; i < std::size(StopSignals); ++i)
        sigaction(StopSignals[i], &stop, &previous[i]);
    std::vector<CostRow> rows;
    const auto writer = MakeTableWriter(options.format, std::cout, !options.scripts.empty());
    writer->Begin();
    const bool whole = RunCostSweep(
        plan,
        [&](const CostRow& row) {
            // Kept for the count and the chart, while the writer gets the row at once.
            rows.push_back(row);
            writer->Row(row);
            if (progress)
                ShowProgress(static_cast<std::int64_t>(rows.size()), total, row);
        },
        Interrupted);
    // Called after a stopped sweep too, so the table is ended with the rows it has.
    writer->End();
    if (progress)
        std::fputs("\r\033[K", stderr);
    int status = 0;
    if (!whole) {
        std::fprintf(stderr, "sortvis: stopped after %zu of %lld rows%s\n", rows.size(),
                     static_cast<long long>(total), options.plot.isEmpty() ? "" : "; no chart");
        // The shell's convention for an end by signal: SIGINT, number 2, gives 130.
        status = 128 + StopSignal;
    } else if (!options.plot.isEmpty()) {
        QString error;
        CostPlotEntry* plot = ChartEntry<CostPlotEntry>(CostPlotEntryName, &error);
        const CostPlotRequest request{rows, options.cost, options.plot};
        if (!plot || !plot(&request, &error)) {
            std::fprintf(stderr, "sortvis: cannot draw the chart: %s\n", qPrintable(error));
            status = 1;
        }
    }
    // Put back only after the chart is done, on every path that installed the handlers.
    for (std::size_t i = 0; i < std::size(StopSignals); ++i)
        sigaction(StopSignals[i], &previous[i], nullptr);
    return status;
}

// Returns null after a warning when the module or its entry cannot be had, so the caller must be
// ready for no window.
QWidget* CostsWindowOf(QWidget* parent, int sort, Shape shape) {
    QString error;
    CostWindowEntry* open = ChartEntry<CostWindowEntry>(CostWindowEntryName, &error);
    if (!open) {
        QMessageBox::warning(parent, "Costs against n", "Cannot open the chart: " + error);
        return nullptr;
    }
    const CostWindowRequest request{parent, sort, shape};
    return open(&request);
}
