#include "trace_run.h"

#include "data_source.h"
#include "file_names.h"
#include "run_trace.h"
#include "script_run.h"
#include "temp_output.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Past this many bytes the lines written so far go out.
constexpr std::size_t ChunkBytes = 1 << 16;

// Holds back the signals that end a program from outside while it lives, so that a trace is
// either committed or discarded before one of them ends the program.
class HeldSignals {
public:
    HeldSignals() {
        sigemptyset(&m_held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM})
            sigaddset(&m_held, signal);
        sigprocmask(SIG_BLOCK, &m_held, &m_previous);
    }
    // A held signal ends the program here, as it would have when it came.
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &m_previous, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    bool Pending() const {
        sigset_t pending;
        sigpending(&pending);
        for (int signal = 1; signal < NSIG; ++signal) {
            if (sigismember(&m_held, signal) == 1 && sigismember(&pending, signal) == 1)
                return true;
        }
        return false;
    }

private:
    sigset_t m_held;
    sigset_t m_previous;
};

int Complain(const QString& line) {
    // A file name is printed as the bytes it was given in.
    std::fprintf(stderr, "sortvis: %s\n", EncodeLocalName(line).constData());
    return 1;
}

bool WriteOut(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// Hands the trace's lines to `write` in chunks; false as soon as a write fails.
template <class Write> bool WriteTrace(RunTrace& trace, std::size_t events, Write write) {
    std::string chunk = trace.Head();
    for (std::size_t k = 0; k < events; ++k) {
        chunk += trace.EventLine(k);
        if (chunk.size() >= ChunkBytes) {
            if (!write(chunk))
                return false;
            chunk.clear();
        }
    }
    return write(chunk);
}

// One's own sort as the trace names it: its file's name, and its text as the listing.
struct ScriptSort {
    std::vector<std::string> text;
    std::vector<const char*> lines;
    SortCode code;
    SortEntry entry;

    explicit ScriptSort(const ScriptChoice& script) {
        std::string line;
        for (const char c : script.source + '\n') {
            if (c != '\n') {
                line += c;
                continue;
            }
            text.push_back(std::exchange(line, {}));
        }
        // A last line break ends the last line; it begins none.
        if (!text.empty() && text.back().empty() && !script.source.empty())
            text.pop_back();
        for (const std::string& each : text)
            lines.push_back(each.c_str());
        code = {lines, {}, {}};
        entry = {.item = script.name.c_str(),
                 .name = script.name.c_str(),
                 .sort = nullptr,
                 .steps = "",
                 .variant = "",
                 .stepAfter = "",
                 .code = &code};
    }
    ScriptSort(const ScriptSort&) = delete;
    ScriptSort& operator=(const ScriptSort&) = delete;
};

} // namespace

int TraceRun(const Options& options) {
    DataSource data(options.shape, options.seed, options.size,
                    options.values ? *options.values : ValueArray());
    const ValueArray start = data.Next().values;
    std::optional<ScriptSort> script;
    RunLog log;
    if (options.script) {
        ScriptJob job{options.script->name, options.script->source, start, {}, {}, nullptr};
        job.limits.seconds = options.script->seconds;
        int status = 0;
        std::optional<ScriptRun> run = RunScriptForCommandLine(job, &status);
        if (!run)
            return status;
        log = std::move(run->log);
        script.emplace(*options.script);
    } else {
        log = LogRun(options.algorithm, start);
    }
    RunTrace trace(log, script ? script->entry : *SortAt(options.algorithm));
    if (options.trace == "-") {
        if (!WriteTrace(trace, log.EventCount(), WriteOut) || std::fflush(stdout) != 0)
            return Complain("cannot write the trace to standard output");
        return 0;
    }
    const QString named = ShellQuoted(options.trace);
    const HeldSignals held;
    TempOutput output(options.trace);
    QString reason;
    if (!output.Create(&reason))
        return Complain("cannot write " + named + ": " + reason);
    const bool written = WriteTrace(trace, log.EventCount(), [&](const std::string& chunk) {
        return output.Write({reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size()},
                            &reason);
    });
    if (!written)
        return Complain("cannot write " + named + ": " + reason);
    // A signal that came meanwhile ends the program once the trace is discarded.
    if (held.Pending())
        return 1;
    if (!output.Commit(&reason))
        return Complain("cannot write " + named + ": " + reason);
    return 0;
}
