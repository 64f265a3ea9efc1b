#include "bevel.h"
#include "paintbox.h"
#include "qt_test_main.h"
#include "race_form.h"
#include "sort_items.h"
#include "zoom.h"

#include <QLabel>
#include <QTest>

// The race window's grid at every zoom, for every size of race: each part where the designed
// grid has it, all of it the zoom's times as large, also after the sorts change while zoomed.
class RaceZoomTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { TZoom::Program().Use(TZoom::Fewest); }
    void partsScaleWithTheWindow_data();
    void partsScaleWithTheWindow();
};

Q_DECLARE_METATYPE(std::vector<int>)

void RaceZoomTest::partsScaleWithTheWindow_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<std::vector<int>>("sorts");
    const std::vector<int> two{SortItem("bubble"), SortItem("quick")};
    const std::vector<int> five{SortItem("bubble"), SortItem("quick"), SortItem("insertion"),
                                SortItem("merge"), SortItem("heap")};
    for (int level : {1, 2, 3}) {
        QTest::addRow("two at %d", level) << level << two;
        QTest::addRow("five at %d", level) << level << five;
    }
}

void RaceZoomTest::partsScaleWithTheWindow() {
    QFETCH(int, level);
    QFETCH(std::vector<int>, sorts);
    TRaceForm form;
    TZoom::Program().Use(level);
    // Chosen while zoomed: the grid is laid out again at the zoom.
    form.SetSorts(sorts);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto racers = static_cast<int>(sorts.size());
    const RaceWindowLayout designed = RaceLayoutOf(racers);
    QTRY_COMPARE(form.size(), designed.window * level);
    for (int racer = 0; racer < racers; ++racer) {
        const QRect plot = designed.plots[static_cast<std::size_t>(racer)];
        const QString where = QString("racer %1").arg(racer);
        QTRY_COMPARE(form.PlotOf(racer)->geometry(),
                     QRect(plot.topLeft() * level, plot.size() * level));
        const QRect name(plot.left(), plot.bottom() + 7, plot.width(), 13);
        QCOMPARE(form.NameOf(racer)->geometry(),
                 QRect(name.topLeft() * level, name.size() * level));
        const QRect counts = name.translated(0, 16);
        QCOMPARE(form.CountsOf(racer)->geometry(),
                 QRect(counts.topLeft() * level, counts.size() * level));
        QVERIFY2(form.PlotOf(racer)->isVisible(), qPrintable(where));
    }
}

SORTVIS_QTEST_MAIN(RaceZoomTest)
#include "race_zoom_test.moc"
