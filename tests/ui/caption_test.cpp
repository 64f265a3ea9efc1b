#include "Unit1.h"
#include "frame_recorder.h"
#include "qt_test_main.h"
#include "values.h"

#include <numeric>

class CaptionTest : public QObject {
    Q_OBJECT

private slots:
    void noCostsAtRestOrAfterRandom();
    void costsGrowWithEveryStep();
    void totalsOfAWholeRun_data();
    void totalsOfAWholeRun();
};

void CaptionTest::noCostsAtRestOrAfterRandom() {
    TForm1 form;
    QCOMPARE(form.windowTitle(), QString("Visualization of sorting"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    std::array<std::int32_t, 3> small = {2, 0, 1};
    form.TrackBar1->setValue(10);
    form.VizSelectionSort(small, 2);
    QVERIFY(form.windowTitle().contains("comparisons"));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QCOMPARE(form.windowTitle(), QString("Visualization of sorting"));
}

void CaptionTest::costsGrowWithEveryStep() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.TrackBar1->setValue(10);
    FrameRecorder recorder(form);
    std::array<std::int32_t, 5> small = {3, 1, 4, 0, 2};
    form.VizQuickSort(0, 4, small);

    // Each frame is shown under the costs up to its own step, worked out by hand.
    const QStringList expected = {
        "QuickSort, 1 step, 4 comparisons, 1 swap",
        "QuickSort, 2 steps, 7 comparisons, 1 swap",
        "QuickSort, 3 steps, 9 comparisons, 2 swaps",
        "QuickSort, 4 steps, 12 comparisons, 3 swaps",
        "QuickSort, 5 steps, 15 comparisons, 4 swaps",
    };
    QCOMPARE(recorder.frames.size(), std::size_t{5});
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(recorder.frames[static_cast<std::size_t>(i)].title,
                 "Visualization of sorting: " + expected[i]);
    // The totals stay after the run.
    QCOMPARE(form.windowTitle(), "Visualization of sorting: " + expected.back());
}

void CaptionTest::totalsOfAWholeRun_data() {
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QString>("costs");
    QTest::newRow("bubble, sorted")
        << 0 << false << "BubbleSort, 299 steps, 44,850 comparisons, 0 swaps";
    QTest::newRow("bubble, reversed")
        << 0 << true << "BubbleSort, 299 steps, 44,850 comparisons, 44,850 swaps";
    QTest::newRow("selection, sorted")
        << 2 << false << "SelectionSort, 300 steps, 45,150 comparisons, 300 swaps";
    QTest::newRow("shaker, reversed")
        << 1 << true << "ShakerSort, 151 steps, 67,648 comparisons, 44,850 swaps";
}

void CaptionTest::totalsOfAWholeRun() {
    QFETCH(int, algorithm);
    QFETCH(bool, reversed);
    QFETCH(QString, costs);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    std::iota(Values.begin(), Values.end(), 0);
    if (reversed)
        std::reverse(Values.begin(), Values.end());
    form.BitBtn2->setEnabled(true);
    form.ComboBox1->setCurrentIndex(algorithm);
    FrameRecorder recorder(form);
    recorder.onFrame = [&](std::size_t) { form.TrackBar1->setValue(10); };
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QCOMPARE(form.windowTitle(), "Visualization of sorting: " + costs);
}

SORTVIS_QTEST_MAIN(CaptionTest)
#include "caption_test.moc"
