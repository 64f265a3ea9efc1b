#include "colors.h"
#include "plot.h"
#include "plot_marks.h"
#include "qt_test_main.h"
#include "record.h"
#include "record_request.h"
#include "run_log.h"
#include "run_roles.h"
#include "sort_table.h"
#include "step_by.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <vector>

class MarksRecordTest : public QObject {
    Q_OBJECT

private slots:
    void gifFramesShowThePointers();
};

// A GIF recorded by comparison, highlighted, with the marks the window shows beside its code:
// read back, its frames of single comparisons are each drawn with that comparison's roles,
// the values and positions of small data and the listing's pointers, in their exact colours.
void MarksRecordTest::gifFramesShowThePointers() {
    QTemporaryDir folder;
    RecordRequest request;
    request.file = folder.filePath("marks.gif");
    request.algorithm = *SortNamed("insertion");
    // Slow enough for a GIF frame per comparison.
    request.pause = 100;
    request.scale = 1;
    request.highlight = true;
    request.marks = true;
    request.stepBy = StepBy::Comparisons;
    request.start = {5, 3, 7, 0, 6, 1, 4, 2, 9, 8};
    QCOMPARE(RecordRun(request), 0);

    const RunLog log = LogRun(request.algorithm, request.start);
    const std::vector<std::size_t> ends = FrameEnds(log, StepBy::Comparisons);
    std::vector<QImage> marked;
    RunCursor cursor(log);
    for (std::size_t f = 1; f < ends.size(); ++f) {
        cursor.MoveTo(ends[f]);
        const FrameRoles roles = RolesOfFrame(log, ends[f - 1], ends[f], cursor.State());
        const std::vector<CodePointer> pointers =
            PointersAfter(log, SortAt(request.algorithm)->code, ends[f]);
        QVERIFY(!pointers.empty());
        TCanvas canvas(QSize(300, 300), 1);
        canvas.Brush.Color = clBtnFace;
        DrawPlot(canvas, QRect(0, 0, 300, 300), cursor.State(), {}, {roles.at, HeldLine(roles)}, 0,
                 {true, pointers});
        marked.push_back(canvas.Image().convertToFormat(QImage::Format_RGB32));
    }
    QImageReader reader(request.file);
    QVERIFY(reader.imageCount() > static_cast<int>(marked.size()));
    std::size_t next = 0;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
        frame.setDevicePixelRatio(1);
        // The comparisons' frames come in order, between the start's and the end's.
        if (next < marked.size() && frame == marked[next])
            ++next;
    }
    QCOMPARE(next, marked.size());
}

SORTVIS_QTEST_MAIN(MarksRecordTest)
#include "marks_record_test.moc"
