// The script worker: runs one user's script on one array of values in a process of its own, with
// nothing of the program around it, and writes the events it made on its standard output (see
// script_wire.h). It may be stopped at any moment; the program trusts nothing it says.
#include "script_marks.h"
#include "script_prelude.h"
#include "script_wire.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using ScriptWire::Outcome;
using ScriptWire::Record;

namespace {

constexpr std::size_t LargestInput = 4 << 20;
constexpr auto WatchEvery = std::chrono::milliseconds(2);

void WriteAll(const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        // The program has gone, or no longer listens: nothing is left to do.
        if (written <= 0)
            std::_Exit(1);
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

void WriteWords(std::initializer_list<std::uint32_t> words) {
    const std::vector<std::uint32_t> all(words);
    WriteAll(all.data(), all.size() * sizeof(std::uint32_t));
}

void WriteText(const QByteArray& text) {
    WriteAll(text.constData(), static_cast<std::size_t>(text.size()));
    const std::uint32_t zero = 0;
    WriteAll(&zero, (4 - static_cast<std::size_t>(text.size()) % 4) % 4);
}

std::uint32_t LineOf(double where) {
    return where > 0 ? static_cast<std::uint32_t>(where / WhereLineFactor) : 0;
}

std::uint32_t ColumnOf(double where) {
    return where > 0
               ? static_cast<std::uint32_t>(static_cast<std::int64_t>(where) % WhereLineFactor)
               : 0;
}

[[noreturn]] void End(Outcome outcome, std::uint32_t line, std::uint32_t column,
                      const QString& text) {
    const QByteArray bytes = text.toUtf8();
    WriteWords({static_cast<std::uint32_t>(Record::End), static_cast<std::uint32_t>(outcome), line,
                column, static_cast<std::uint32_t>(bytes.size())});
    WriteText(bytes);
    // Nothing of the engine needs tearing down: the process ends here.
    std::_Exit(0);
}

struct Input {
    QString file;
    double seconds = 10;
    std::int64_t events = 0;
    std::int64_t bytes = 0;
    std::vector<int> values;
    QString source;
};

bool ReadInput(Input* input) {
    std::string all;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        all.append(chunk, static_cast<std::size_t>(got));
        if (all.size() > LargestInput)
            return false;
    }
    std::istringstream in(all);
    std::string greeting, file;
    std::getline(in, greeting);
    std::getline(in, file);
    std::size_t count = 0, length = 0;
    in >> input->seconds >> input->events >> input->bytes >> count;
    if (greeting != ScriptWire::Greeting || !in || count > 65535)
        return false;
    input->values.resize(count);
    for (int& value : input->values)
        in >> value;
    in >> length;
    if (!in || in.get() != '\n')
        return false;
    const auto at = static_cast<std::size_t>(in.tellg());
    if (at + length != all.size())
        return false;
    input->file = QString::fromStdString(file);
    input->source = QString::fromUtf8(all.data() + at, static_cast<qsizetype>(length));
    return true;
}

// Where the worker's calls from the script land, and why the run stopped, if it did.
class Sink : public QObject {
    Q_OBJECT
public:
    explicit Sink(QJSEngine* engine) : m_engine(engine) {}

    Q_INVOKABLE void events(const QByteArray& bytes, int count) {
        const auto words = static_cast<std::size_t>(count) * ScriptWire::EventWords;
        if (count <= 0 || static_cast<std::size_t>(bytes.size()) < words * sizeof(std::int32_t))
            return;
        WriteWords({static_cast<std::uint32_t>(Record::Events), static_cast<std::uint32_t>(count)});
        WriteAll(bytes.constData(), words * sizeof(std::int32_t));
        m_events += count;
    }
    Q_INVOKABLE void log(const QString& text, double where) {
        const QByteArray bytes = text.left(4096).toUtf8();
        WriteWords({static_cast<std::uint32_t>(Record::Console),
                    static_cast<std::uint32_t>(m_events), LineOf(where),
                    static_cast<std::uint32_t>(bytes.size())});
        WriteText(bytes);
    }
    Q_INVOKABLE void fail(const QString& text, double where) { Stop(Outcome::Fault, text, where); }
    Q_INVOKABLE void stopAtEventLimit(double where) { Stop(Outcome::EventLimit, {}, where); }

