/*
 * Runs small scripts through RunScript and a separate worker program, and checks the run that
 * comes back: its event log, the script line of each event, the console output and the fault, if
 * there is one. Sorts that end are held against the same sorts done in C++ through SortMeter.
 * Scripts that loop, misuse the array or reach outside must stop with the right reason and line,
 * and keep the events up to there. The last tests turn to the worker itself: a wrong program in
 * its place, a worker started before it is needed, and a run cancelled from another thread.
 */
#include "run_log.h"
#include "script_run.h"
#include "sort_meter.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Gives the values 0 to size - 1 in a fixed scrambled order, each once. Size must be at least 1,
// because the countdown starts at size - 1 in an unsigned type. For size 3, k = 2 picks position
// 15851 % 3 = 2 and changes nothing, and k = 1 picks 7932 % 2 = 0, which gives 1, 0, 2.
std::vector<std::int32_t> Shuffled(int size) {
    std::vector<std::int32_t> values(static_cast<std::size_t>(size));
    std::iota(values.begin(), values.end(), 0);
    // A fixed scramble: every run of the tests sorts the same data.
    for (std::size_t k = values.size() - 1; k > 0; --k)
        std::swap(values[k], values[(k * 7919 + 13) % (k + 1)]);
    return values;
}

// Sorted data in which each value equals its position, so a test can work out by hand what a few
// swaps leave behind.
std::vector<std::int32_t> Ascending(int size) {
    std::vector<std::int32_t> values(static_cast<std::size_t>(size));
    std::iota(values.begin(), values.end(), 0);
    return values;
}

// Runs a source under the name test.js, which the fault texts are expected to start with, using
// the real worker. Without other arguments it sorts 300 scrambled values under the default limits.
ScriptRun RunSource(const std::string& source, std::vector<std::int32_t> start = Shuffled(300),
                    ScriptLimits limits = {}) {
    ScriptJob job;
    job.file = "test.js";
    job.source = source;
    job.start = std::move(start);
    job.limits = limits;
    job.worker = SCRIPT_WORKER;
    return RunScript(job);
}

