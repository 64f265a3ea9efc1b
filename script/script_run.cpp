/*
 * Runs a script in a worker process and turns the events it reports into a run log. RunScript
 * hands the job to a worker, fresh or started ahead, and polls its pipes until an end record, a
 * deadline, a cancel or a bad record; then it kills the worker and builds the log. Reader accepts
 * an event only after applying it to its own copy of the values, and Build replays the accepted
 * ones from the same start. One waiting worker is shared behind WarmLock. The functions after
 * RunScript judge or replay a log, and RunScriptForCommandLine turns a fault into an exit status.
 */
#include "script_run.h"

#include "run_words.h"
#include "script_wire.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using ScriptWire::Outcome;
using ScriptWire::Record;

namespace {

// The largest value an event may carry, as the run log keeps it.
constexpr std::int32_t LargestValue = 8191;
// The same bound as the prelude's own check in a.bit.
constexpr int LargestBit = 30;
// Lines beyond this are dropped while the run goes on.
constexpr std::size_t MostConsoleLines = 100'000;
constexpr std::size_t KeptErrorBytes = 2048;
// The worker stops itself at its time limit; this long after it, it is ended from here.
constexpr double GraceSeconds = 2;
// The longest wait between two looks at the deadline and the cancel flag while the worker is
// silent.
constexpr int PollMs = 20;

// An event as the worker sends it, two words (see script_wire.h).
struct WireEvent {
    std::uint32_t head;
    // The first operand is the low half, the second the high one: positions 2 and 5 arrive as 5 *
    // 65536 + 2 = 327682.
    std::uint32_t halves;
};

bool IsValue(std::int32_t v) {
    return v >= 0 && v <= LargestValue;
}

// The event in the run's terms, applied to `live`, the values before it; false where it names
// a position or a value that is not there.
bool Decode(WireEvent wire, std::span<std::int32_t> live, RunEvent* event) {
    using Kind = ScriptWire::EventKind;
    // Both halves lie in 0 to 65535, so the signed values are never negative and the position test
    // needs no lower bound.
    const auto low = static_cast<std::int32_t>(wire.halves & 0xFFFF);
    const auto high = static_cast<std::int32_t>(wire.halves >> 16);
    auto at = [&](std::int32_t p) -> std::int32_t& { return live[static_cast<std::size_t>(p)]; };
    auto isPosition = [&](std::int32_t p) { return static_cast<std::size_t>(p) < live.size(); };
    switch (static_cast<Kind>(wire.head & ((1u << ScriptWire::KindBits) - 1))) {
    case Kind::Comparison:
        if (!isPosition(low) || !isPosition(high))
            return false;
        *event = {RunEvent::Kind::Comparison, low, high, at(low), at(high)};
        return true;
    case Kind::HeldComparison:
        // These values were read from the array earlier, so they have no position, and only their
        // range can be checked.
        if (!IsValue(low) || !IsValue(high))
            return false;
        *event = {RunEvent::Kind::Comparison, RunEvent::Held, RunEvent::Held, low, high};
        return true;
    case Kind::Swap:
        if (!isPosition(low) || !isPosition(high))
            return false;
        *event = {RunEvent::Kind::Swap, low, high, at(low), at(high)};
        // Exchanged after the event is filled, which therefore holds the two values as they stood
        // before the swap.
        std::swap(at(low), at(high));
        return true;
    case Kind::Write:
        // The event takes the new value and the one it replaces, which std::exchange returns while
        // it updates `live`: writing 7 over 4 records 7, then 4.
        if (!isPosition(low) || !IsValue(high))
            return false;
        *event = {RunEvent::Kind::Write, low, RunEvent::Held, high, std::exchange(at(low), high)};
        return true;
    // A default event is a step's end; Build relies on that too when it adds steps.
    case Kind::StepEnd:
        *event = {};
        return true;
    case Kind::BitTest:
        if (!isPosition(low) || high > LargestBit)
            return false;
        *event = {RunEvent::Kind::BitTest, low, RunEvent::Held, at(low), high};
        return true;
    }
    // A kind outside the enumeration matches no case and ends up here.
    return false;
}

int LineOf(WireEvent wire) {
    return static_cast<int>(wire.head >> ScriptWire::KindBits);
}

std::string MegabytesText(std::int64_t bytes) {
    // Whole units of 1048576 bytes, rounded down.
    return std::to_string(bytes >> 20) + " MB";
}

std::string SecondsText(double seconds) {
    std::string text = std::to_string(seconds);
    // Trimming stops at the decimal point, so 2.500000 becomes 2.5 and 10.000000 becomes "10.",
    // which then loses the point but keeps its zero.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text + " s";
}

std::string InputText(const ScriptJob& job) {
    // The greeting, the file name, the three limits and the counted values take a line each. The
    // source comes last with its length in bytes before it, so it may hold line breaks of its own.
    std::string text = std::string(ScriptWire::Greeting) + "\n" + job.file + "\n" +
                       std::to_string(job.limits.seconds) + " " +
                       std::to_string(job.limits.events) + " " + std::to_string(job.limits.bytes) +
                       "\n" + std::to_string(job.start.size());
    for (const std::int32_t value : job.start)
        text += " " + std::to_string(value);
    return text + "\n" + std::to_string(job.source.size()) + "\n" + job.source;
}

// A file of the input in memory, read as the worker's standard input: nothing to block on.
int InputFile(const std::string& text) {
    const int fd = ::memfd_create("sortvis-script-input", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of nothing counts as a failure, which keeps the loop from spinning.
        if (written <= 0) {
            ::close(fd);
            return -1;
        }
        done += static_cast<std::size_t>(written);
    }
    ::lseek(fd, 0, SEEK_SET);
    // Rewound before it is handed on: the worker's duplicate shares this offset and would
    // otherwise start reading at the end.
    return fd;
}

// Reads the worker's records as they come, checking every field against the values it has.
class Reader {
public:
    // Keeps a reference to the job, which must outlive the reader, but a copy of its start values,
    // which the events then change.
    Reader(const ScriptJob& job) : m_job(job), m_live(job.start) { m_events.reserve(1 << 16); }

