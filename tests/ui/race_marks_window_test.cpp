#include "canvas.h"
#include "colors.h"
#include "menu_items.h"
#include "paintbox.h"
#include "plot.h"
#include "plot_geometry.h"
#include "plot_marks.h"
#include "plot_picture.h"
#include "qt_test_main.h"
#include "race_form.h"
#include "run_roles.h"
#include "sort_items.h"

#include <QAction>
#include <QTest>
#include <vector>

// The race window's "Show the pointers and values": each racer's plot shows its own values and
// positions on small data and, by comparisons or moves with the step highlighted, its own
// listing's pointers; off, as it is at first, the plots are drawn as they always were.
class RaceMarksWindowTest : public QObject {
    Q_OBJECT

private slots:
    void everyFrameShowsEachRacersMarks_data();
    void everyFrameShowsEachRacersMarks();
    void itemComesAndGoesWhileStill();
};

Q_DECLARE_METATYPE(StepBy)

namespace {

const std::vector<std::int32_t> SmallData{5, 3, 7, 0, 6, 1, 4, 2, 9, 8};

std::vector<int> ThreeSorts() {
    return {SortItem("bubble"), SortItem("quick"), SortItem("insertion")};
}

QAction* MarksItem(TRaceForm& form) {
    return MenuItem(form, "Show the pointers and values");
}

// The racer's plot at `frame` as the window draws it: its roles in a frame of one event while
// highlighting, else its moves since the frame before, with the marks asked for.
QImage Expected(const Race& race, int racer, std::size_t frame, bool highlight, bool marks) {
    const RunLog& log = race.Log(racer);
    const std::size_t to = race.At(racer, frame).events;
    RunCursor cursor(log);
    cursor.MoveTo(to);
    const std::vector<std::int32_t> state(cursor.State().begin(), cursor.State().end());
    const int span = PlotGeometry::SpanOf(log.StartState());
    TCanvas canvas(QSize(300, 300), 1);
    canvas.Brush.Color = clBtnFace;
    const bool marking = highlight && frame > 0;
    if (marking && race.OneAFrame()) {
        const FrameRoles roles = RolesOfFrame(log, race.At(racer, frame - 1).events, to, state);
        const std::vector<CodePointer> pointers =
            marks ? PointersAfter(log, SortAt(race.SortOf(racer))->code, to)
                  : std::vector<CodePointer>();
        DrawPlot(canvas, QRect(0, 0, 300, 300), state, {}, {roles.at, HeldLine(roles)}, span,
                 {marks, pointers});
    } else {
        std::vector<std::int32_t> before;
        if (marking) {
            RunCursor was(log);
            was.MoveTo(race.At(racer, frame - 1).events);
            before.assign(was.State().begin(), was.State().end());
        }
        DrawPlot(canvas, QRect(0, 0, 300, 300), state, before, {}, span, {marks, {}});
    }
    return canvas.Image().convertToFormat(QImage::Format_RGB32);
}

QImage Shown(TRaceForm& form, int racer) {
    QImage image = PlotPicture(*form.PlotOf(racer)).convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace

void RaceMarksWindowTest::everyFrameShowsEachRacersMarks_data() {
    QTest::addColumn<StepBy>("stepBy");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("marks");
    QTest::addColumn<bool>("pointers");
    QTest::newRow("by comparisons, highlighted") << StepBy::Comparisons << true << true << true;
    QTest::newRow("by moves, highlighted") << StepBy::Moves << true << true << true;
    QTest::newRow("by comparisons, not highlighted")
        << StepBy::Comparisons << false << true << false;
    QTest::newRow("by steps, highlighted") << StepBy::Steps << true << true << false;
    // The item off, as at first: the race looks as it did without it.
    QTest::newRow("off, by comparisons") << StepBy::Comparisons << true << false << false;
    QTest::newRow("off, by steps") << StepBy::Steps << true << false << false;
}

// A whole race played at no pause, each frame's plots read as the window shows them.
void RaceMarksWindowTest::everyFrameShowsEachRacersMarks() {
    QFETCH(StepBy, stepBy);
    QFETCH(bool, highlight);
    QFETCH(bool, marks);
    QFETCH(bool, pointers);
    TRaceForm form;
    QVERIFY(!form.Marks());
    QVERIFY(MarksItem(form) && MarksItem(form)->isCheckable() && !MarksItem(form)->isChecked());
    form.SetPause([] { return 0; });
    form.SetStepBy(stepBy);
    form.SetHighlight(highlight);
    form.Load(SmallData, ThreeSorts());
    if (marks)
        MarksItem(form)->trigger();
    QCOMPARE(form.Marks(), marks);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Race race(SmallData, form.Measure(), ThreeSorts(), stepBy);
    std::size_t frames = 0;
    bool anyPointers = false;
    QString mismatch;
    connect(&form, &TRaceForm::frameShown, this, [&](std::size_t frame) {
        ++frames;
        for (int racer = 0; racer < race.Count() && mismatch.isEmpty(); ++racer) {
            if (Shown(form, racer) != Expected(race, racer, frame, highlight, marks))
                mismatch = QString("frame %1, racer %2").arg(frame).arg(racer);
            anyPointers |= frame > 0 && pointers &&
                           !PointersAfter(race.Log(racer), SortAt(race.SortOf(racer))->code,
                                          race.At(racer, frame).events)
                                .empty();
        }
    });
    form.StartRace();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 120000);
    QCOMPARE(mismatch, QString());
    QVERIFY(frames > race.LastFrame());
    QCOMPARE(form.ShownFrame(), race.LastFrame());
    QCOMPARE(anyPointers, pointers);
}

// After the race, the item turns the marks on and off at once on the frame on screen, and off
// leaves exactly the plot it had before.
void RaceMarksWindowTest::itemComesAndGoesWhileStill() {
    TRaceForm form;
    form.SetPause([] { return 0; });
    form.SetStepBy(StepBy::Comparisons);
    form.SetHighlight(true);
    form.Load(SmallData, ThreeSorts());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.StartRace();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 120000);
    const Race race(SmallData, form.Measure(), ThreeSorts(), StepBy::Comparisons);
    const std::size_t frame = form.ShownFrame();
    std::vector<QImage> plain;
    for (int racer = 0; racer < race.Count(); ++racer) {
        plain.push_back(Shown(form, racer));
        QCOMPARE(plain.back(), Expected(race, racer, frame, true, false));
    }
    MarksItem(form)->trigger();
    for (int racer = 0; racer < race.Count(); ++racer) {
        const QImage marked = Shown(form, racer);
        QCOMPARE(marked, Expected(race, racer, frame, true, true));
        QVERIFY(marked != plain[static_cast<std::size_t>(racer)]);
    }
    MarksItem(form)->trigger();
    for (int racer = 0; racer < race.Count(); ++racer)
        QCOMPARE(Shown(form, racer), plain[static_cast<std::size_t>(racer)]);
}

SORTVIS_QTEST_MAIN(RaceMarksWindowTest)
#include "race_marks_window_test.moc"
