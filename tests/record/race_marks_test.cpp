#include "colors.h"
#include "plot.h"
#include "plot_geometry.h"
#include "plot_marks.h"
#include "qt_test_main.h"
#include "race.h"
#include "race_grid.h"
#include "record.h"
#include "record_request.h"
#include "sort_items.h"
#include "sort_table.h"

#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

// A race's grid with the marks: each racer's plot shows its own values and positions on small
// data and, in a race of one event a frame, highlighted, its own listing's pointers; without
// them, or where they have no room, the grid is drawn as it always was.
class RaceMarksTest : public QObject {
    Q_OBJECT

private slots:
    void eachPlotShowsItsOwnMarks_data();
    void eachPlotShowsItsOwnMarks();
    void largeDataShowsNoMarks();
    void gifKeepsThePointers();
};

namespace {

constexpr int Cell = 300;

// A plot's place in the grid at scale 1: 8 pixels apart, each with two lines under it.
QRect CellRect(int racer, int racers) {
    const RaceGridCell cell = CellOf(racer, racers);
    return {8 + cell.column * (Cell + 8), 8 + cell.row * (Cell + 32 + 8), Cell, Cell};
}

std::vector<std::int32_t> StateAt(const Race& race, int racer, std::size_t frame) {
    RunCursor cursor(race.Log(racer));
    cursor.MoveTo(race.At(racer, frame).events);
    const auto state = cursor.State();
    return {state.begin(), state.end()};
}

// The racer's plot at `frame` as the window's plot draws it alone, with the dots moved since
// the frame before marked where `highlight` asks, and the marks given.
QImage PlotAlone(const Race& race, int racer, std::size_t frame, bool highlight,
                 const PlotMarks& marks) {
    TCanvas canvas(QSize(Cell, Cell), 1);
    canvas.Brush.Color = clBtnFace;
    const std::vector<std::int32_t> before =
        highlight && frame > 0 ? StateAt(race, racer, frame - 1) : std::vector<std::int32_t>();
    DrawPlot(canvas, QRect(0, 0, Cell, Cell), StateAt(race, racer, frame), before, {},
             PlotGeometry::SpanOf(race.Log(0).StartState()), marks);
    return canvas.Image().convertToFormat(QImage::Format_RGB32);
}

std::vector<int> ThreeSorts() {
    return {SortItem("bubble"), SortItem("quick"), SortItem("insertion")};
}

const std::vector<std::int32_t> SmallData{5, 3, 7, 0, 6, 1, 4, 2, 9, 8};

} // namespace

void RaceMarksTest::eachPlotShowsItsOwnMarks_data() {
    QTest::addColumn<StepBy>("stepBy");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("pointers");
    QTest::newRow("by comparisons, highlighted") << StepBy::Comparisons << true << true;
    QTest::newRow("by moves, highlighted") << StepBy::Moves << true << true;
    // The pointers belong to the finer modes with the step highlighted, as in the window.
    QTest::newRow("by comparisons, not highlighted") << StepBy::Comparisons << false << false;
    QTest::newRow("by steps, highlighted") << StepBy::Steps << true << false;
}

// Every frame of the race, each racer's cell against that racer's own plot drawn alone with
// its own pointers: a pointer of another racer, or one a frame late, shows as a difference.
void RaceMarksTest::eachPlotShowsItsOwnMarks() {
    QFETCH(StepBy, stepBy);
    QFETCH(bool, highlight);
    QFETCH(bool, pointers);
    const Race race(SmallData, RaceMeasure::Comparisons, ThreeSorts(), stepBy);
    RaceGrid grid(race, 1, highlight, true);
    RaceGrid plain(race, 1, highlight, false);
    bool anyPointers = false;
    for (std::size_t frame = 0; frame <= race.LastFrame(); ++frame) {
        const QImage image = grid.Draw(frame, frame == 0 ? 0 : frame - 1).copy();
        const QImage without = plain.Draw(frame, frame == 0 ? 0 : frame - 1).copy();
        for (int racer = 0; racer < race.Count(); ++racer) {
            const std::vector<CodePointer> shown =
                pointers && frame > 0
                    ? PointersAfter(race.Log(racer), SortAt(race.SortOf(racer))->code,
                                    race.At(racer, frame).events)
                    : std::vector<CodePointer>();
            anyPointers |= !shown.empty();
            const QRect cell = CellRect(racer, race.Count());
            const QString where = QString("frame %1, racer %2").arg(frame).arg(racer);
            QVERIFY2(image.copy(cell) == PlotAlone(race, racer, frame, highlight, {true, shown}),
                     qPrintable(where));
            // The labels are over the plot alone: the same plot unmarked is the grid's without.
            QVERIFY2(without.copy(cell) == PlotAlone(race, racer, frame, highlight, {}),
                     qPrintable(where));
            QVERIFY2(image.copy(cell) != without.copy(cell), qPrintable(where));
        }
        // Outside the plots, the names, counts and caption are the same.
        QImage outside = image;
        QImage outsideWithout = without;
        for (int racer = 0; racer < race.Count(); ++racer) {
            const QRect cell = CellRect(racer, race.Count());
            for (QImage* each : {&outside, &outsideWithout}) {
                QPainter painter(each);
                painter.fillRect(cell, Qt::black);
            }
        }
        QVERIFY(outside == outsideWithout);
    }
    QCOMPARE(anyPointers, pointers);
}

// At 300 values the blocks hold no labels, and the pointers are not asked for by steps: the
// grid with the marks is the grid without them.
void RaceMarksTest::largeDataShowsNoMarks() {
    std::vector<std::int32_t> start(ValueCount);
    for (std::size_t i = 0; i < start.size(); ++i)
        start[i] = static_cast<std::int32_t>((i * 7) % ValueCount);
    const Race race(start, RaceMeasure::Swaps);
    RaceGrid grid(race, 2, true, true);
    RaceGrid plain(race, 2, true, false);
    for (std::size_t frame :
         {std::size_t{0}, std::size_t{1}, race.LastFrame() / 2, race.LastFrame()})
        QVERIFY2(grid.Draw(frame, frame == 0 ? 0 : frame - 1) ==
                     plain.Draw(frame, frame == 0 ? 0 : frame - 1),
                 qPrintable(QString("frame %1").arg(frame)));
}

// A race recorded as a GIF with the marks, read back: its frames are the grid's, pointers,
// plates and all, in the palette's exact colours.
void RaceMarksTest::gifKeepsThePointers() {
    QTemporaryDir folder;
    RecordRequest request;
    request.file = folder.filePath("race.gif");
    // Slow enough for a GIF frame per race frame.
    request.pause = 100;
    request.scale = 1;
    request.highlight = true;
    request.marks = true;
    request.race = true;
    request.sorts = ThreeSorts();
    request.stepBy = StepBy::Comparisons;
    request.start = SmallData;
    QCOMPARE(RecordRun(request), 0);

    const Race race(SmallData, RaceMeasure::Comparisons, ThreeSorts(), StepBy::Comparisons);
    RaceGrid grid(race, 1, true, true);
    QImageReader reader(request.file);
    QVERIFY(reader.imageCount() > static_cast<int>(race.LastFrame()));
    std::size_t next = 1;
    for (int i = 0; i < reader.imageCount() && next <= race.LastFrame(); ++i) {
        QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
        frame.setDevicePixelRatio(1);
        if (frame == grid.Draw(next, next - 1))
            ++next;
    }
    // Every race frame, in order.
    QCOMPARE(next, race.LastFrame() + 1);
}

SORTVIS_QTEST_MAIN(RaceMarksTest)
#include "race_marks_test.moc"
