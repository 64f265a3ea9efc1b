/*
 * Runs the form's sorts directly through its Viz methods, without pressing "Start", and checks the
 * button state, the frame timing and the final picture. Each test shows a form, sets the slider,
 * starts a sort and waits for Running() to turn false before it judges the result. Where frames
 * matter, the FrameRecorder is attached before the sort starts, so that the first frame is caught
 * too.
 */
#include "Unit1.h"
#include "frame_recorder.h"
#include "qt_test_main.h"
#include "sort_items.h"
#include "values.h"
#include "window_values.h"

#include <QTimer>
#include <numeric>

class RunTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void everySortDisablesStartOnEntry_data();
    void everySortDisablesStartOnEntry();
    void pauseFollowsTheSliderReadAfterTheRedraw();
    void lastFrameIsTheDiagonal();
};

// Qt Test calls this before each test function and each data row, so a sort of the shared Values
// never leaves sorted data to the next test.
void RunTest::init() {
    GenerateValues();
}

// The rows must give the indices 0 to 3 that the test's switches handle: any other would start no
// sort and leave "Start" enabled.
void RunTest::everySortDisablesStartOnEntry_data() {
    QTest::addColumn<int>("algorithm");
    QTest::newRow("BubbleSort") << SortItem("bubble");
    QTest::newRow("ShakerSort") << SortItem("shaker");
    QTest::newRow("SelectionSort") << SortItem("selection");
    QTest::newRow("QuickSort") << SortItem("quick");
}

void RunTest::everySortDisablesStartOnEntry() {
    QFETCH(int, algorithm);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.TrackBar1->setValue(10);
    FrameRecorder recorder(form);
    // A sort with nothing to compare still disables "Start" on entry.
    form.BitBtn2->setEnabled(true);
    // The index argument is the last position, not the count, so an empty range goes with -1.
    std::span<std::int32_t> none;
    switch (algorithm) {
    case 0:
        form.VizBubbleSort(none, -1);
        // The macro keeps processing events while it polls, for up to 300 s.
        QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
        break;
    case 1:
        form.VizShakerSort(none, -1);
        QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
        break;
    case 2:
        form.VizSelectionSort(none, -1);
        QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
        break;
    case 3:
        form.VizQuickSort(0, -1, none);
        QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
        break;
    }
    QVERIFY(!form.BitBtn2->isEnabled());

    // And on real data it is disabled from the first frame on.
    form.BitBtn2->setEnabled(true);
    // Sorted in place, so the array has to outlive the run.
    std::array<std::int32_t, 8> small = {5, 3, 7, 0, 6, 1, 4, 2};
    switch (algorithm) {
    case 0:
        form.VizBubbleSort(small, 7);
        QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
        break;
    case 1:
        form.VizShakerSort(small, 7);
        QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
        break;
    case 2:
        form.VizSelectionSort(small, 7);
        QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
        break;
    case 3:
        form.VizQuickSort(0, 7, small);
        QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
        break;
    }
    // Without a frame the loop below would pass having checked nothing.
    QVERIFY(!recorder.frames.empty());
    for (const auto& frame : recorder.frames)
        QVERIFY(!frame.startEnabled);
    QVERIFY(std::is_sorted(small.begin(), small.end()));
}

void RunTest::pauseFollowsTheSliderReadAfterTheRedraw() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.TrackBar1->setValue(10);
    FrameRecorder recorder(form);
    // A slider move handled inside a redraw: every other frame asks for the slowest pause.
    recorder.onFrame = [&](std::size_t index) {
        form.TrackBar1->setValue(index % 2 == 0 ? 50 : 10);
    };
    std::array<std::int32_t, 9> small = {8, 3, 7, 0, 6, 1, 4, 2, 5};
    form.VizBubbleSort(small, 8);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);

    QCOMPARE(recorder.frames.size(), std::size_t{8});
    // A pause never ends early, so each gap is at least the pause asked for in the frame before.
    for (std::size_t i = 0; i + 1 < recorder.frames.size(); ++i) {
        const qint64 gap = recorder.frames[i + 1].msecs - recorder.frames[i].msecs;
        // Frame 0 sets 50, so frame 1 comes at least 50 ms later; frame 1 sets 10. A pause read
        // before the redraw would still be 10 after frame 0.
        const qint64 asked = i % 2 == 0 ? 50 : 10;
        QVERIFY2(gap >= asked,
                 qPrintable(
                     QString("gap %1 ms after frame %2, asked %3 ms").arg(gap).arg(i).arg(asked)));
    }
}

void RunTest::lastFrameIsTheDiagonal() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.TrackBar1->setValue(10);
    form.PaintBox1->Canvas().Brush.Color = clBtnFace;
    form.VizShakerSort(Values, 299);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    const QImage plot = GrabPlot(form);
    // Sorted, position i holds value i, so the black pixels are exactly (0,0) to (299,299).
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            QCOMPARE(plot.pixel(x, y) == qRgb(0, 0, 0), x == y);
}

// The moc output is included here because the Q_OBJECT class is defined in a source file.
SORTVIS_QTEST_MAIN(RunTest)
#include "run_test.moc"
