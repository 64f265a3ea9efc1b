#include "Unit1.h"
#include "colors.h"
#include "colour_vision.h"
#include "frame_recorder.h"
#include "options.h"
#include "plot_painter.h"
#include "plot_picture.h"
#include "plot_values.h"
#include "qt_test_main.h"
#include "race.h"
#include "race_form.h"
#include "run_log.h"
#include "run_roles.h"
#include "sort_table.h"
#include "step_by.h"
#include "values.h"

#include <QAction>
#include <QTimer>
#include <vector>

namespace {

using namespace colour_vision;

struct Named {
    const char* name;
    TColor colour;
};
// The dots' colours in their roles: moved dots keep the step's mark colour.
const Named NamedRoleColours[] = {
    {"compared", clCompared}, {"moved", clStepHighlight}, {"held", clHeld}};

// A frame of a logged run: its events and the state after them.
struct Frame {
    std::size_t from;
    std::size_t to;
    std::vector<std::int32_t> state;
};

std::vector<Frame> FramesOf(const RunLog& log, StepBy mode) {
    const std::vector<std::size_t> ends = FrameEnds(log, mode);
    std::vector<Frame> frames;
    RunCursor cursor(log);
    for (std::size_t f = 1; f < ends.size(); ++f) {
        cursor.MoveTo(ends[f]);
        frames.push_back({ends[f - 1], ends[f], {cursor.State().begin(), cursor.State().end()}});
    }
    return frames;
}

} // namespace

class RolesTest : public QObject {
    Q_OBJECT

private slots:
    void coloursStandApartForEveryVision();
    void windowDrawsTheRolesOfAFrame();
    void painterRedrawsWhereRolesChange();
    void raceDrawsEachRacersRoles();
};

// Each role's colour against black, the button face and the other roles' colours, as people
// with normal vision and with each dichromacy see them: at least WCAG's 3:1 for graphics
// against black and the face, and a CIEDE2000 difference of at least 20 between two roles.
void RolesTest::coloursStandApartForEveryVision() {
    const QColor face = ToQColor(clBtnFace);
    qInfo("button face %s, held line %s", qPrintable(face.name()),
          qPrintable(ToQColor(clHeldLine).name()));
    for (const auto& [vision, matrix] : Visions) {
        for (const auto& [role, colour] : NamedRoleColours) {
            const Linear seen = Seen(ToQColor(colour), matrix);
            const double black = Contrast(seen, Seen(Qt::black, matrix));
            const double grey = Contrast(seen, Seen(face, matrix));
            qInfo("%-12s %-8s %s seen as %s: %.2f:1 against black, %.2f:1 against the face", vision,
                  role, qPrintable(ToQColor(colour).name()), qPrintable(Encoded(seen).name()),
                  black, grey);
            QVERIFY2(black >= 3 && grey >= 3, qPrintable(QString(vision) + " " + role));
        }
        for (std::size_t a = 0; a < std::size(NamedRoleColours); ++a)
            for (std::size_t b = a + 1; b < std::size(NamedRoleColours); ++b) {
                const double difference =
                    DeltaE2000(Seen(ToQColor(NamedRoleColours[a].colour), matrix),
                               Seen(ToQColor(NamedRoleColours[b].colour), matrix));
                qInfo("%-12s %s and %s: CIEDE2000 %.1f", vision, NamedRoleColours[a].name,
                      NamedRoleColours[b].name, difference);
                QVERIFY2(difference >= 20, vision);
            }
        const double line = Contrast(Seen(ToQColor(clHeldLine), matrix), Seen(face, matrix));
        qInfo("%-12s held line against the face %.2f:1, faint under the dots", vision, line);
        QVERIFY(line > 1.2);
    }
}