    // From any thread: the first reason to stop is kept, and the engine stops at its next
    // instruction, inside any try of the script.
    void Stop(Outcome outcome, const QString& text, double where) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopped)
                return;
            m_stopped = true;
            m_outcome = outcome;
            m_text = text;
            m_where = where;
        }
        m_engine->setInterrupted(true);
    }
    bool Stopped(Outcome* outcome, QString* text, double* where) {
        const std::lock_guard lock(m_mutex);
        *outcome = m_outcome;
        *text = m_text;
        *where = m_where;
        return m_stopped;
    }

private:
    QJSEngine* m_engine;
    std::int64_t m_events = 0;
    std::mutex m_mutex;
    bool m_stopped = false;
    Outcome m_outcome = Outcome::Finished;
    QString m_text;
    double m_where = 0;
};

// The pages the process holds in memory, read from a file opened before the sandbox closes.
std::int64_t ResidentBytes(int statm) {
    char text[128] = {};
    if (::pread(statm, text, sizeof text - 1, 0) <= 0)
        return 0;
    long long size = 0, resident = 0;
    if (std::sscanf(text, "%lld %lld", &size, &resident) != 2)
        return 0;
    return resident * ::sysconf(_SC_PAGESIZE);
}

std::int64_t VirtualBytes(int statm) {
    char text[128] = {};
    if (::pread(statm, text, sizeof text - 1, 0) <= 0)
        return 0;
    long long size = 0;
    return std::sscanf(text, "%lld", &size) == 1 ? size * ::sysconf(_SC_PAGESIZE) : 0;
}

// Stops the run when its time is up or its memory passes the limit, looking every few
// milliseconds; the resource limits below catch what slips between two looks. Its thread starts
// with the engine, so that a run started ahead waits for no thread either.
class Watchdog {
public:
    Watchdog(Sink* sink, int statm) : m_sink(sink), m_statm(statm), m_thread([this] { Watch(); }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // The run starts now, with these limits.
    void Start(const Input& input) {
        {
            const std::lock_guard lock(m_mutex);
            m_seconds = input.seconds;
            m_bytes = input.bytes;
            m_started = true;
        }
        m_wake.notify_all();
    }

private:
    void Watch() {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_started || m_done; });
        const auto limit =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(m_seconds);
        const std::int64_t base = ResidentBytes(m_statm);
        // Memory reserved and not yet touched counts too: it is what the limit below refuses.
        const std::int64_t baseVirtual = VirtualBytes(m_statm);
        while (!m_wake.wait_for(lock, WatchEvery, [this] { return m_done; })) {
            // Where the script stands is read from its mark once the engine stands still.
            const double where = -1;
            if (std::chrono::steady_clock::now() >= limit)
                m_sink->Stop(Outcome::TimeLimit, {}, where);
            else if (ResidentBytes(m_statm) - base > m_bytes ||
                     VirtualBytes(m_statm) - baseVirtual > m_bytes)
                m_sink->Stop(Outcome::MemoryLimit, {}, where);
        }
    }
    Sink* m_sink;
    int m_statm;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_started = false;
    bool m_done = false;
    double m_seconds = 0;
    std::int64_t m_bytes = 0;
    std::thread m_thread;
};

void Limit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    ::setrlimit(resource, &limit);
}