    // False when the worker says what no worker says.
    bool Take(const char* bytes, std::size_t size) {
        // A read may end in the middle of a record, so the rest waits in m_pending for the next
        // call. What was used is erased once after the loop, not record by record, which would
        // shift the buffer each time.
        m_pending.append(bytes, size);
        std::size_t at = 0;
        while (m_ok && !m_end) {
            const std::size_t used = Record(at);
            // Zero means either that the record has not come whole or that it is bad; m_ok tells
            // the two apart.
            if (used == 0)
                break;
            at += used;
        }
        m_pending.erase(0, at);
        return m_ok;
    }

    bool Ended() const { return m_end.has_value(); }
    // This and the three getters below may be called only once Ended is true.
    Outcome EndOutcome() const { return m_end->outcome; }
    int EndLine() const { return m_end->line; }
    int EndColumn() const { return m_end->column; }
    const std::string& EndText() const { return m_end->text; }
    const std::vector<WireEvent>& Events() const { return m_events; }
    // Not const, so that Build can move the lines out.
    std::vector<ScriptConsoleLine>& Console() { return m_console; }
    bool StepsCalled() const { return m_stepsCalled; }

private:
    struct End {
        Outcome outcome;
        int line;
        int column;
        std::string text;
    };

    bool Word(std::size_t at, std::size_t k, std::uint32_t* word) const {
        if (at + (k + 1) * 4 > m_pending.size())
            return false;
        // Copied rather than read through a pointer, as records need not lie aligned in the
        // buffer.
        std::memcpy(word, m_pending.data() + at + k * 4, 4);
        return true;
    }

