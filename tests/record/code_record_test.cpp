// Recordings with the listing beside the plot, made by the program itself and read back frame by
// frame: each frame's band stands on the line that the program's trace gives for that frame's
// event, in the colour of the event's role, and the plot beside it is the recording's with the
// marks and without the listing, as the window's plot beside the code window.
#include "code_panel.h"
#include "qt_test_main.h"
#include "run_log.h"
#include "sort_table.h"

#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

struct Ran {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Ran Sortvis(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(SORTVIS_BIN, arguments);
    if (!program.waitForFinished(240000))
        return {};
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            program.readAllStandardOutput(), program.readAllStandardError()};
}

// One event of a trace: its kind's name, and the line that made it (0 for none).
struct TracedEvent {
    QString kind;
    int line = 0;
};

// The events of `sortvis --trace -`, each line read by Qt's JSON parser; empty on a fault.
std::vector<TracedEvent> Trace(const QStringList& data) {
    const Ran ran = Sortvis(QStringList{"--trace", "-"} + data);
    std::vector<TracedEvent> events;
    if (ran.status != 0)
        return events;
    const QList<QByteArray> lines = ran.out.trimmed().split('\n');
    for (qsizetype k = 1; k < lines.size(); ++k) {
        QJsonParseError fault{};
        const QJsonObject event = QJsonDocument::fromJson(lines[k], &fault).object();
        if (fault.error != QJsonParseError::NoError)
            return {};
        events.push_back({event["event"].toString(), event["line"].toInt(0)});
    }
    return events;
}

bool EndsFrame(const QString& kind, const QString& mode) {
    if (mode == "steps")
        return kind == "step";
    if (mode == "moves")
        return kind == "swap" || kind == "write";
    return kind == "compare" || kind == "bit";
}

// The event each frame of a GIF shows, by the trace: none at the start, then the event that ends
// each frame, a last frame for events after the last end, and the run's last event held.
std::vector<std::optional<std::size_t>> FrameEvents(const std::vector<TracedEvent>& events,
                                                    const QString& mode) {
    std::vector<std::optional<std::size_t>> frames{std::nullopt};
    for (std::size_t k = 0; k < events.size(); ++k)
        if (EndsFrame(events[k].kind, mode))
            frames.push_back(k);
    if (!events.empty() && frames.back() != events.size() - 1)
        frames.push_back(events.size() - 1);
    frames.push_back(events.empty() ? std::nullopt : std::optional(events.size() - 1));
    return frames;
}

TColor RoleColour(const QString& kind) {
    if (kind == "compare" || kind == "bit")
        return clCompared;
    if (kind == "swap" || kind == "write")
        return clStepHighlight;
    return clHeld;
}

std::vector<QImage> Frames(const QString& file) {
    QImageReader reader(file);
    std::vector<QImage> frames;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
        frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
    return frames;
}

} // namespace

class CodeRecordTest : public QObject {
    Q_OBJECT

private slots:
    void bandFollowsTheTrace_data();
    void bandFollowsTheTrace();
    void badInputIsOneLine_data();
    void badInputIsOneLine();
};

void CodeRecordTest::bandFollowsTheTrace_data() {
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("highlight");
    QTest::newRow("insertion sort by comparisons, scale 1") << "insertion"
                                                            << "comparisons" << 1 << false;
    QTest::newRow("quick sort by moves, highlighted, scale 2") << "quick"
                                                               << "moves" << 2 << true;
    QTest::newRow("merge sort's writes by steps, scale 3") << "merge"
                                                           << "steps" << 3 << false;
    QTest::newRow("radix sort's bit tests, highlighted, scale 2") << "radix"
                                                                  << "comparisons" << 2 << true;
    QTest::newRow("std::sort, tied to no line, scale 1") << "std::sort"
                                                         << "comparisons" << 1 << false;
}