std::string Example(const char* name) {
    std::ifstream in(std::string(EXAMPLES_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Copies the events out of the log so that two runs can be compared as whole vectors, order
// included.
std::vector<RunEvent> Events(const RunLog& log) {
    std::vector<RunEvent> events;
    for (std::size_t k = 0; k < log.EventCount(); ++k)
        events.push_back(log.Event(k));
    return events;
}

// The same sorts in C++ through the meter, as a built-in sort takes its steps.
RunLog Reference(std::vector<std::int32_t> a, bool byWrites) {
    RunLog log;
    // The log has to take the start data before the sort below changes it, since cursors replay
    // the events from there.
    log.Start(a);
    SortMeter meter;
    meter.Watch(a);
    meter.Observe(&log);
    const auto n = static_cast<int>(a.size());
    // Hands out references into the vector, so that the meter's Swap and Write change the data
    // being sorted and not a copy.
    auto at = [&](int k) -> std::int32_t& { return a[static_cast<std::size_t>(k)]; };
    if (!byWrites) {
        // Gnome sort: go forward past a pair in order, else swap it and go back one. From 2, 1, 0
        // it passes through 1, 2, 0 and 1, 0, 2 to 0, 1, 2, with three swaps and so three steps.
        // At i = 0 there is nothing to the left, so no comparison is made or logged.
        for (int i = 1; i < n;) {
            if (i == 0 || !meter.Less(at(i), at(i - 1))) {
                ++i;
            } else {
                meter.Swap(at(i), at(i - 1));
                // One step per swap matches what a script gets when it never calls a.step()
                // itself.
                meter.Step();
                --i;
            }
        }
        return log;
    }
    // Insertion by writes: larger values move one place right until x fits. From 2, 0, 1 the first
    // round gives 0, 2, 1 and the second 0, 1, 2. Each round ends one step, so n values take n - 1
    // steps.
    for (int i = 1; i < n; ++i) {
        // Has to be a copy, because the first move to the right overwrites this position.
        const std::int32_t x = at(i);
        int j = i - 1;
        for (; j >= 0; --j) {
            const std::int32_t y = at(j);
            if (!meter.Less(x, y))
                break;
            meter.Write(at(j + 1), at(j));
        }
        // Also done when nothing moved and x goes back to its own place; leaving it out then would
        // change the event count and break the match with the script.
        meter.Write(at(j + 1), x);
        meter.Step();
    }
    return log;
}

TEST(ScriptRun, ExamplesGiveTheEventsAndStepsOfTheSameSortInCpp) {
    for (const bool byWrites : {false, true}) {
        SCOPED_TRACE(byWrites ? "insertion by writes" : "gnome");
        const auto start = Shuffled(300);
        const ScriptRun run =
            RunSource(Example(byWrites ? "insertion-by-writes.js" : "gnome-sort.js"), start);
        // Assert rather than expect: the checks that follow need a run that went to its end.
        ASSERT_FALSE(run.fault) << run.fault->Text();
        const RunLog reference = Reference(start, byWrites);
        EXPECT_EQ(Events(run.log), Events(reference));
        EXPECT_EQ(run.log.StepCount(), reference.StepCount());
        EXPECT_EQ(run.log.Totals(), reference.Totals());
        // Every frame, by step, shows the same values.
        RunCursor mine(run.log), theirs(reference);
        // Step 0 is the start data and the last step is included, so StepCount() + 1 states are
        // compared.
        for (std::int64_t step = 0; step <= reference.StepCount(); ++step) {
            mine.MoveToStep(step);
            theirs.MoveToStep(step);
            ASSERT_TRUE(std::ranges::equal(mine.State(), theirs.State())) << "step " << step;
        }
        // Empty words mean that the run ended sorted.
        EXPECT_EQ(UnsortedWords(run.log), "");
        // The lines run parallel to the events, one for each, so an event's index also finds its
        // line.
        ASSERT_EQ(run.lines.size(), run.log.EventCount());
        // Gnome sort compares on line 6 and swaps on line 9; the other compares on 7, writes
        // on 8 and 11, and steps on 12.
        const std::vector<int> lines =
            byWrites ? std::vector<int>{7, 8, 11, 12} : std::vector<int>{6, 9};
        for (const int line : run.lines)
            EXPECT_NE(std::ranges::find(lines, line), lines.end()) << line;
    }
}

// One script that must not finish, with the stop expected of it. The same type serves the misuse
// and limit cases and the attempts to reach outside, which the fixture below runs through one test
// body.
struct StopCase {
    const char* name;
    const char* source;
    ScriptStop stop;
    // Counted from 1; 0 is for a fault that belongs to no line, as when the script has no sort
    // function.
    int line;
    // A part of the message.
    const char* says;
    // 0 leaves the column unchecked, for the cases where only the line matters.
    int column = 0;
    // The time limit, in seconds.
    double seconds = 1;
};

// The limits are short here so that the cases run quickly; the default ones are the same code.
const StopCase StopCases[] = {
    {"an infinite loop", "function sort(a) {\n  let k = 0;\n  while (true) {\n    k++;\n  }\n}",
     ScriptStop::TimeLimit, 3, "time limit of 1 s"},
    {"an infinite loop caught and looping again",
     "function sort(a) {\n  try {\n    for (;;) {}\n  } catch (e) {\n    for (;;) {}\n  }\n}",
     ScriptStop::TimeLimit, 3, "time limit"},
    {"endless recursion",
     "function deeper(n) {\n  return deeper(n + 1) + 1;\n}\n"
     "function sort(a) {\n  deeper(0);\n}",
     ScriptStop::Fault, 1, "RangeError"},
    {"endless allocation",
     "function sort(a) {\n  const all = [];\n  for (;;)\n    all.push(new Float64Array(1 << "
     "20).fill(1));\n}",
     ScriptStop::MemoryLimit, 3, "memory limit of 256 MB", 0, 20},
    {"too many events", "function sort(a) {\n  a.step();\n  for (;;)\n    a.swap(0, 1);\n}",
     ScriptStop::EventLimit, 4, "limit of 1,000 events", 7},
    {"a syntax error", "function sort(a) {\n  let x = (1 + ;\n}", ScriptStop::Syntax, 2,
     "SyntaxError"},
    {"out of range", "function sort(a) {\n  a.swap(3, 300);\n}", ScriptStop::Fault, 2,
     "a.swap(3, 300): position 300 is out of range 0 \u2026 299", 5},
    {"a negative position", "function sort(a) {\n  a.less(-1, 0);\n}", ScriptStop::Fault, 2,
     "position -1 is out of range", 5},
    {"a wrong type", "function sort(a) {\n\n  a.compare(\"x\", 2);\n}", ScriptStop::Fault, 3,
     "a.compare(\"x\", 2): position \"x\" is not a whole number", 5},
    {"not a whole number", "function sort(a) {\n  a.get(1.5);\n}", ScriptStop::Fault, 2,
     "position 1.5 is not a whole number", 5},
    {"a foreign value", "function sort(a) {\n  a.set(0, 5);\n}", ScriptStop::Fault, 2,
     "a.set(0, 5): 5 was never got from a.get", 5},
    {"a value made from a got one", "function sort(a) {\n  a.set(0, a.get(0) + 1000);\n}",
     ScriptStop::Fault, 2, "1001 was never got from a.get"},
    {"a foreign value compared",
     "function sort(a) {\n  const x = a.get(a.length - 1);\n  a.lessValues(x, {});\n}",
     ScriptStop::Fault, 3, "an object was never got from a.get", 5},
    {"a bit out of range", "function sort(a) {\n  a.bit(0, 31);\n}", ScriptStop::Fault, 2,
     "bit 31 is out of range 0 \u2026 30", 5},
    {"a misuse caught by the script still stops it",
     "function sort(a) {\n  try {\n    a.swap(0, 999);\n  } catch (e) {}\n  a.swap(0, 1);\n}",
     ScriptStop::Fault, 3, "position 999 is out of range", 7},
    {"an exception thrown", "function sort(a) {\n  throw new Error(\"boom\");\n}",
     ScriptStop::Fault, 2, "Error: boom"},
    {"an exception at the top", "\nnull.x;\nfunction sort(a) {}", ScriptStop::Fault, 2,
     "TypeError"},
    {"no sort function", "function sorted(a) {}", ScriptStop::NoSortFunction, 0,
     "no function sort(a)"},
};

class Stops : public testing::TestWithParam<StopCase> {};

// Runs one case and checks the stop, its place, its words and the log left behind. A loop past the
// time limit is reported at its while or for keyword, not at the statement inside it. A script
// that catches the stop and carries on does not change the answer: the line stays that of the
// first stop, as in the cases with try and catch.
TEST_P(Stops, NameTheirLineAndKeepTheEventsBefore) {
    const StopCase& c = GetParam();
    // The order matters to one case: Shuffled(300) begins with 1, so a.get(0) + 1000 is the 1001
    // its message names. The data also holds a 5, yet a.set(0, 5) must fail, because a value
    // counts only once the script has got it through a.get.
    const auto start = Shuffled(300);
    ScriptLimits limits;
    // The allocation case has 20 seconds so that memory runs out before time does: each array
    // takes 2^20 * 8 bytes = 8 MB, so about 32 of them reach the 256 MB limit.
    limits.seconds = c.seconds;
    limits.events = 1000;
    const ScriptRun run = RunSource(c.source, start, limits);
    // The checks below read through run.fault, so a run without one has to end the test here.
    ASSERT_TRUE(run.fault);
    EXPECT_EQ(run.fault->stop, c.stop) << run.fault->Text();
    EXPECT_EQ(run.fault->line, c.line) << run.fault->Text();
    if (c.column > 0) {
        EXPECT_EQ(run.fault->column, c.column) << run.fault->Text();
    }
    EXPECT_NE(run.fault->Text().find(c.says), std::string::npos) << run.fault->Text();
    // A find from the back that may start only at 0 asks whether the text begins with the file
    // name.
    EXPECT_EQ(run.fault->Text().rfind("test.js:", 0), 0u) << run.fault->Text();
    // The run up to the stop is whole, on the start data.
    EXPECT_TRUE(std::ranges::equal(run.log.StartState(), start));
    // A stopped run must still have exactly one line for each event, or every later lookup by
    // index would be off.
    EXPECT_EQ(run.lines.size(), run.log.EventCount());
    // The only changes these scripts get through are swaps, so the log must still hold the start
    // values, each as often as before.
    EXPECT_TRUE(KeepsValues(run.log));
    if (c.stop == ScriptStop::EventLimit) {
        // The opening a.step() takes one of the 1,000 events and leaves 999 for swaps. Since the
        // script ends its own steps, the swaps add no step events to the count.
        EXPECT_EQ(run.log.Totals().swaps, 999);
    }
}

// Turns a case's description into a name GoogleTest accepts, so "no sort function" becomes
// no_sort_function. Both suites below use it, and within each suite the results must differ.
std::string CaseName(const testing::TestParamInfo<StopCase>& info) {
    std::string name = info.param.name;
    std::ranges::replace_if(
        name, [](char c) { return !std::isalnum(c); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Script, Stops, testing::ValuesIn(StopCases), CaseName);

// Each reach outside: none of these is there, and each names its line.
const StopCase Reaches[] = {
    {"Qt", "function sort(a) {\n  Qt.quit();\n}", ScriptStop::Fault, 2, "ReferenceError"},
    {"require", "function sort(a) {\n  require(\"fs\");\n}", ScriptStop::Fault, 2,
     "ReferenceError"},
    {"XMLHttpRequest", "function sort(a) {\n  new XMLHttpRequest();\n}", ScriptStop::Fault, 2,
     "ReferenceError"},
    {"include", "function sort(a) {\n  include(\"/etc/passwd\");\n}", ScriptStop::Fault, 2,
     "ReferenceError"},
    {"print", "function sort(a) {\n  print(1);\n}", ScriptStop::Fault, 2, "ReferenceError"},
    {"fetch", "function sort(a) {\n  fetch(\"http://localhost/\");\n}", ScriptStop::Fault, 2,
     "ReferenceError"},
    {"the environment", "function sort(a) {\n  process.env.HOME;\n}", ScriptStop::Fault, 2,
     "ReferenceError"},
    {"a file through Qt", "function sort(a) {\n  Qt.include(\"/etc/passwd\");\n}",
     ScriptStop::Fault, 2, "ReferenceError"},
    {"the clipboard", "function sort(a) {\n  Qt.application.clipboard;\n}", ScriptStop::Fault, 2,
     "ReferenceError"},
    {"a worker", "function sort(a) {\n  new WorkerScript();\n}", ScriptStop::Fault, 2,
     "ReferenceError"},
    {"import", "import x from \"/etc/passwd\";\nfunction sort(a) {}", ScriptStop::Syntax, 1,
     "SyntaxError"},
    {"import as a call", "function sort(a) {\n  import(\"/etc/passwd\");\n}", ScriptStop::Syntax, 2,
     "SyntaxError"},
};

// Runs the same checks as the cases above. A ReferenceError means that the first name is itself
// unknown: in Qt.application.clipboard the script stops at Qt, whereas a Qt object without that
// member would give a TypeError. The two import forms fail earlier, as syntax.
INSTANTIATE_TEST_SUITE_P(Sandbox, Stops, testing::ValuesIn(Reaches), CaseName);

// The script lists the names on its own global object, and each must be in the list below. Apart
// from the language's names, that allows console, the script's own global and sort, and
// __sortvisAt, the variable the marks assign to. The check goes one way: a listed name that the
// engine lacks is no failure, but a new one is.
TEST(ScriptRun, SeesNothingButTheLanguageAConsoleAndItsOwn) {
    const ScriptRun run = RunSource("var global = this;\nfunction sort(a) {\n"
                                    "  console.log(Object.getOwnPropertyNames(global).join(' '));\n"
                                    "}\n",
                                    Ascending(4));
    ASSERT_FALSE(run.fault) << run.fault->Text();
    ASSERT_EQ(run.console.size(), 1u);
    EXPECT_EQ(run.console[0].line, 3);
    // The script joined the names with spaces, so reading words from the stream takes them apart
    // again.
    std::istringstream names(run.console[0].text);
    const std::vector<std::string> language = {"Object",
                                               "String",
                                               "Symbol",
                                               "Number",
                                               "Boolean",
                                               "Array",
                                               "Function",
                                               "Date",
                                               "RegExp",
                                               "Error",
                                               "EvalError",
                                               "RangeError",
                                               "ReferenceError",
                                               "SyntaxError",
                                               "TypeError",
                                               "URIError",
                                               "Promise",
                                               "URL",
                                               "URLSearchParams",
                                               "SharedArrayBuffer",
                                               "ArrayBuffer",
                                               "DataView",
                                               "WeakSet",
                                               "Set",
                                               "WeakMap",
                                               "Map",
                                               "Int8Array",
                                               "Uint8Array",
                                               "Int16Array",
                                               "Uint16Array",
                                               "Int32Array",
                                               "Uint32Array",
                                               "Uint8ClampedArray",
                                               "Float32Array",
                                               "Float64Array",
                                               "Atomics",
                                               "Math",
                                               "JSON",
                                               "Reflect",
                                               "Proxy",
                                               "undefined",
                                               "NaN",
                                               "Infinity",
                                               "eval",
                                               "parseInt",
                                               "parseFloat",
                                               "isNaN",
                                               "isFinite",
                                               "decodeURI",
                                               "decodeURIComponent",
                                               "encodeURI",
                                               "encodeURIComponent",
                                               "escape",
                                               "unescape",
                                               "console",
                                               "global",
                                               "sort",
                                               "__sortvisAt"};
    int count = 0;
    for (std::string name; names >> name; ++count)
        EXPECT_NE(std::ranges::find(language, name), language.end()) << name;
    // An empty or cut list would pass the loop without a complaint, so a fair number of names is
    // asked for as well.
    EXPECT_GT(count, 40);
}

// A console line carries the number of events logged before it, which gives its place among them.
// Here each swap logs two events, the swap and the step it ends, so the two lines come after 2 and
// 4.
TEST(ScriptRun, ConsoleLinesComeWithTheirPlaceInTheRun) {
    const ScriptRun run =
        RunSource("function sort(a) {\n  a.swap(0, 1);\n  console.log('one', 2, [3]);"
                  "\n  a.swap(0, 1);\n  console.log(a.length);\n}",
                  Ascending(3));
    ASSERT_FALSE(run.fault) << run.fault->Text();
    ASSERT_EQ(run.console.size(), 2u);
    // Arguments are joined with single spaces, and an array shows as its elements without
    // brackets.
    EXPECT_EQ(run.console[0].text, "one 2 3");
    EXPECT_EQ(run.console[0].line, 3);
    // After the first swap and the step that ends it.
    EXPECT_EQ(run.console[0].events, 2u);
    EXPECT_EQ(run.console[1].text, "3");
    EXPECT_EQ(run.console[1].events, 4u);
}

// One a.step() anywhere turns off the steps that swaps would end, even for swaps made before it.
// The first script logs a comparison, two swaps and one step, so four events and one step rather
// than three steps.
TEST(ScriptRun, StepsAreTheScriptsOwnOnceItEndsOne) {
    const std::string source = "function sort(a) {\n  a.less(0, 1);\n  a.swap(0, 1);\n"
                               "  a.swap(1, 2);\n  a.step();\n}";
    const ScriptRun run = RunSource(source, {2, 1, 0});
    ASSERT_FALSE(run.fault) << run.fault->Text();
    EXPECT_EQ(run.log.StepCount(), 1);
    EXPECT_EQ(run.log.EventCount(), 4u);
    EXPECT_EQ(run.lines, (std::vector<int>{2, 3, 4, 5}));
    // Without a.step(), a step ends at each swap.
    const ScriptRun bySwaps =
        RunSource("function sort(a) {\n  a.swap(0, 1);\n  a.swap(1, 2);\n}", {2, 1, 0});
    EXPECT_EQ(bySwaps.log.StepCount(), 2);
}

// Ending unsorted is no fault, so both runs are complete and the verdict comes from the log. The
// first turns 0, 1, 2 into 1, 2, 0 and leaves three values out of place. The second makes 0, 0, 2,
// 3, 4 out of 0 to 4: the 1 is gone and the 0 is there twice, so the data is no longer the start
// data's.
TEST(ScriptRun, AScriptThatDoesNotSortSaysSo) {
    const ScriptRun cycled =
        RunSource("function sort(a) {\n  a.swap(0, 1);\n  a.swap(1, 2);\n}", Ascending(300));
    ASSERT_FALSE(cycled.fault) << cycled.fault->Text();
    EXPECT_EQ(UnsortedWords(cycled.log), "not sorted: 3 values out of place");
    const ScriptRun copied =
        RunSource("function sort(a) {\n  a.set(1, a.get(0));\n}", Ascending(5));
    ASSERT_FALSE(copied.fault) << copied.fault->Text();
    EXPECT_FALSE(KeepsValues(copied.log));
    EXPECT_NE(UnsortedWords(copied.log).find("no longer the start data's"), std::string::npos);
}

// Puts programs that are not the worker in its place: one that exits with an error, one that sends
// back what it is sent, and one that does not exist. Each must come back as an Engine fault in the
// run, not as a crash or a hang of the caller.
TEST(ScriptRun, AWorkerThatHangsOrDiesOrBabblesLeavesTheCallerWhole) {
    struct Case {
        const char* worker;
        const char* source;
        ScriptStop stop;
        const char* says;
    };
    // A blocked wait, which the worker's own watch cannot stop, is ended from outside.
    const Case cases[] = {
        {"/bin/false", "", ScriptStop::Engine, "ended with status 1"},
        {"/bin/cat", "function sort(a) {}", ScriptStop::Engine, "said what it may not"},
        {"/nonexistent/sortvis-script", "", ScriptStop::Engine, "cannot start"},
        {SCRIPT_WORKER,
         "function sort(a) {\n  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0);\n}",
         ScriptStop::TimeLimit, "time limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worker);
        ScriptJob job{"test.js", c.source, Ascending(10), {}, c.worker, nullptr};
        // Keeps the blocked case short, as the caller has to wait out the limit before it ends the
        // worker.
        job.limits.seconds = 0.5;
        const ScriptRun run = RunScript(job);
        // An engine may refuse to block here, and then there is nothing to end from outside. The
        // skip leaves the whole test, not just this round, so this case has to stay last in the
        // table.
        if (c.stop == ScriptStop::TimeLimit && (!run.fault || run.fault->stop != c.stop))
            GTEST_SKIP() << "this engine's Atomics.wait does not block";
        ASSERT_TRUE(run.fault);
        EXPECT_EQ(run.fault->stop, c.stop) << run.fault->Text();
        EXPECT_NE(run.fault->Text().find(c.says), std::string::npos) << run.fault->Text();
        // Even when the worker delivered nothing, the log holds the start data.
        EXPECT_TRUE(std::ranges::equal(run.log.StartState(), Ascending(10)));
    }
}

// A worker started ahead gives the run one started for it gives, limits and all; one that has
// gone by the time the run comes is replaced by a fresh one.
TEST(ScriptRun, AWorkerStartedAheadRunsAsOneStartedForTheRun) {
    const auto start = Shuffled(300);
    // The cold run comes before a worker is started ahead, so that it is a run with a worker
    // started for it.
    const ScriptRun cold = RunSource(Example("gnome-sort.js"), start);
    ASSERT_FALSE(cold.fault) << cold.fault->Text();
    StartScriptWorkerAhead(SCRIPT_WORKER);
    const ScriptRun warm = RunSource(Example("gnome-sort.js"), start);
    ASSERT_FALSE(warm.fault) << warm.fault->Text();
    EXPECT_EQ(Events(warm.log), Events(cold.log));
    EXPECT_EQ(warm.lines, cold.lines);
    // Each event's place in the log is the line of the call that made it.
    for (std::size_t k = 0; k < warm.log.EventCount(); ++k)
        ASSERT_EQ(warm.log.PlaceAt(k).line, warm.lines[k]) << "event " << k;

    StartScriptWorkerAhead(SCRIPT_WORKER);
    ScriptLimits short_;
    // The worker already runs when this limit is chosen: StartScriptWorkerAhead is given only a
    // path, so the limits have to reach the worker with the job.
    short_.seconds = 0.5;
    const ScriptRun loop = RunSource("function sort(a) {\n  for (;;) {}\n}", start, short_);
    ASSERT_TRUE(loop.fault);
    EXPECT_EQ(loop.fault->stop, ScriptStop::TimeLimit) << loop.fault->Text();
    EXPECT_EQ(loop.fault->line, 2);

    // A worker that ended while it waited: the run starts another.
    StartScriptWorkerAhead("/bin/true");
    // Time for /bin/true to exit, so that the run finds its waiting worker gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The replacement is /bin/true as well, so the run still ends in a fault, but one that tells
    // of the fresh worker's exit with status 0.
    ScriptJob gone{"test.js", "function sort(a) {}", Ascending(10), {}, "/bin/true", nullptr};
    const ScriptRun again = RunScript(gone);
    ASSERT_TRUE(again.fault);
    EXPECT_EQ(again.fault->stop, ScriptStop::Engine) << again.fault->Text();
    EXPECT_NE(again.fault->Text().find("ended with status 0"), std::string::npos)
        << again.fault->Text();
}

// Cancels an endless script from a second thread while RunScript holds this one. The fault must
// say Cancelled and not name a limit, and the events received up to then must still have their
// lines.
TEST(ScriptRun, ACancelStopsTheRunAtOnce) {
    // Atomic because the stopper thread writes it while the run reads it; it also has to outlive
    // the run, which gets only its address.
    std::atomic<bool> cancel = false;
    ScriptJob job{"test.js",     "function sort(a) {\n  for (;;) a.less(0, 1);\n}",
                  Ascending(10), {},
                  SCRIPT_WORKER, &cancel};
    std::thread stopper([&] {
        // Lets the run get under way first, so that the cancel meets a script at work.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    const ScriptRun run = RunScript(job);
    // Joined before the first assertion: a failed ASSERT returns from the test, and destroying a
    // thread not yet joined would end the whole program.
    stopper.join();
    ASSERT_TRUE(run.fault);
    EXPECT_EQ(run.fault->stop, ScriptStop::Cancelled);
    EXPECT_EQ(run.lines.size(), run.log.EventCount());
}

} // namespace
