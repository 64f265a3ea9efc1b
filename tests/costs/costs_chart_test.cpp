// The chart written as PNG and SVG and read back, and the window: its own sort first, and
// Cancel stopping a long sweep at once with the rows so far on the chart.

#include "cost_chart.h"
#include "costs_window.h"
#include "qt_test_main.h"
#include "sort_table.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>

// Qt Test calls each private slot as a test. Every slot makes its own folder or window, so none
// depends on what another left behind. Since the class is declared in a .cpp file, the moc output
// has to be included at the end of it.
class CostsChartTest : public QObject {
    Q_OBJECT

private slots:
    void pngIsAPictureOfTheChart();
    void svgKeepsTheLegendAsText();
    void aFileThatCannotBeWrittenIsAReasonAndNoFile();
    void windowDrawsItsOwnSortFirstAndBold();
    void cancelStopsAtOnceAndKeepsTheRowsSoFar();
};

namespace {

// A finished sweep for the file tests: two sorts at the ten doubling sizes from 16 to 8192, with
// the plan's other settings left at their defaults.
std::vector<CostRow> Rows() {
    CostPlan plan;
    plan.sorts = {TableCostSort(*SortNamed("bubble")), TableCostSort(*SortNamed("quick"))};
    for (int n = 16; n <= 8192; n *= 2)
        plan.sizes.push_back(n);
    std::vector<CostRow> rows;
    const std::atomic<bool> stop{false};
    RunCostSweep(
        plan, [&](const CostRow& row) { rows.push_back(row); }, stop);
    return rows;
}

// Every piece of text of an SVG file, read by Qt's XML reader, which must find no fault.
QString SvgText(const QString& file) {
    QFile svg(file);
    // A file that does not open gives an empty text, in which a search for any words fails.
    if (!svg.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&svg);
    QString text;
    // The reader is also at its end after an error, so a malformed file ends the loop, and the
    // error then replaces the text gathered.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters())
            text += xml.text().toString() + '\n';
    }
    return xml.hasError() ? "error: " + xml.errorString() : text;
}

// Finds the chart through the window's child widgets; null if there is no chart view.
QChart* ChartOf(CostsWindow& window) {
    auto* view = window.findChild<QChartView*>();
    return view ? view->chart() : nullptr;
}

} // namespace

void CostsChartTest::pngIsAPictureOfTheChart() {
    QTemporaryDir dir;
    const QString file = dir.filePath("costs.png");
    QString error;
    QVERIFY2(WriteCostChart(file, Rows(), Cost::Comparisons, "BubbleSort", &error),
             qPrintable(error));
    // An unreadable file loads as a null image, whose size fails the comparison below.
    const QImage picture(file);
    QCOMPARE(picture.size(), CostChartSize);
    // Bubble sort's line, in the first colour, and the white around it.
    int lineColour = 0, white = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The mask drops the alpha byte; an opaque white pixel is 0xFFFFFFFF and would not
            // equal 0xFFFFFF with it.
            const QRgb pixel = picture.pixel(x, y) & 0xFFFFFF;
            lineColour += pixel == 0x1f77b4;
            white += pixel == 0xFFFFFF;
        }
    // Pixels must match the colour exactly, so those blended at a smoothed edge are not counted.
    QVERIFY2(lineColour > 500, qPrintable(QString::number(lineColour)));
    QVERIFY(white > picture.width() * picture.height() / 2);
    // The picture has to be the folder's one file, with nothing temporary left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"costs.png"});
}

void CostsChartTest::svgKeepsTheLegendAsText() {
    QTemporaryDir dir;
    const QString file = dir.filePath("costs.svg");
    QString error;
    QVERIFY2(WriteCostChart(file, Rows(), Cost::Comparisons, {}, &error), qPrintable(error));
    const QString text = SvgText(file);
    // Text drawn as outlines would leave none of these words in the file. Quick sort is looked for
    // by the start of its entry alone, because its fit depends on the data.
    for (const QString& words :
         {QString("Comparisons against n"), QString("BubbleSort: 0.50 \u00B7 n^2.00, exact"),
          QString("QuickSort: "), QString("n log\u2082 n"), QString("n\u00B2/2"),
          QString("n, the number of values")})
        QVERIFY2(text.contains(words), qPrintable(words + " not in:\n" + text));
}