void CodeRecordTest::bandFollowsTheTrace() {
    QFETCH(QString, sort);
    QFETCH(QString, mode);
    QFETCH(int, scale);
    QFETCH(bool, highlight);
    const QStringList data{"--algorithm", sort, "--values", "38,27,43,3,9,82,10,3,51,17"};
    const std::vector<TracedEvent> events = Trace(data);
    QVERIFY(!events.empty());

    QTemporaryDir folder;
    QStringList options =
        data + QStringList{"--step-by", mode, "--speed", "30", "--scale", QString::number(scale)};
    if (highlight)
        options << "--highlight";
    const QString withCode = folder.filePath("code.gif"), marked = folder.filePath("plot.gif");
    const Ran ran = Sortvis(options + QStringList{"--record", withCode, "--code"});
    QVERIFY2(ran.status == 0, ran.err.constData());
    QCOMPARE(Sortvis(options + QStringList{"--record", marked, "--marks"}).status, 0);
    const std::vector<QImage> frames = Frames(withCode), plots = Frames(marked);
    const auto expected = FrameEvents(events, mode);
    QCOMPARE(frames.size(), expected.size());
    QCOMPARE(plots.size(), frames.size());

    // The panel's layout as the recorder lays it out for this sort and scale.
    const int algorithm = *SortNamed(sort.toStdString());
    const std::vector<std::int32_t> start{38, 27, 43, 3, 9, 82, 10, 3, 51, 17};
    const RunLog log = LogRun(algorithm, start);
    const QSize plot = plots.front().size();
    const CodePanel panel(log, algorithm, StepBy::Steps, plot, scale);
    QCOMPARE(frames.front().size(), panel.Image().size());
    const int lines = static_cast<int>(SortAt(algorithm)->code->lines.size());
    const QRgb background = ToQColor(clBtnFace).rgb();
    std::vector<QImage> variables;
    int banded = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const QImage& frame = frames[f];
        QVERIFY2(frame.copy(QRect(QPoint(0, 0), plot)) == plots[f],
                 qPrintable(QString("frame %1's plot").arg(f)));
        const int line = expected[f] ? events[*expected[f]].line : 0;
        for (int l = 1; l <= lines; ++l) {
            const QRect band = panel.LineBand(l);
            const QRgb edge = frame.pixel(band.left(), band.center().y());
            const QRgb want =
                l == line ? ToQColor(RoleColour(events[*expected[f]].kind)).rgb() : background;
            QVERIFY2(edge == want, qPrintable(QString("frame %1, line %2: %3, not %4")
                                                  .arg(f)
                                                  .arg(l)
                                                  .arg(edge, 0, 16)
                                                  .arg(want, 0, 16)));
        }
        banded += line > 0 ? 1 : 0;
        variables.push_back(frame.copy(panel.VariablesArea()));
    }
    // Every event of the listed sorts has its line; the library's have none.
    QCOMPARE(banded, SortAt(algorithm)->code->outline ? 0 : static_cast<int>(frames.size()) - 1);
    // The variables change where the frames' events do, and are written, not left blank.
    QVERIFY(std::any_of(variables.begin(), variables.end(),
                        [&](const QImage& shown) { return shown != variables.front(); }) ||
            SortAt(algorithm)->code->outline);
    for (const QImage& shown : variables)
        QVERIFY(shown.pixel(0, 0) == background && shown != QImage(shown.size(), shown.format()));

    // Sharp: drawn at the recording's own pixels, its letters' edges are not all on the scale's
    // block edges, as a drawing at scale 1 made larger would have them.
    if (scale > 1) {
        const QImage& frame = frames[1];
        bool offBlock = false;
        for (int y = 0; y < frame.height() && !offBlock; ++y)
            for (int x = plot.width() + 1; x < frame.width() && !offBlock; ++x)
                offBlock =
                    frame.pixel(x, y) != frame.pixel(x - 1, y) && (x - plot.width()) % scale != 0;
        QVERIFY(offBlock);
    }
}

void CodeRecordTest::badInputIsOneLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");
    QTest::newRow("without a recording") << QStringList{"--code"} << "--code goes with --record";
    QTest::newRow("with the race") << QStringList{"--race", "--record", "FOLDER/race.gif", "--code"}
                                   << "--code does not go with --race";
    QTest::newRow("the marks without a recording")
        << QStringList{"--marks"} << "--marks goes with --record";
    QTest::newRow("an MP4 beyond the level")
        << QStringList{"--record", "FOLDER/big.mp4", "--code", "--scale", "8"}
        << "FOLDER/big.mp4: an MP4 with this listing beside the plot is at most --scale 7";
}

void CodeRecordTest::badInputIsOneLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    QTemporaryDir folder;
    arguments.replaceInStrings("FOLDER", folder.path());
    const Ran ran = Sortvis(arguments);
    QCOMPARE(ran.status, 2);
    const QString said = QString::fromLocal8Bit(ran.err);
    QCOMPARE(said.count('\n'), 1);
    QVERIFY2(said.startsWith("sortvis: " + line.replace("FOLDER", folder.path())),
             qPrintable(said));
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
}

SORTVIS_QTEST_MAIN(CodeRecordTest)
#include "code_record_test.moc"