// Frames of a real quick-sort run, one comparison or one swap each, drawn by the window from
// its own log while the run is paused: every dot is in the colour of its role as the events
// give it, the pivot's line lies across the stretch, the picture takes them, and H turns them
// off and on. New data after the run shows no roles.
void RolesTest::windowDrawsTheRolesOfAFrame() {
    TForm1 form;
    form.ApplyOptions(*ParseCommandLine({"sortvis", "--highlight", "--seed", "5", "--speed", "10",
                                         "--algorithm", "quick"})
                           .options);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    const std::vector<std::int32_t> start(Values.begin(), Values.end());
    const RunLog log = LogRun(*SortNamed("quick"), start);
    form.TrackBar1->setFocus();

    QStringList faults;
    int held = 0;
    int lines = 0;
    int moved = 0;
    bool pausing = false;
    bool done = false;
    auto check = [&](std::int64_t pausedAt) {
        // The frames the window has logged by the step it is paused at.
        std::vector<Frame> checkpoints;
        for (StepBy mode : {StepBy::Comparisons, StepBy::Moves}) {
            std::vector<Frame> frames = FramesOf(log, mode);
            std::erase_if(frames,
                          [&](const Frame& frame) { return frame.to > log.StepEnd(pausedAt); });
            for (std::size_t f : {std::size_t{0}, std::size_t{1}, frames.size() / 3,
                                  frames.size() / 2, frames.size() - 1})
                checkpoints.push_back(frames[f]);
        }
        for (const Frame& frame : checkpoints) {
            const QString where = QString("events %1 .. %2: ").arg(frame.from).arg(frame.to);
            const FrameRoles roles = RolesOfFrame(log, frame.from, frame.to, frame.state);
            const FrameRoles shown = form.RolesOfFrame(frame.from, frame.to);
            if (shown.at != roles.at || shown.held != roles.held)
                faults << where + "the window's roles are not the log's";
            form.DrawFrame(frame.state, shown);
            const auto line = HeldLine(roles);
            const QString fault = PlotRolesMismatch(GrabPlot(form), frame.state, roles.at, line);
            if (!fault.isEmpty())
                faults << where + fault;
            if (PlotPicture(*form.PaintBox1) != GrabPlot(form))
                faults << where + "the picture is not the plot";
            held += std::ranges::count(roles.at, Role::Held) > 0;
            moved += std::ranges::count(roles.at, Role::Moved) > 0;
            lines += line.has_value();
        }
        // H takes the roles off, and puts them back.
        const Frame& frame = checkpoints[1];
        const FrameRoles roles = RolesOfFrame(log, frame.from, frame.to, frame.state);
        form.DrawFrame(frame.state, roles);
        QTest::keyClick(form.TrackBar1, Qt::Key_H);
        if (const QString fault = PlotMismatch(GrabPlot(form), frame.state); !fault.isEmpty())
            faults << "highlight off: " + fault;
        QTest::keyClick(form.TrackBar1, Qt::Key_H);
        if (const QString fault =
                PlotRolesMismatch(GrabPlot(form), frame.state, roles.at, HeldLine(roles));
            !fault.isEmpty())
            faults << "highlight on again: " + fault;
    };
    QTimer driver;
    driver.setInterval(1);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (done)
            return;
        const std::int64_t step = form.PictureName().section("-step-", 1).chopped(4).toLongLong();
        if (!pausing) {
            if (step < 120)
                return;
            QTest::keyClick(form.TrackBar1, Qt::Key_Space);
            pausing = true;
            return;
        }
        if (!form.windowTitle().endsWith(" (paused)"))
            return;
        done = true;
        check(step);
        QTest::keyClick(form.TrackBar1, Qt::Key_Escape);
    });
    driver.start();
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    driver.stop();
    QVERIFY(done);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QVERIFY(held > 0 && lines > 0 && moved > 0);
    // New data shows no roles.
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QCOMPARE(PlotMismatch(GrabPlot(form), Values), QString());
}

// Drawn over one another only where they differ, frames with roles end as each drawn whole.
void RolesTest::painterRedrawsWhereRolesChange() {
    std::vector<std::int32_t> start(ValueCount);
    for (int i = 0; i < ValueCount; ++i)
        start[static_cast<std::size_t>(i)] = (i * 7 + 3) % ValueCount;
    const RunLog log = LogRun(*SortNamed("quick"), start);
    std::vector<Frame> frames = FramesOf(log, StepBy::Comparisons);
    frames.resize(std::min<std::size_t>(frames.size(), 400));
    TCanvas over(QSize(ValueCount, ValueCount), 1);
    over.Brush.Color = clBtnFace;
    PlotPainter painter;
    int partial = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const Frame& frame = frames[f];
        const FrameRoles roles = RolesOfFrame(log, frame.from, frame.to, frame.state);
        // Every third frame without roles, as a step's frame.
        const PlotRoles plotRoles = f % 3 == 2 ? PlotRoles{} : PlotRoles{roles.at, HeldLine(roles)};
        const QRect changed =
            painter.Draw(over, QSize(ValueCount, ValueCount), frame.state, {}, plotRoles);
        partial += changed != QRect(0, 0, ValueCount, ValueCount);
        TCanvas whole(QSize(ValueCount, ValueCount), 1);
        whole.Brush.Color = clBtnFace;
        DrawPlot(whole, QRect(0, 0, ValueCount, ValueCount), frame.state, {}, plotRoles);
        QVERIFY2(over.Image() == whole.Image(), qPrintable(QString("frame %1").arg(f)));
    }
    QVERIFY(partial > 0);
}

// With roles on, each racer's plot colours the values by their roles in the events of its last
// frame; with highlight off, none.
void RolesTest::raceDrawsEachRacersRoles() {
    std::vector<std::int32_t> start(ValueCount);
    for (int i = 0; i < ValueCount; ++i)
        start[static_cast<std::size_t>(i)] = (i * 37 + 11) % ValueCount;
    const std::vector<int> sorts{*SortNamed("bubble"), *SortNamed("quick")};
    TRaceForm form;
    form.SetPause([] { return 0; });
    form.Load(start, sorts);
    form.SetHighlight(true);
    form.SetRoles(true);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.StartRace();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 300000);
    const Race race(start, form.Measure(), sorts);
    const std::size_t frame = form.ShownFrame();
    QCOMPARE(frame, race.LastFrame());
    int coloured = 0;
    for (int racer = 0; racer < race.Count(); ++racer) {
        const RunLog& log = race.Log(racer);
        const std::size_t to = race.At(racer, frame).events;
        RunCursor cursor(log);
        cursor.MoveTo(to);
        const std::vector<std::int32_t> state(cursor.State().begin(), cursor.State().end());
        const FrameRoles roles = RolesOfFrame(log, race.At(racer, frame - 1).events, to, state);
        coloured += std::ranges::count(roles.at, Role::None) < ValueCount;
        const QImage plot = PlotPicture(*form.PlotOf(racer));
        QCOMPARE(PlotRolesMismatch(plot, state, roles.at, HeldLine(roles)), QString());
        form.SetHighlight(false);
        QCOMPARE(PlotMismatch(PlotPicture(*form.PlotOf(racer)), state), QString());
        form.SetHighlight(true);
    }
    QVERIFY(coloured > 0);
}

SORTVIS_QTEST_MAIN(RolesTest)
#include "roles_test.moc"