// From here on the worker opens no file, writes none, and passes no resource limit by much.
void CloseSandbox(const Input& input, int statm) {
    Limit(RLIMIT_CORE, 0);
    const auto seconds = static_cast<rlim_t>(input.seconds) + 2;
    const rlimit cpu{seconds, seconds + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizers read the process's own maps and write files of their own as they check,
    // and reserve far more address space than any limit here: their build keeps all three.
    Limit(RLIMIT_FSIZE, 0);
    Limit(RLIMIT_NOFILE, static_cast<rlim_t>(statm) + 1);
    // The address space the engine reserves at start, the memory limit and room to spare: the
    // watchdog stops a script well before it.
    const std::int64_t room = VirtualBytes(statm) + 2 * input.bytes + (512 << 20);
    Limit(RLIMIT_AS, static_cast<rlim_t>(room));
#else
    (void)statm;
#endif
}

// The line an error names: its own where the script made it, else where the script stood.
std::uint32_t ErrorLine(const QJSValue& error, const QString& file, double where) {
    const QString from = error.property("fileName").toString();
    const int line = error.property("lineNumber").toInt();
    if (line > 0 && (from == file || from.endsWith(":" + file)))
        return static_cast<std::uint32_t>(line);
    return LineOf(where);
}

QString WhereGlobal() {
    return QString::fromUtf8(WhereName.data(), static_cast<qsizetype>(WhereName.size()));
}

} // namespace

int main(int argc, char* argv[]) {
    // The engine starts before the input is read: a worker started ahead of its run waits
    // ready, and the run does not wait for the engine.
    QCoreApplication application(argc, argv);
    QJSEngine engine;
    Sink sink(&engine);
    const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    std::optional<Watchdog> watchdog(std::in_place, &sink, statm);
    engine.evaluate("var " + WhereGlobal() + " = 0;");
    QJSValue make = engine.evaluate(ScriptPrelude, "sortvis-prelude");

    Input input;
    if (!ReadInput(&input))
        End(Outcome::BadInput, 0, 0, "the script worker could not read its input");
    QJSValue values = engine.newArray(static_cast<uint>(input.values.size()));
    for (std::size_t k = 0; k < input.values.size(); ++k)
        values.setProperty(static_cast<quint32>(k), input.values[k]);
    const QJSValue made =
        make.call({engine.newQObject(&sink), values, static_cast<double>(input.events)});
    QJSEngine::setObjectOwnership(&sink, QJSEngine::CppOwnership);
    engine.globalObject().setProperty("console", made.property("console"));

    // Checked whole before any of it runs: a function's body is compiled, not called.
    const QJSValue checked = engine.evaluate("(function(){" + input.source + "\n})", input.file);
    if (checked.isError())
        End(Outcome::Syntax, ErrorLine(checked, input.file, 0), 0, checked.toString());

    CloseSandbox(input, statm);
    Outcome outcome = Outcome::Finished;
    QString text;
    double where = 0;
    watchdog->Start(input);
    const QString marked = QString::fromStdString(MarkScript(input.source.toStdString()));
    QJSValue result = engine.evaluate(marked, input.file);
    // Should the marks ever break a script that reads well, it runs as it was written.
    if (result.isError() && result.property("name").toString() == "SyntaxError")
        result = engine.evaluate(input.source, input.file);
    const QJSValue sort = engine.globalObject().property("sort");
    if (!result.isError() && !sink.Stopped(&outcome, &text, &where)) {
        if (!sort.isCallable())
            End(Outcome::NoSortFunction, 0, 0, "the script defines no function sort(a)");
        result = made.property("run").call({sort});
    }
    watchdog.reset();
    const bool stopped = sink.Stopped(&outcome, &text, &where);
    engine.setInterrupted(false);
    const double last = engine.globalObject().property(WhereGlobal()).toNumber();
    made.property("flush").call();
    if (stopped)
        End(outcome, LineOf(where >= 0 ? where : last), ColumnOf(where >= 0 ? where : last), text);
    if (result.isError())
        End(Outcome::Fault, ErrorLine(result, input.file, last), 0, result.toString());
    if (result.hasProperty("thrown")) {
        const QJSValue thrown = result.property("thrown");
        const QString what = thrown.isError() ? thrown.toString() : "threw " + thrown.toString();
        End(Outcome::Fault, ErrorLine(thrown, input.file, last), 0, what);
    }
    End(Outcome::Finished, 0, 0, {});
}

#include "script_worker.moc"