    // The bytes of the record at `at` once it has come whole, else 0.
    std::size_t Record(std::size_t at) {
        std::uint32_t kind = 0, count = 0;
        // The second word is read before the kind is known: it is the event count of an Events
        // record and the first field of the others.
        if (!Word(at, 0, &kind) || !Word(at, 1, &count))
            return 0;
        switch (static_cast<ScriptWire::Record>(kind)) {
        case Record::Events: {
            // Three events take 8 + 3 * 2 * 4 = 32 bytes. The count is widened before it is
            // multiplied, so a huge one cannot wrap round to a small size.
            const std::size_t size = 8 + std::size_t{count} * ScriptWire::EventWords * 4;
            if (m_pending.size() - at < size)
                return 0;
            // Stops at the first bad event; those before it are kept and still reach the log.
            for (std::uint32_t e = 0; e < count && m_ok; ++e) {
                WireEvent wire;
                static_assert(sizeof wire == ScriptWire::EventWords * 4);
                std::memcpy(&wire, m_pending.data() + at + 8 + e * sizeof wire, sizeof wire);
                m_ok = Event(wire);
            }
            return size;
        }
        case Record::Console:
        case Record::End: {
            // An end carries outcome, line, column and text length; a console line has one field
            // less, with its text length third.
            const int fields = kind == static_cast<std::uint32_t>(Record::End) ? 4 : 3;
            std::uint32_t f[4] = {count};
            for (int k = 1; k < fields; ++k)
                if (!Word(at, static_cast<std::size_t>(k + 1), &f[k]))
                    return 0;
            const std::size_t length = f[fields - 1];
            // The text is padded to a multiple of four: a console line of 5 bytes takes 4 + 12 + 8
            // = 24.
            const std::size_t size = 4 + fields * 4 + (length + 3) / 4 * 4;
            // Checked before waiting for the text, or a senseless length would let the buffer grow
            // without end.
            if (length > (1 << 20)) {
                m_ok = false;
                return 0;
            }
            if (m_pending.size() - at < size)
                return 0;
            std::string text = m_pending.substr(at + 4 + fields * 4, length);
            // A console line is kept only if its event count is no smaller than the previous
            // line's and no larger than the events read. Build needs that order to place the lines
            // in one pass; a line that breaks it is dropped without failing the run.
            if (fields == 4)
                m_end = End{static_cast<Outcome>(f[0]), static_cast<int>(f[1]),
                            static_cast<int>(f[2]), std::move(text)};
            else if (m_console.size() < MostConsoleLines && f[0] <= m_events.size() &&
                     (m_console.empty() || f[0] >= m_console.back().events))
                m_console.push_back({f[0], static_cast<int>(f[1]), std::move(text)});
            return size;
        }
        }
        // The length of an unknown record cannot be told, so nothing after it could be read
        // either.
        m_ok = false;
        return 0;
    }

    bool Event(WireEvent wire) {
        RunEvent event;
        // The limit is tested first because Decode changes m_live; a refused event must leave no
        // trace in the values or the list.
        if (static_cast<std::int64_t>(m_events.size()) >= m_job.limits.events ||
            !Decode(wire, m_live, &event))
            return false;
        m_stepsCalled = m_stepsCalled || event.kind == RunEvent::Kind::StepEnd;
        m_events.push_back(wire);
        return true;
    }

