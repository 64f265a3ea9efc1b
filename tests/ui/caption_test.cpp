#include "Unit1.h"
#include "first_sorts.h"
#include "frame_recorder.h"
#include "hint.h"
#include "permutations.h"
#include "program_window.h"
#include "qt_test_main.h"
#include "shapes.h"
#include "sort_items.h"
#include "values.h"
#include "window_values.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QSet>
#include <QToolTip>
#include <algorithm>

class CaptionTest : public QObject {
    Q_OBJECT

private slots:
    void noCostsAtRestOrAfterRandom();
    void costsGrowWithEveryStep();
    void costsKeepAPaceTheEyeCanFollow();
    void totalsOfAWholeRun_data();
    void totalsOfAWholeRun();
    void shownTooltipFollowsTheRun();
    void costsFitTheirPlaces();
    void costsTellWhatTheSortCounts();
    void costsShowWhatEachSortDoes();
    void everyTitleFitsOpenbox();
    void aTooWideTooltipBreaksAtCommas_data();
    void aTooWideTooltipBreaksAtCommas();
};

namespace {

// The costs as the plot's tooltip shows them, one to a line.
QString Lines(const QString& costs) {
    return QString(costs).replace(", ", "\n");
}

} // namespace

void CaptionTest::noCostsAtRestOrAfterRandom() {
    TForm1 form;
    QCOMPARE(form.windowTitle(), QString("Visualization of sorting"));
    QVERIFY(form.PaintBox1->toolTip().isEmpty());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    std::array<std::int32_t, 3> small = {2, 0, 1};
    form.TrackBar1->setValue(10);
    form.VizSelectionSort(small, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    QCOMPARE(form.windowTitle(), QString("Visualization: SelectionSort"));
    QVERIFY(form.PaintBox1->toolTip().contains("comparisons"));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QCOMPARE(form.windowTitle(), QString("Visualization of sorting"));
    QVERIFY(!form.PaintBox1->toolTip().contains("comparisons"));
}

void CaptionTest::costsGrowWithEveryStep() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The slowest pace, 20 steps a second, is slow enough for every step's costs to show.
    form.TrackBar1->setValue(50);
    FrameRecorder recorder(form);
    std::array<std::int32_t, 5> small = {3, 1, 4, 0, 2};
    form.VizQuickSort(0, 4, small);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);

    // Each frame is shown with the costs up to its own step, worked out by hand.
    const QStringList expected = {
        "QuickSort, 1 step, 4 comparisons, 1 swap",
        "QuickSort, 2 steps, 7 comparisons, 1 swap",
        "QuickSort, 3 steps, 9 comparisons, 2 swaps",
        "QuickSort, 4 steps, 12 comparisons, 3 swaps",
        "QuickSort, 5 steps, 15 comparisons, 4 swaps",
    };
    QCOMPARE(recorder.frames.size(), std::size_t{5});
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const auto& frame = recorder.frames[static_cast<std::size_t>(i)];
        QCOMPARE(frame.title, QString("Visualization: QuickSort"));
        QCOMPARE(frame.hint, Lines(expected[i]));
    }
    // The totals stay after the run.
    QCOMPARE(form.windowTitle(), QString("Visualization: QuickSort"));
    QCOMPARE(form.PaintBox1->toolTip(), Lines(expected.back()));
}

void CaptionTest::costsKeepAPaceTheEyeCanFollow() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.TrackBar1->setValue(10);
    std::vector<std::int32_t> data = Descending(60);
    SortCounts last;
    auto sorted = data;
    SortMeter meter([&](const SortCounts& counts) { last = counts; });
    BubbleSort(sorted, meter);

    FrameRecorder recorder(form);
    QElapsedTimer clock;
    clock.start();
    form.VizBubbleSort(data, 59);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    const qint64 elapsed = clock.elapsed();

    // Every step is drawn, but its costs change at most once in 50 ms, and once more at the
    // end, which shows the last step's costs.
    QCOMPARE(recorder.frames.size(), std::size_t{59});
    qInfo("%d changes of the costs in %lld ms", recorder.hintChanges, elapsed);
    QVERIFY(recorder.hintChanges <= elapsed / 50 + 2);
    QCOMPARE(form.PaintBox1->toolTip(), CostsText("BubbleSort", last));
    QCOMPARE(form.windowTitle(), QString("Visualization: BubbleSort"));
}