void CostsChartTest::aFileThatCannotBeWrittenIsAReasonAndNoFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath("no such folder/costs.svg");
    QString error;
    QVERIFY(!WriteCostChart(file, Rows(), Cost::Comparisons, {}, &error));
    QVERIFY(!error.isEmpty());
    // Neither the chart nor the missing folder may have been created.
    QVERIFY(QDir(dir.path()).isEmpty());
}

void CostsChartTest::windowDrawsItsOwnSortFirstAndBold() {
    CostsWindow window(*SortNamed("quick"), Shape::Sorted);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window starts measuring without a click, so the test waits for that sweep to end before
    // it looks at the chart.
    QTRY_VERIFY_WITH_TIMEOUT(!window.Measuring(), 60000);
    QChart* chart = ChartOf(window);
    QVERIFY(chart);
    // The reference lines have no names and no place in the legend.
    QStringList legend;
    for (QLegendMarker* marker : chart->legend()->markers())
        if (!marker->label().isEmpty())
            legend << marker->label();
    // With the unnamed markers left out, one entry remains for each sort.
    QCOMPARE(legend.size(), SortCount);
    QVERIFY2(legend.first().startsWith("QuickSort: "), qPrintable(legend.first()));
    QVERIFY(chart->legend()->markers().size() > 0);
    for (QLegendMarker* marker : chart->legend()->markers())
        if (!marker->label().isEmpty())
            QCOMPARE(marker->font().bold(), marker->label().startsWith("QuickSort"));
    // The main window's shape alone, at each doubling size of the range.
    for (const CostRow& row : window.Rows())
        QCOMPARE(row.shape, Shape::Sorted);
    // Seven sizes give each sort seven rows.
    QCOMPARE(window.Rows().size(), static_cast<std::size_t>(SortCount * 7));
}

void CostsChartTest::cancelStopsAtOnceAndKeepsTheRowsSoFar() {
    CostsWindow window(0, Shape::Random);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(!window.Measuring(), 60000);
    // Sizes where the slow sorts take seconds a run.
    window.findChild<QSpinBox*>("toBox")->setValue(65536);
    // The upper end was raised first, so the range does not run backwards between the two changes.
    // The sizes are now 8192, 16384, 32768 and 65536.
    window.findChild<QSpinBox*>("fromBox")->setValue(8192);
    // Cancel has to come while the sweep runs and after a row is drawn, or there would be nothing
    // to stop or nothing to keep.
    QTRY_VERIFY_WITH_TIMEOUT(window.Measuring() && window.RowsDrawn() >= 1, 60000);
    QElapsedTimer timer;
    timer.start();
    window.findChild<QPushButton*>("cancelButton")->click();
    // The time is read as soon as click() returns, so it covers what the click itself holds up.
    const qint64 elapsed = timer.elapsed();
    qInfo("Cancel stopped the sweep in %lld ms", static_cast<long long>(elapsed));
    QVERIFY(!window.Measuring());
    // The goal is a tenth of a second; a busy machine may take longer.
    QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
    // The waits let the event loop deliver any row still on its way; the count taken after the
    // first must stand after the second.
    QTest::qWait(300);
    const std::size_t rows = window.Rows().size();
    QVERIFY(rows >= 1);
    // Four sizes for each sort would be the whole sweep, so fewer rows show that it was cut short.
    QVERIFY(rows < static_cast<std::size_t>(SortCount * 4));
    QCOMPARE(window.RowsDrawn(), rows);
    QTest::qWait(300);
    QCOMPARE(window.Rows().size(), rows);
    int points = 0;
    for (QAbstractSeries* series : ChartOf(window)->series())
        if (auto* line = qobject_cast<QLineSeries*>(series); line && !line->name().isEmpty())
            points += static_cast<int>(line->count());
    QVERIFY(points >= 1);
}

SORTVIS_QTEST_MAIN(CostsChartTest)
#include "costs_chart_test.moc"
