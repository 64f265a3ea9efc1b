#include "colors.h"
#include "options.h"
#include "plot.h"
#include "plot_marks.h"
#include "qt_test_main.h"
#include "record.h"
#include "record_loader.h"
#include "record_request.h"
#include "run_log.h"
#include "run_roles.h"
#include "sort_table.h"
#include "step_by.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <numeric>
#include <vector>

Q_DECLARE_METATYPE(StepBy)
Q_DECLARE_METATYPE(std::vector<std::int32_t>)

class MarksRecordTest : public QObject {
    Q_OBJECT

private slots:
    void gifFramesShowTheMarks_data();
    void gifFramesShowTheMarks();
    void commandLineAsksForTheMarks_data();
    void commandLineAsksForTheMarks();
};

namespace {

// Each frame the window would show beside its code for the run of `request`: the start, then
// one frame per end of the request's mode. Highlighted in a finer mode, a frame shows its
// values' roles and the listing's pointers at its last event; otherwise only the labels.
// `pointed` counts the frames with pointers.
std::vector<QImage> MarkedFrames(const RecordRequest& request, std::size_t* pointed) {
    const RunLog log = LogRun(request.algorithm, request.start);
    const std::vector<std::size_t> ends = FrameEnds(log, request.stepBy);
    const bool inRoles = request.highlight && request.stepBy != StepBy::Steps;
    std::vector<QImage> marked;
    RunCursor cursor(log);
    *pointed = 0;
    for (std::size_t f = 0; f < ends.size(); ++f) {
        cursor.MoveTo(ends[f]);
        TCanvas canvas(QSize(300, 300), 1);
        canvas.Brush.Color = clBtnFace;
        if (inRoles && f > 0) {
            const FrameRoles roles = RolesOfFrame(log, ends[f - 1], ends[f], cursor.State());
            const std::vector<CodePointer> pointers =
                PointersAfter(log, SortAt(request.algorithm)->code, ends[f]);
            *pointed += pointers.empty() ? 0 : 1;
            DrawPlot(canvas, QRect(0, 0, 300, 300), cursor.State(), {}, {roles.at, HeldLine(roles)},
                     0, {true, pointers});
        } else {
            DrawPlot(canvas, QRect(0, 0, 300, 300), cursor.State(), {}, {}, 0, {true, {}});
        }
        marked.push_back(canvas.Image().convertToFormat(QImage::Format_RGB32));
    }
    return marked;
}

} // namespace

void MarksRecordTest::gifFramesShowTheMarks_data() {
    QTest::addColumn<QString>("sort");
    QTest::addColumn<StepBy>("mode");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<std::vector<std::int32_t>>("start");
    // Whether every frame after the start has the listing's pointers; none has without.
    QTest::addColumn<bool>("pointers");
    const std::vector<std::int32_t> ten{5, 3, 7, 0, 6, 1, 4, 2, 9, 8};
    std::vector<std::int32_t> forty(40);
    std::iota(forty.rbegin(), forty.rend(), 0);
    QTest::newRow("insertion sort by comparisons, highlighted")
        << "insertion" << StepBy::Comparisons << true << ten << true;
    QTest::newRow("quick sort by moves, highlighted")
        << "quick" << StepBy::Moves << true << ten << true;
    QTest::newRow("bubble sort by steps: the labels alone")
        << "bubble" << StepBy::Steps << false << ten << false;
    QTest::newRow("selection sort by comparisons, not highlighted: no pointers")
        << "selection" << StepBy::Comparisons << false << ten << false;
    QTest::newRow("forty values: the pointers without labels")
        << "insertion" << StepBy::Moves << true << forty << true;
}

// A GIF recorded with the marks the window shows beside its code, read back: its frames are
// each drawn with their roles, the values and positions of small data and, highlighted in a
// finer mode, the listing's pointers, in their exact colours.
void MarksRecordTest::gifFramesShowTheMarks() {
    QFETCH(QString, sort);
    QFETCH(StepBy, mode);
    QFETCH(bool, highlight);
    QFETCH(std::vector<std::int32_t>, start);
    QFETCH(bool, pointers);
    QTemporaryDir folder;
    RecordRequest request;
    request.file = folder.filePath("marks.gif");
    request.algorithm = *SortNamed(sort.toStdString());
    // Slow enough for a GIF frame per event.
    request.pause = 100;
    request.scale = 1;
    request.highlight = highlight;
    request.marks = true;
    request.stepBy = mode;
    request.start = start;
    QCOMPARE(RecordRun(request), 0);

    std::size_t pointed = 0;
    const std::vector<QImage> marked = MarkedFrames(request, &pointed);
    QCOMPARE(pointed, pointers ? marked.size() - 1 : 0);
    QImageReader reader(request.file);
    QVERIFY(reader.imageCount() >= static_cast<int>(marked.size()));
    std::size_t next = 0;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
        frame.setDevicePixelRatio(1);
        // The frames come in order, the start first and the final state held last.
        if (next < marked.size() && frame == marked[next])
            ++next;
    }
    QCOMPARE(next, marked.size());
}

void MarksRecordTest::commandLineAsksForTheMarks_data() {
    QTest::addColumn<QString>("line");
    // The request's marks, or the line's one fault.
    QTest::addColumn<bool>("marks");
    QTest::addColumn<QString>("fault");
    QTest::newRow("a recording") << "--record a.gif" << false << QString();
    QTest::newRow("asked for") << "--record a.gif --marks" << true << QString();
    QTest::newRow("beside the listing") << "--record a.mp4 --code" << true << QString();
    QTest::newRow("beside the listing, asked for too")
        << "--marks --record a.gif --code" << true << QString();
    QTest::newRow("a race") << "--race --record r.gif --marks" << true << QString();
    QTest::newRow("without a recording") << "--marks" << false << "--marks goes with --record";
    QTest::newRow("in the race window")
        << "--race --marks" << false << "--marks goes with --record";
    QTest::newRow("with a trace") << "--trace - --marks" << false << "--marks goes with --record";
    QTest::newRow("twice") << "--record a.gif --marks --marks" << false
                           << "--marks is given more than once";
}

void MarksRecordTest::commandLineAsksForTheMarks() {
    QFETCH(QString, line);
    QFETCH(bool, marks);
    QFETCH(QString, fault);
    const CommandLine parsed = ParseCommandLine(QStringList{"sortvis"} + line.split(' '));
    if (!fault.isEmpty()) {
        QVERIFY(!parsed.options);
        QCOMPARE(parsed.exitStatus, 2);
        QCOMPARE(parsed.output, "sortvis: " + fault + "; see 'sortvis --help'\n");
        return;
    }
    QVERIFY2(parsed.options, qPrintable(parsed.output));
    const RecordRequest request = RecordingOf(*parsed.options);
    QCOMPARE(request.marks, marks);
    QCOMPARE(request.race, line.contains("--race"));
    QCOMPARE(request.code, line.contains("--code"));
}

SORTVIS_QTEST_MAIN(MarksRecordTest)
#include "marks_record_test.moc"