void CaptionTest::totalsOfAWholeRun_data() {
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QString>("costs");
    QTest::newRow("bubble, sorted")
        << SortItem("bubble") << false << "BubbleSort, 299 steps, 44,850 comparisons, 0 swaps";
    QTest::newRow("bubble, reversed")
        << SortItem("bubble") << true << "BubbleSort, 299 steps, 44,850 comparisons, 44,850 swaps";
    QTest::newRow("selection, sorted") << SortItem("selection") << false
                                       << "SelectionSort, 300 steps, 45,150 comparisons, 300 swaps";
    QTest::newRow("shaker, reversed")
        << SortItem("shaker") << true << "ShakerSort, 151 steps, 67,648 comparisons, 44,850 swaps";
}

void CaptionTest::totalsOfAWholeRun() {
    QFETCH(int, algorithm);
    QFETCH(bool, reversed);
    QFETCH(QString, costs);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Values = Diagonal();
    if (reversed)
        std::reverse(Values.begin(), Values.end());
    form.BitBtn2->setEnabled(true);
    form.ComboBox1->setCurrentIndex(algorithm);
    FrameRecorder recorder(form);
    recorder.onFrame = [&](std::size_t) { form.TrackBar1->setValue(10); };
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    QCOMPARE(form.windowTitle(), "Visualization: " + costs.section(", ", 0, 0));
    QCOMPARE(form.PaintBox1->toolTip(), Lines(costs));
}

void CaptionTest::shownTooltipFollowsTheRun() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.TrackBar1->setValue(10);
    std::array<std::int32_t, 5> small = {3, 1, 4, 0, 2};
    form.VizQuickSort(0, 4, small);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);

    // The user rests the pointer on the plot after the first run, then starts another.
    const QPoint inside(150, 150);
    QHelpEvent hover(QEvent::ToolTip, inside, form.PaintBox1->mapToGlobal(inside));
    QApplication::sendEvent(form.PaintBox1, &hover);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), Lines("QuickSort, 5 steps, 15 comparisons, 4 swaps"));
    form.TrackBar1->setValue(50);

    FrameRecorder recorder(form);
    QStringList shown;
    recorder.onFrame = [&](std::size_t) {
        shown.append(QToolTip::isVisible() ? QToolTip::text() : QString());
    };
    std::array<std::int32_t, 3> three = {2, 0, 1};
    form.VizSelectionSort(three, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    // At every step the tooltip on the screen shows that step's costs, not an older one.
    QCOMPARE(shown.size(), qsizetype{3});
    for (std::size_t i = 0; i < 3; ++i) {
        QCOMPARE(shown[static_cast<qsizetype>(i)], recorder.frames[i].hint);
        QVERIFY(recorder.frames[i].hint.startsWith("SelectionSort\n" + QString::number(i + 1) +
                                                   (i == 0 ? " step\n" : " steps\n")));
    }

    // "Random" clears the costs, and the tooltip with them.
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QVERIFY(!QToolTip::isVisible());
}

void CaptionTest::costsShowWhatEachSortDoes() {
    // Steps and comparisons always; then swaps for a sort that swaps, writes for one that
    // stores, bit tests for one that tests bits; nothing it does not do.
    const SortCounts counts{.steps = 4, .comparisons = 7, .swaps = 1, .writes = 12, .bitTests = 16};
    const std::pair<const char*, QString> table[] = {
        {"BubbleSort", "4 steps\n7 comparisons\n1 swap"},
        {"MergeSort", "4 steps\n7 comparisons\n12 writes"},
        {"RadixSort", "4 steps\n7 comparisons\n1 swap\n16 bit tests"},
        {"std::sort", "4 steps\n7 comparisons\n1 swap\n12 writes"},
        {"std::stable_sort", "4 steps\n7 comparisons\n1 swap\n12 writes"},
    };
    for (const auto& [algorithm, parts] : table)
        QCOMPARE(CostsText(algorithm, counts), QString(algorithm) + '\n' + parts);
}