    const ScriptJob& m_job;
    std::vector<std::int32_t> m_live;
    std::string m_pending;
    bool m_ok = true;
    std::optional<End> m_end;
    // Kept in wire form, eight bytes each; Build decodes them again.
    std::vector<WireEvent> m_events;
    std::vector<ScriptConsoleLine> m_console;
    bool m_stepsCalled = false;
};

// A child process's end in words: "ended with status 3", "killed by SIGSEGV".
std::string EndedText(int status) {
    if (WIFSIGNALED(status)) {
        // Gives null for a signal without an abbreviation, which is then named by its number.
        const char* name = sigabbrev_np(WTERMSIG(status));
        return std::string("killed by ") +
               (name ? std::string("SIG") + name : "signal " + std::to_string(WTERMSIG(status)));
    }
    return "ended with status " + std::to_string(WEXITSTATUS(status));
}

ScriptFault Fault(const ScriptJob& job, ScriptStop stop, int line, int column,
                  std::string message) {
    return {stop, job.file, line, column, std::move(message)};
}

std::optional<ScriptFault> FaultOfEnd(const ScriptJob& job, const Reader& reader) {
    const int line = reader.EndLine();
    const int column = reader.EndColumn();
    // Expects an ended reader. The limit messages are worded here from the job's own limits rather
    // than from the worker's text.
    switch (reader.EndOutcome()) {
    case Outcome::Finished:
        return std::nullopt;
    case Outcome::Fault:
        return Fault(job, ScriptStop::Fault, line, column, reader.EndText());
    // Column 0 makes ScriptFault::Text show the line alone.
    case Outcome::Syntax:
        return Fault(job, ScriptStop::Syntax, line, 0, reader.EndText());
    case Outcome::NoSortFunction:
        return Fault(job, ScriptStop::NoSortFunction, 0, 0, reader.EndText());
    case Outcome::TimeLimit:
        return Fault(job, ScriptStop::TimeLimit, line, column,
                     "stopped: past the script time limit of " + SecondsText(job.limits.seconds));
    case Outcome::EventLimit:
        return Fault(job, ScriptStop::EventLimit, line, column,
                     "stopped: past the limit of " + CountWords(job.limits.events) + " events");
    case Outcome::MemoryLimit:
        return Fault(job, ScriptStop::MemoryLimit, line, column,
                     "stopped: past the script memory limit of " + MegabytesText(job.limits.bytes));
    // Leaves the switch like an outcome outside the enumeration, which the reader does not refuse.
    case Outcome::BadInput:
        break;
    }
    return Fault(job, ScriptStop::Engine, 0, 0, "the script worker: " + reader.EndText());
}

// The log of the events read, with a step after each swap and write where the script ends
// none itself, and the console lines' places in it.
void Build(const ScriptJob& job, Reader& reader, ScriptRun* run) {
    run->log.Start(job.start);
    std::vector<std::int32_t> live = job.start;
    const std::vector<WireEvent>& events = reader.Events();
    run->console = std::move(reader.Console());
    // The console lines come in order of the events before them.
    auto line = run->console.begin();
    // Moves the lines written before event k to the log's count at that moment. After one swap
    // with an added step, a line that came after 1 event moves to 2. It must run before event k
    // enters the log.
    auto place = [&](std::size_t k) {
        for (; line != run->console.end() && line->events == k; ++line)
            line->events = run->log.EventCount();
    };
    // The log's own room grows by copying, which costs more here than all else the log does.
    const std::size_t count = reader.StepsCalled() ? events.size() : 2 * events.size();
    // At most one step is added per event, so twice the events is an upper bound.
    run->log.Reserve(count);
    run->lines.reserve(count);
    for (std::size_t k = 0; k < events.size(); ++k) {
        place(k);
        RunEvent event;
        // The result needs no test: Reader accepted the same events from the same start values.
        Decode(events[k], live, &event);
        // Each event's place is the script's line that made it, with no variables.
        const int at = LineOf(events[k]);
        run->log.At(SortPlace(at));
        run->log.Seen(event);
        // One entry per event of the log, added steps included, so both share their indexes.
        run->lines.push_back(at);
        // One call of a.step anywhere in the run turns the added steps off for all of it. An added
        // step takes the line of its swap or write.
        if (!reader.StepsCalled() &&
            (event.kind == RunEvent::Kind::Swap || event.kind == RunEvent::Kind::Write)) {
            run->log.At(SortPlace(at));
            run->log.Seen({});
            run->lines.push_back(at);
        }
    }
    // Lines written after the last event carry the full count, which the loop never reaches.
    place(events.size());
}

// The program's side of a worker: its process and the read ends of its two output pipes, which
// whoever ends the worker must close.
struct Child {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

bool Spawn(const std::string& worker, int input, Child* child) {
    // The caller keeps `input` and closes it. On success the two read ends pass to `child`; on
    // failure the pipes are closed here.
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order added, so the copies are made before the originals are closed.
    // The copies do not inherit the close-on-exec flag and outlive the exec.
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // Nothing else the program holds open reaches the worker.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Its own process group: a stop from the terminal reaches the program, which ends it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETSIGMASK);
    // Signals the program blocks or ignores would otherwise stay so in the worker, since both
    // settings survive an exec.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    std::string path = worker;
    char* argv[] = {path.data(), nullptr};
    // The worker's whole environment; none of the program's own variables are passed on.
    char locale[] = "LC_ALL=C.UTF-8";
    char* envp[] = {locale, nullptr};
    const int failed = ::posix_spawn(&child->pid, path.c_str(), &actions, &attributes, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    ::close(err[1]);
    // The write ends are closed by now: as long as the program held them, its reads would never
    // see the end of the worker's output.
    if (failed != 0) {
        ::close(out[0]);
        ::close(err[0]);
        return false;
    }
    child->out = out[0];
    child->err = err[0];
    return true;
}

// A worker started ahead of its run: its engine starts while it waits for its input on a
// socket, which a run then writes.
struct WarmWorker {
    std::string path;
    Child child;
    // The program's end of the socket pair, which Feed closes.
    int input = -1;
};

std::mutex& WarmLock() {
    static std::mutex lock;
    return lock;
}

std::optional<WarmWorker>& Warm() {
    // The one slot for a waiting worker; read or change it only while holding WarmLock.
    static std::optional<WarmWorker> warm;
    return warm;
}

// A worker that has said its last ends on its own; its address space takes some milliseconds
// to go, which the run does not wait for.
void ReapLater(pid_t pid) {
    std::thread([pid] {
        // Collects the exit status so that no zombie stays behind. An interrupted wait is taken up
        // again.
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

void EndChild(const Child& child) {
    ::close(child.out);
    ::close(child.err);
    ::kill(child.pid, SIGKILL);
    // The kill comes first, so this wait ends even for a worker that would still be waiting for
    // input.
    while (::waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Hands a waiting worker its input, and ends the input there; false where it is gone.
bool Feed(const WarmWorker& warm, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t sent =
            ::send(warm.input, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            break;
        done += static_cast<std::size_t>(sent);
    }
    ::close(warm.input);
    // The socket is closed by now, also after a failure, so the caller must not close it again.
    return done == text.size();
}

// The worker waiting for `worker`, fed `text`; false where none waits, or it is gone.
bool TakeWarm(const std::string& worker, const std::string& text, Child* child) {
    std::optional<WarmWorker> warm;
    {
        // Held only while the slot is emptied; feeding may block and happens outside the lock.
        const std::lock_guard hold(WarmLock());
        if (!Warm() || Warm()->path != worker)
            return false;
        // Moving from an optional leaves it engaged, so it is exchanged for an empty one. No
        // second run can then take the same worker.
        warm = std::exchange(Warm(), std::nullopt);
    }
    // A worker that died while waiting is no fault of the run: it is collected, and StartWorker
    // goes on to start a new one.
    if (!Feed(*warm, text)) {
        EndChild(warm->child);
        return false;
    }
    *child = warm->child;
    return true;
}

// The worker that runs `job`, the one started ahead where it waits, with the job's input;
// false with the run's fault where none starts.
bool StartWorker(const ScriptJob& job, Child* child, ScriptRun* run) {
    const std::string worker = job.worker.empty() ? InstalledScriptWorker() : job.worker;
    const std::string text = InputText(job);
    if (!worker.empty() && TakeWarm(worker, text, child))
        return true;
    const int input = InputFile(text);
    if (worker.empty() || input < 0 || !Spawn(worker, input, child)) {
        if (input >= 0)
            ::close(input);
        run->fault = Fault(job, ScriptStop::Engine, 0, 0,
                           worker.empty() ? "the script worker sortvis-script is not installed"
                                          : "cannot start " + worker + ": " + std::strerror(errno));
        return false;
    }
    ::close(input);
    // The worker has its own duplicate of the input by now, so this one could be closed.
    return true;
}

} // namespace

void StartScriptWorkerAhead(const std::string& worker) {
    const std::string path = worker.empty() ? InstalledScriptWorker() : worker;
    // Failures are silent here and below: without a waiting worker, a run starts its own and
    // reports what goes wrong.
    if (path.empty())
        return;
    // Held through the spawn, so two callers cannot both fill the slot.
    const std::lock_guard hold(WarmLock());
    if (Warm() && Warm()->path == path)
        return;
    // A worker waiting for another path is ended, as there is room for only one.
    if (Warm()) {
        ::close(Warm()->input);
        EndChild(Warm()->child);
        Warm().reset();
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    // The worker reads from ends[1] and must not inherit ends[0], or closing it in Feed would not
    // end the input. Spawn closes it there.
    WarmWorker warm{path, {}, ends[0]};
    const bool started = Spawn(path, ends[1], &warm.child);
    ::close(ends[1]);
    // With the program's copy of the worker's end closed, a send to a dead worker fails instead of
    // filling a buffer nobody reads.
    if (!started) {
        ::close(ends[0]);
        return;
    }
    Warm() = std::move(warm);
}

std::string ScriptFault::Text() const {
    // Gives "a.js:3:5: message", "a.js:3: message" without a column, and "a.js: message" when the
    // line is 0.
    std::string where = file;
    if (line > 0)
        where += ":" + std::to_string(line);
    if (line > 0 && column > 0)
        where += ":" + std::to_string(column);
    return where + ": " + message;
}

std::string InstalledScriptWorker() {
    std::error_code error;
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    // The installed place is tried before the modules folder beside the program; the first that
    // may be executed is taken.
    for (const std::filesystem::path& candidate :
         {program / SORTVIS_INSTALLED_WORKER, program / "modules" / "sortvis-script"}) {
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.lexically_normal().string();
    }
    return {};
}

ScriptRun RunScript(const ScriptJob& job) {
    ScriptRun run;
    // Done before the worker starts, so the log holds the start data even when none can be
    // started.
    run.log.Start(job.start);
    Child child;
    if (!StartWorker(job, &child, &run))
        return run;
    Reader reader(job);
    std::string errors;
    // Counted from after the start of the worker: a limit of 10 seconds gives a deadline 12
    // seconds from here.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(job.limits.seconds + GraceSeconds);
    // Why the loop ended, from which the fault is chosen below.
    bool understood = true, late = false, cancelled = false;
    // poll skips negative descriptors, so a finished stream is set to -1 here while `child` keeps
    // the number for closing.
    pollfd fds[2] = {{child.out, POLLIN, 0}, {child.err, POLLIN, 0}};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        late = std::chrono::steady_clock::now() >= deadline;
        cancelled = job.cancel && job.cancel->load();
        if (late || cancelled || !understood)
            break;
        if (::poll(fds, 2, PollMs) < 0 && errno != EINTR)
            break;
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0)
                continue;
            char chunk[65536];
            const ssize_t got = ::read(fds[k].fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            // The end of the stream and a read error both finish it; the loop ends when both
            // streams are done.
            if (got <= 0) {
                fds[k].fd = -1;
            } else if (k == 0) {
                understood = reader.Take(chunk, static_cast<std::size_t>(got));
                // The worker says nothing after its end; it is not waited for while it exits.
                if (reader.Ended())
                    fds[0].fd = fds[1].fd = -1;
            } else {
                // Read along with the records, as a full pipe would block the worker. Only the
                // tail is kept, where the last message stands.
                errors.append(chunk, static_cast<std::size_t>(got));
                if (errors.size() > KeptErrorBytes)
                    errors.erase(0, errors.size() - KeptErrorBytes);
            }
        }
    }
    ::close(child.out);
    ::close(child.err);
    // Whatever it was doing, the worker has nothing more to say.
    ::kill(child.pid, SIGKILL);
    int status = 0;
    // After an end record the outcome is known and `status` is not needed. Otherwise the wait is
    // done here because the status helps choose the fault; the kill does not alter that of a
    // worker that had already exited.
    if (reader.Ended())
        ReapLater(child.pid);
    else
        while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
        }
    // Built however the run ended, so a stopped run still shows its events up to there.
    Build(job, reader, &run);
    // The best place known when the worker names none: the line of the last event, or 0, which
    // Text leaves out.
    const int lastLine = run.lines.empty() ? 0 : run.lines.back();
    // The order decides which reason is given when several hold: a cancel comes first, then a bad
    // record. SIGXCPU is the kernel's signal for used-up processor time, so it counts as the time
    // limit.
    if (cancelled)
        run.fault = Fault(job, ScriptStop::Cancelled, lastLine, 0, "stopped");
    else if (!understood)
        run.fault = Fault(job, ScriptStop::Engine, lastLine, 0,
                          "the script worker said what it may not; the run stops here");
    else if (reader.Ended())
        run.fault = FaultOfEnd(job, reader);
    else if (late || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU))
        run.fault =
            Fault(job, ScriptStop::TimeLimit, lastLine, 0,
                  "stopped: past the script time limit of " + SecondsText(job.limits.seconds));
    else {
        // The engine's own last words, where it left any.
        while (!errors.empty() && errors.back() == '\n')
            errors.pop_back();
        // Only the last line is quoted; with no line break left, that is the whole text.
        const std::size_t cut = errors.rfind('\n');
        const std::string said = cut == std::string::npos ? errors : errors.substr(cut + 1);
        run.fault = Fault(job, ScriptStop::Engine, lastLine, 0,
                          "the script engine stopped (" + EndedText(status) + ")" +
                              (said.empty() ? "" : ": " + said));
    }
    return run;
}

bool KeepsValues(const RunLog& log) {
    RunCursor cursor(log);
    cursor.MoveTo(log.EventCount());
    std::vector<std::int32_t> end(cursor.State().begin(), cursor.State().end());
    std::vector<std::int32_t> start(log.StartState().begin(), log.StartState().end());
    // Sorted copies compare the values with their counts. A script that writes 1 over 3 in 3 1 2
    // leaves 1 1 2 against 1 2 3, so a value was lost.
    std::ranges::sort(end);
    std::ranges::sort(start);
    return end == start;
}

int OutOfPlace(const RunLog& log) {
    RunCursor cursor(log);
    cursor.MoveTo(log.EventCount());
    std::vector<std::int32_t> sorted(log.StartState().begin(), log.StartState().end());
    std::ranges::sort(sorted);
    // Counts positions, not moves: an end of 1 3 2 differs from 1 2 3 at two places. The number
    // means something only if the values are kept, which UnsortedWords checks first.
    int out = 0;
    for (std::size_t k = 0; k < sorted.size(); ++k)
        out += cursor.State()[k] != sorted[k] ? 1 : 0;
    return out;
}

std::string UnsortedWords(const RunLog& log) {
    if (!KeepsValues(log))
        return "not sorted: the values are no longer the start data's, so the start data is "
               "shown again";
    const int out = OutOfPlace(log);
    if (out == 0)
        return {};
    return "not sorted: " + std::to_string(out) + (out == 1 ? " value" : " values") +
           " out of place";
}

void ReplayRun(const RunLog& log, std::span<std::int32_t> a, SortMeter& meter) {
    // Positions of the log are used without a check, so `a` must be at least as long as its start
    // data.
    auto at = [&](std::int32_t p) -> std::int32_t& { return a[static_cast<std::size_t>(p)]; };
    PlaceCursor places(log);
    for (std::size_t k = 0; k < log.EventCount(); ++k) {
        const RunEvent e = log.Event(k);
        const AtLine line{places.At(k).line};
        // A held value is a copy, which the meter tells from a position of the array.
        std::int32_t x = e.x, y = e.y;
        switch (e.kind) {
        case RunEvent::Kind::Comparison:
            meter.Less(e.i == RunEvent::Held ? x : at(e.i), e.j == RunEvent::Held ? y : at(e.j),
                       line);
            break;
        case RunEvent::Kind::Swap:
            meter.Swap(at(e.i), at(e.j), line);
            break;
        case RunEvent::Kind::Write:
            meter.Write(at(e.i), e.x, line);
            break;
        case RunEvent::Kind::BitTest:
            meter.TestBit(at(e.i), e.y, line);
            break;
        case RunEvent::Kind::StepEnd:
            meter.Step(line);
            break;
        }
    }
}

std::optional<ScriptRun> RunScriptForCommandLine(const ScriptJob& job, int* status) {
    ScriptRun run = RunScript(job);
    // A script's console.log lines, in the order it wrote them.
    for (const ScriptConsoleLine& line : run.console)
        std::fprintf(stderr, "%s\n", line.text.c_str());
    // Console lines are printed before this, so they precede the fault's message. *status is set
    // only on a fault, and the caller may read it only when none is returned.
    if (run.fault) {
        const bool unreadable =
            run.fault->stop == ScriptStop::Syntax || run.fault->stop == ScriptStop::NoSortFunction;
        *status = unreadable ? 2 : 1;
        std::fprintf(stderr, "sortvis: %s\n", run.fault->Text().c_str());
        return std::nullopt;
    }
    // What is made of a script that does not sort says so, and is still made.
    if (const std::string words = UnsortedWords(run.log); !words.empty())
        std::fprintf(stderr, "sortvis: %s: %s\n", job.file.c_str(), words.c_str());
    return run;
}