void CaptionTest::costsFitTheirPlaces() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The widest costs a run can reach: the most steps, comparisons and swaps of any algorithm,
    // with the longest name.
    const QString costs = CostsText("SelectionSort", SortCounts{300, 67'648, 44'850});

    // The tooltip, one cost to a line, is narrower than the window.
    const QFontMetrics tip(QToolTip::font());
    int tipWidth = 0;
    for (const QString& line : costs.split('\n'))
        tipWidth = std::max(tipWidth, tip.horizontalAdvance(line));
    qInfo("tooltip: %d of the window's %d pixels", tipWidth, form.width());
    QVERIFY(tipWidth < form.width());

    // The title in openbox's default title font, bold 8 point sans at the 100 dpi of Xvfb,
    // fits the 241 pixels its default theme gives the title of a window this wide, with room
    // to spare for a word more.
    std::array<std::int32_t, 3> small = {2, 0, 1};
    form.TrackBar1->setValue(10);
    form.VizSelectionSort(small, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    QFont openbox("DejaVu Sans");
    openbox.setBold(true);
    openbox.setPixelSize(11);
    const int titleWidth = QFontMetrics(openbox).horizontalAdvance(form.windowTitle());
    qInfo("title \"%s\": %d of 241 pixels", qPrintable(form.windowTitle()), titleWidth);
    QVERIFY(titleWidth <= 241 - 50);
}

void CaptionTest::costsTellWhatTheSortCounts() {
    // The lines after the steps are the comparisons, and then the counts the sort's work has,
    // each singular for one and with its thousands grouped; the rest of the counts are left out.
    const struct {
        SortWork work;
        SortCounts counts;
        RunPosition position;
        const char* text;
    } cases[] = {
        {{}, {1, 1, 2'345, 7}, {}, "Sort\n1 step\n1 comparison\n2,345 swaps"},
        {{},
         {0, 0, 1, 0},
         {3, 12, true},
         "Sort, step 3 of 12 (paused)\n0 steps\n0 comparisons\n1 swap"},
        {{true, false, true},
         {2, 1'234'567, 5, 0},
         {4, 4, true},
         "Sort (paused)\n2 steps\n1,234,567 comparisons\n0 writes"},
        {{false, false, true}, {12, 3, 3, 1}, {}, "Sort\n12 steps\n3 comparisons\n1 write"},
        {{false, true, true},
         {1'000, 0, 1'000, 2},
         {999, 1'000, false},
         "Sort, step 999 of 1,000\n1,000 steps\n0 comparisons\n1,000 swaps\n2 writes"},
        {{false, true, false, true},
         {5, 0, 2, 0, 9},
         {},
         "Sort\n5 steps\n0 comparisons\n2 swaps\n9 bit tests"},
    };
    for (const auto& c : cases)
        QCOMPARE(CostsText("Sort", c.work, c.counts, c.position), QString(c.text));

    // A table sort's costs by its name are those of its work; another name's count comparisons
    // and swaps.
    const SortCounts counts{3, 4, 5, 6, 7};
    for (const SortEntry& sort : SortTable())
        QCOMPARE(CostsText(sort.item, counts, {2, 3, true}),
                 CostsText(sort.item, sort.work, counts, {2, 3, true}));
    QCOMPARE(CostsText("BubbleSort", counts),
             QString("BubbleSort\n3 steps\n4 comparisons\n5 swaps"));
    QCOMPARE(CostsText("NoSuchSort", counts),
             QString("NoSuchSort\n3 steps\n4 comparisons\n5 swaps"));
}

void CaptionTest::everyTitleFitsOpenbox() {
    // No run of the first four on the shapes and seeds the program makes takes 1,000 steps, so
    // the tooltip's step numbers never widen the title; the title itself names no step.
    for (int algorithm = 0; algorithm < FirstSortCount; ++algorithm) {
        std::int64_t most = 0;
        for (Shape shape : Shapes) {
            for (std::uint64_t seed = 0; seed < 20; ++seed) {
                GenerateValues(shape, seed);
                SortMeter meter(
                    [&](const SortCounts& counts) { most = std::max(most, counts.steps); });
                SortByItem(algorithm, Values, meter);
            }
        }
        QVERIFY2(most < 1000, SortAt(algorithm)->item);
    }

    // Every title the window shows, for every sort, mode and state, in openbox's default title
    // font (bold 8 point sans at the 100 dpi of Xvfb), within the 241 pixels of its default
    // theme, the sort's name whole.
    QFont openbox("DejaVu Sans");
    openbox.setBold(true);
    openbox.setPixelSize(11);
    const QFontMetrics metrics(openbox);
    const QString resting = TForm1().windowTitle();
    QVERIFY(metrics.horizontalAdvance(resting) <= 241);
    struct State {
        const char* name;
        bool paused;
        bool closing;
    };
    const State states[] = {
        {"running", false, false}, {"paused", true, false}, {"closing", false, true}};
    QSet<QString> titles;
    int widest = 0;
    for (const SortEntry& sort : SortTable()) {
        for (StepBy mode : StepByModes) {
            for (const State& state : states) {
                const RunPosition position{998, 999, state.paused, mode};
                const QString title = CaptionText(sort.item, position, state.closing, FitsTitleBar);
                const QString where =
                    QString("%1, %2, %3: %4").arg(sort.item, StepByTitle(mode), state.name, title);
                widest = std::max(widest, metrics.horizontalAdvance(title));
                QVERIFY2(metrics.horizontalAdvance(title) <= 241, qPrintable(where));
                QVERIFY2(title.contains(QString(sort.item)), qPrintable(where));
                QVERIFY2(title.startsWith("Visualization: " + QString(sort.item)) ||
                             title.startsWith(QString(sort.item)),
                         qPrintable(where));
                const QString said = state.paused ? " (paused)" : state.closing ? " (closing)" : "";
                QVERIFY2(title.endsWith(said), qPrintable(where));
                titles << title;
            }
        }
    }
    qInfo("the widest of %lld titles: %d of 241 pixels", titles.size(), widest);
    // The short titles keep their words, and every finer mode is named where there is room.
    QVERIFY(titles.contains("Visualization: SelectionSort (paused)"));
    QVERIFY(titles.contains("Visualization: SelectionSort (closing)"));
    QVERIFY(titles.contains("Visualization: std::sort (paused)"));
    QVERIFY(titles.contains("std::stable_sort (closing)"));
    QVERIFY(titles.contains("QuickSort, by move (paused)"));
    QVERIFY(titles.contains("BubbleSort, by comparison (paused)"));
}

void CaptionTest::aTooWideTooltipBreaksAtCommas_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QStringList values;
    for (int v = 0; v < 300; ++v)
        values << QString::number(v * 3);
    const QString command = "sortvis --values " + values.join(',');
    QTest::newRow("fits") << "QuickSort\n12 steps" << 2;
    QTest::newRow("300 own values") << "Your own values\n" + command << -1;
    QTest::newRow("no comma to break at") << QString(200, 'x') << 1;
}

// Each line of a tooltip wider than the room is broken after commas into lines within it,
// and the lines together are the text again.
void CaptionTest::aTooWideTooltipBreaksAtCommas() {
    QFETCH(QString, text);
    QFETCH(int, lines);
    const QFontMetrics metrics(QToolTip::font());
    const int room = 400;
    const QString wrapped = WrapAtCommas(text, metrics, room);
    const QStringList shown = wrapped.split('\n');
    if (lines > 0) {
        QCOMPARE(shown.size(), lines);
    } else {
        QVERIFY(shown.size() > 2);
        for (const QString& line : shown)
            QVERIFY2(metrics.horizontalAdvance(line) <= room, qPrintable(line));
        for (const QString& line : shown.mid(1, shown.size() - 2))
            QVERIFY2(line.endsWith(','), qPrintable(line));
    }
    QCOMPARE(QString(wrapped).remove('\n'), QString(text).remove('\n'));
}

SORTVIS_QTEST_MAIN(CaptionTest)
#include "caption_test.moc"
