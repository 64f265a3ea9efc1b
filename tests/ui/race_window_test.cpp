#include "Unit1.h"
#include "frame_recorder.h"
#include "menu_items.h"
#include "options.h"
#include "paintbox.h"
#include "permutations.h"
#include "plot_values.h"
#include "program_window.h"
#include "qt_test_main.h"
#include "race_form.h"
#include "record_loader.h"
#include "sort_items.h"
#include "texts.h"
#include "values.h"
#include "window_values.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>
#include <set>

// The race window on the offscreen platform: what its plots and labels show frame by frame, its
// keys, and the main window's way in.
class RaceWindowTest : public QObject {
    Q_OBJECT

private slots:
    void windowAndPlacesBeforeTheStart();
    void plotsAtCheckpoints_data();
    void plotsAtCheckpoints();
    void keysPauseStepAndStopAllFour();
    void marksAreEachPlotsMoves_data();
    void marksAreEachPlotsMoves();
    void closingEndsTheRaceAtOnce();
    void pictureIsTheWholeGrid();
    void mainWindowRacesTheDataItShows();
    void menuPausesTheRaceAndItsKeysWork();
    void raceFromThePlotMenuKeepsTheRunPaused();
    void raceAgainRacesTheNewData();
    void commandLine_data();
    void commandLine();
    void layoutOfTwoToSix_data();
    void layoutOfTwoToSix();
    void sortsMenuKeepsTwoToSix();
    void raceOfChosenSortsToTheEnd_data();
    void raceOfChosenSortsToTheEnd();
    void sortsOnTheCommandLine_data();
    void sortsOnTheCommandLine();
    void oneComparisonOrSwapAFrame_data();
    void oneComparisonOrSwapAFrame();
};

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// The values a plot shows; empty when it is not one dot per column.
std::vector<std::int32_t> Shown(TPaintBox& plot) {
    const auto values = PictureValues(plot.grab().toImage());
    return values ? std::vector<std::int32_t>(values->begin(), values->end())
                  : std::vector<std::int32_t>();
}

bool IsDiagonal(const std::vector<std::int32_t>& values) {
    return std::ranges::equal(values, Diagonal());
}

std::array<TPaintBox*, FirstSortCount> Plots(TRaceForm& form) {
    return {form.PaintBox1, form.PaintBox2, form.PaintBox3, form.PaintBox4};
}

std::array<QLabel*, FirstSortCount> Names(TRaceForm& form) {
    return {form.Label1, form.Label2, form.Label3, form.Label4};
}

std::array<QLabel*, FirstSortCount> Counts(TRaceForm& form) {
    return {form.Label5, form.Label6, form.Label7, form.Label8};
}

std::vector<std::int32_t> StateAt(const Race& race, int racer, std::size_t frame) {
    RunCursor replay(race.Log(racer));
    replay.MoveTo(
        race.Log(racer).EventsWithinSwaps(static_cast<std::int64_t>(race.At(racer, frame).swaps)));
    return {replay.State().begin(), replay.State().end()};
}

// Fails the test unless every plot shows the model's frame with each sort's moves since the
// frame before marked, or none marked.
void CompareMarks(TRaceForm& form, const Race& race, std::size_t frame, bool marked) {
    for (int racer = 0; racer < FirstSortCount; ++racer) {
        const std::vector<std::int32_t> before =
            marked && frame > 0 ? StateAt(race, racer, frame - 1) : std::vector<std::int32_t>{};
        const QString mismatch =
            PlotMismatch(Plots(form)[static_cast<std::size_t>(racer)]->grab().toImage(),
                         StateAt(race, racer, frame), before);
        QVERIFY2(mismatch.isEmpty(), qPrintable(QString("%1 in frame %2: %3")
                                                    .arg(AlgorithmItems()[racer])
                                                    .arg(frame)
                                                    .arg(mismatch)));
    }
}

// The dots of a racer that moved between two frames.
std::size_t Moved(const Race& race, int racer, std::size_t frame) {
    const auto now = StateAt(race, racer, frame);
    const auto before = StateAt(race, racer, frame - 1);
    std::size_t moved = 0;
    for (std::size_t i = 0; i < now.size(); ++i)
        moved += now[i] != before[i];
    return moved;
}

QAction* HighlightItem(TRaceForm& form) {
    return MenuItem(form, "Highlight the step");
}

// What the window must show of each sort in a frame, from the model.
struct Expected {
    std::vector<std::int32_t> values;
    QString name;
    QString counts;
};

Expected ExpectedAt(const Race& race, int racer, std::size_t frame) {
    const RacerFrame at = race.At(racer, frame);
    RunCursor replay(race.Log(racer));
    replay.MoveTo(at.events);
    const QLocale english(QLocale::English);
    auto count = [&](std::int64_t n, const char* one, const char* many) {
        return english.toString(static_cast<qlonglong>(n)) + ' ' + (n == 1 ? one : many);
    };
    const SortEntry& sort = *SortAt(race.SortOf(racer));
    const QString name = sort.item;
    // What the sort does: its comparisons, 0 for one that compares nothing; swaps, writes or
    // both; and bit tests for one that tests bits.
    QStringList counts{count(at.counts.comparisons, "comparison", "comparisons")};
    if (sort.work.swaps)
        counts << count(at.counts.swaps, "swap", "swaps");
    if (sort.work.writes)
        counts << count(at.counts.writes, "write", "writes");
    if (sort.work.bitTests)
        counts << count(at.counts.bitTests, "bit test", "bit tests");
    return {{replay.State().begin(), replay.State().end()},
            at.finished ? name + ": " + PlaceName(race.Place(racer)) : name,
            counts.join(", ")};
}

// Fails the test unless every plot and name shows the model's frame, and the counts those of a
// frame from `countsFrom` to it: a running race holds its counts back to their pace. Without
// `countsFrom`, the frame's own counts.
void CompareFrame(TRaceForm& form, const Race& race, std::size_t frame,
                  std::optional<std::size_t> countsFrom = std::nullopt) {
    QCOMPARE(form.Sorts(), race.Sorts());
    for (int racer = 0; racer < race.Count(); ++racer) {
        const Expected expected = ExpectedAt(race, racer, frame);
        QVERIFY2(Shown(*form.PlotOf(racer)) == expected.values,
                 qPrintable(QString("%1 in frame %2").arg(expected.name).arg(frame)));
        QCOMPARE(form.NameOf(racer)->text(), expected.name);
        if (!countsFrom) {
            QCOMPARE(form.CountsOf(racer)->text(), expected.counts);
            continue;
        }
        bool held = false;
        for (std::size_t earlier = *countsFrom; earlier <= frame; ++earlier)
            held |= form.CountsOf(racer)->text() == ExpectedAt(race, racer, earlier).counts;
        QVERIFY2(held, qPrintable(QString("%1 in frame %2 counts %3, of no frame since %4")
                                      .arg(expected.name)
                                      .arg(frame)
                                      .arg(form.CountsOf(racer)->text())
                                      .arg(*countsFrom)));
    }
}

// Runs queued actions one by one, each after the events before it are handled: the way a user
// presses keys while the race waits in its loop.
class KeyScript : public QObject {
public:
    explicit KeyScript(std::deque<std::function<void()>> actions) : m_actions(std::move(actions)) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_actions.empty()) {
                m_timer.stop();
                return;
            }
            auto action = std::move(m_actions.front());
            m_actions.pop_front();
            action();
        });
    }
    void Start() { m_timer.start(20); }

private:
    QTimer m_timer;
    std::deque<std::function<void()>> m_actions;
};

} // namespace

void RaceWindowTest::windowAndPlacesBeforeTheStart() {
    TRaceForm form;
    form.Load(Shuffled(ValueCount, 1));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.windowTitle().startsWith("Race"));
    QCOMPARE(form.size(), QSize(672, 704));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    // The selector's order, two by two.
    const QRect expected[] = {
        {24, 16, 300, 300}, {348, 16, 300, 300}, {24, 360, 300, 300}, {348, 360, 300, 300}};
    for (int racer = 0; racer < FirstSortCount; ++racer) {
        const auto index = static_cast<std::size_t>(racer);
        QCOMPARE(Plots(form)[index]->geometry(), expected[index]);
        QCOMPARE(Names(form)[index]->text(), AlgorithmItems()[racer]);
        QCOMPARE(Names(form)[index]->geometry().top(), expected[index].bottom() + 7);
        QVERIFY(Shown(*Plots(form)[index]) == Shuffled(ValueCount, 1));
        QCOMPARE(Counts(form)[index]->text(), QString("0 comparisons, 0 swaps"));
    }
    QCOMPARE(form.ShownFrame(), std::size_t{0});
    QVERIFY(!form.Racing());
}

void RaceWindowTest::plotsAtCheckpoints_data() {
    QTest::addColumn<RaceMeasure>("measure");
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("by comparisons") << RaceMeasure::Comparisons << 2u;
    QTest::newRow("by swaps") << RaceMeasure::Swaps << 3u;
}

void RaceWindowTest::plotsAtCheckpoints() {
    QFETCH(RaceMeasure, measure);
    QFETCH(unsigned, seed);
    const auto start = Shuffled(ValueCount, seed);
    const Race race(start, measure);
    TRaceForm form;
    form.SetPause([] { return 10; });
    form.SetMeasure(measure);
    form.Load(start);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The first frames, each sort's finish and the one after, the last.
    std::set<std::size_t> checkpoints{1, 2, 3, race.LastFrame()};
    for (int racer = 0; racer < FirstSortCount; ++racer) {
        checkpoints.insert(race.FinishFrame(racer) - 1);
        checkpoints.insert(race.FinishFrame(racer));
        checkpoints.insert(race.FinishFrame(racer) + 1);
    }
    std::vector<std::size_t> frames;
    std::size_t checked = 0;
    // The first frame, a sort's finish and the last show their counts at once; between them
    // the counts keep their pace.
    std::size_t exact = 0;
    connect(&form, &TRaceForm::frameShown, this, [&](std::size_t frame) {
        frames.push_back(frame);
        bool finishing = false;
        for (int racer = 0; racer < FirstSortCount; ++racer)
            finishing |= frame == race.FinishFrame(racer);
        if (frame <= 1 || finishing || frame == race.LastFrame())
            exact = frame;
        if (frame != 0 && checkpoints.contains(frame) && frame <= race.LastFrame()) {
            CompareFrame(form, race, frame, exact);
            ++checked;
        }
    });
    form.StartRace();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 300000);
    QVERIFY(!form.Racing());
    // One frame after the other from the start data, each shown once.
    QCOMPARE(frames.size(), race.LastFrame() + 1);
    for (std::size_t i = 0; i < frames.size(); ++i)
        QCOMPARE(frames[i], i);
    QCOMPARE(checked,
             static_cast<std::size_t>(std::ranges::count_if(
                 checkpoints, [&](std::size_t f) { return f != 0 && f <= race.LastFrame(); })));
    // All four on the diagonal, each with its place and totals.
    for (int racer = 0; racer < FirstSortCount; ++racer)
        QVERIFY(IsDiagonal(Shown(*Plots(form)[static_cast<std::size_t>(racer)])));
    CompareFrame(form, race, race.LastFrame());
    QVERIFY2(form.windowTitle().contains("the race is over"), qPrintable(form.windowTitle()));
    if (measure == RaceMeasure::Comparisons)
        QCOMPARE(form.Label4->text(), QString("QuickSort: 1st"));
}

void RaceWindowTest::keysPauseStepAndStopAllFour() {
    const auto start = Shuffled(ValueCount, 4);
    const Race race(start, RaceMeasure::Comparisons);
    TRaceForm form;
    form.SetPause([] { return 10; });
    form.Load(start);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    std::vector<std::size_t> frames;
    QStringList titles;
    auto key = [&](Qt::Key k) { return [&form, k] { QTest::keyClick(&form, k); }; };
    // Paused, the counts held back by their pace are the frame's own at once.
    KeyScript script({[&] { CompareFrame(form, race, 5); }, key(Qt::Key_Period), key(Qt::Key_Comma),
                      key(Qt::Key_Comma), key(Qt::Key_Period),
                      [&] { titles << form.windowTitle(); }, key(Qt::Key_Escape)});
    connect(&form, &TRaceForm::frameShown, this, [&](std::size_t frame) {
        frames.push_back(frame);
        // Running, from frame 1 on the counts keep their pace; paused, each step shows its own.
        CompareFrame(form, race, frame,
                     frames.size() <= 6 ? std::min<std::size_t>(frame, 1) : frame);
        if (frame == 5 && frames.size() == 6) {
            QTest::keyClick(&form, Qt::Key_Space);
            script.Start();
        }
    });
    // Space starts the race, as "Start" does in the main window.
    QTest::keyClick(&form, Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 300000);
    QVERIFY(!form.Racing());
    // Paused at 5: one more step, back two, forward one from what was shown, and the stop
    // ends the race on the frame on screen.
    const std::vector<std::size_t> expected{0, 1, 2, 3, 4, 5, 6, 5, 4, 5};
    QCOMPARE(frames, expected);
    QCOMPARE(titles, QStringList{"Race by comparisons: frame 5 of 6 (paused)"}.replaceInStrings(
                         "of 6", "of " + QString::number(race.LastFrame())));
    QCOMPARE(form.ShownFrame(), std::size_t{5});
    QVERIFY2(form.windowTitle().endsWith("frame 5 of " + QString::number(race.LastFrame()) +
                                         ", stopped"),
             qPrintable(form.windowTitle()));

    // Stopped, Space runs a new race from the start data.
    frames.clear();
    form.SetPause([] { return 10; });
    bool stopped = false;
    disconnect(&form, &TRaceForm::frameShown, this, nullptr);
    connect(&form, &TRaceForm::frameShown, this, [&](std::size_t frame) {
        frames.push_back(frame);
        if (frame == 2 && !stopped) {
            stopped = true;
            QTest::keyClick(&form, Qt::Key_Escape);
        }
    });
    QTest::keyClick(&form, Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 300000);
    QCOMPARE(frames, (std::vector<std::size_t>{0, 1, 2}));
    // Stopped at its pace, the race shows the counts of the frame it stopped on.
    CompareFrame(form, race, 2);
}

void RaceWindowTest::marksAreEachPlotsMoves_data() {
    QTest::addColumn<RaceMeasure>("measure");
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("by comparisons") << RaceMeasure::Comparisons << 7u;
    QTest::newRow("by swaps") << RaceMeasure::Swaps << 8u;
}

// H marks in each plot the dots whose value differs from the plot's frame before: none at frame
// 0, none in a finished sort that holds still, a stepped frame's own moves, and a toggle draws
// at once, also paused.
void RaceWindowTest::marksAreEachPlotsMoves() {
    QFETCH(RaceMeasure, measure);
    QFETCH(unsigned, seed);
    const auto start = Shuffled(ValueCount, seed);
    const Race race(start, measure);
    TRaceForm form;
    form.SetPause([] { return 10; });
    form.SetMeasure(measure);
    form.Load(start);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QAction* item = HighlightItem(form);
    QVERIFY(item && item->isCheckable() && !item->isChecked());
    QTest::keyClick(&form, Qt::Key_H);
    QVERIFY(item->isChecked() && form.Highlight());
    CompareMarks(form, race, 0, true);

    std::set<std::size_t> checkpoints{1, 2, 3, race.LastFrame()};
    for (int racer = 0; racer < FirstSortCount; ++racer)
        for (std::size_t frame : {race.FinishFrame(racer), race.FinishFrame(racer) + 1})
            if (frame <= race.LastFrame())
                checkpoints.insert(frame);
    std::size_t checked = 0;
    std::size_t marked = 0;
    std::size_t stillAfterFinishing = 0;
    connect(&form, &TRaceForm::frameShown, this, [&](std::size_t frame) {
        if (!checkpoints.contains(frame))
            return;
        CompareMarks(form, race, frame, true);
        ++checked;
        for (int racer = 0; racer < FirstSortCount; ++racer) {
            marked += Moved(race, racer, frame);
            stillAfterFinishing += frame > race.FinishFrame(racer);
        }
    });
    form.StartRace();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 300000);
    QCOMPARE(checked, checkpoints.size());
    // Not a test of nothing: dots were marked, and a finished sort was seen holding still.
    QVERIFY(marked > 0);
    QVERIFY(stillAfterFinishing > 0);
    CompareMarks(form, race, race.LastFrame(), true);
    disconnect(&form, &TRaceForm::frameShown, this, nullptr);

    // Paused at 5: a step back marks frame 4's own moves; H takes the marks away and brings them
    // back while paused, and the menu's item follows; a step forward marks frame 5's.
    QStringList wrong;
    auto check = [&](std::size_t frame, bool marks) {
        return [&, frame, marks] {
            if (form.ShownFrame() != frame || item->isChecked() != marks)
                wrong << QString("at frame %1, marks %2").arg(form.ShownFrame()).arg(marks);
            CompareMarks(form, race, frame, marks);
        };
    };
    auto key = [&](Qt::Key k) { return [&form, k] { QTest::keyClick(&form, k); }; };
    KeyScript script({key(Qt::Key_Comma), check(4, true), key(Qt::Key_H), check(4, false),
                      key(Qt::Key_H), check(4, true), key(Qt::Key_Period), check(5, true),
                      key(Qt::Key_Escape)});
    bool paused = false;
    connect(&form, &TRaceForm::frameShown, this, [&](std::size_t frame) {
        if (frame == 5 && !paused) {
            paused = true;
            QTest::keyClick(&form, Qt::Key_Space);
            script.Start();
        }
    });
    form.StartRace();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 300000);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    QCOMPARE(form.ShownFrame(), std::size_t{5});
}

void RaceWindowTest::closingEndsTheRaceAtOnce() {
    TRaceForm form;
    form.SetPause([] { return 10; });
    form.Load(Shuffled(ValueCount, 5));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    std::vector<std::size_t> frames;
    connect(&form, &TRaceForm::frameShown, this, [&](std::size_t frame) {
        frames.push_back(frame);
        if (frame == 3)
            form.close();
    });
    form.StartRace();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 300000);
    QVERIFY(!form.Racing());
    QVERIFY(!form.isVisible());
    QCOMPARE(frames.back(), std::size_t{3});
    // Opened from the main window, the race window's close leaves the program running.
    QVERIFY(!Application->Terminated());

    // Paused, a close ends the race too.
    form.show();
    frames.clear();
    disconnect(&form, &TRaceForm::frameShown, this, nullptr);
    connect(&form, &TRaceForm::frameShown, this, [&](std::size_t frame) {
        frames.push_back(frame);
        if (frame == 2) {
            QTest::keyClick(&form, Qt::Key_Space);
            QTimer::singleShot(50, &form, &QWidget::close);
        }
    });
    form.StartRace();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 300000);
    QVERIFY(!form.Racing());
    QVERIFY(!form.isVisible());
    QCOMPARE(frames, (std::vector<std::size_t>{0, 1, 2}));
}

void RaceWindowTest::pictureIsTheWholeGrid() {
    const auto start = Shuffled(ValueCount, 6);
    TRaceForm form;
    form.Load(start);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage picture = form.Picture();
    // The window, and under it a line with the title's words.
    QCOMPARE(picture.width(), form.width());
    QVERIFY(picture.height() > form.height());
    for (TPaintBox* plot : Plots(form))
        QCOMPARE(picture.copy(plot->geometry()),
                 plot->grab().toImage().convertToFormat(QImage::Format_RGB32));
    auto dark = [](const QImage& part) {
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                if (qGray(part.pixel(x, y)) < 64)
                    return true;
        return false;
    };
    // The labels are in it too: something dark under the first plot.
    QVERIFY(dark(picture.copy(form.Label1->geometry())));
    const QRect below(0, form.height(), form.width(), picture.height() - form.height());
    const QImage caption = picture.copy(below);
    QVERIFY(dark(caption));
    // It names the measure: racing by swaps changes it.
    form.SetMeasure(RaceMeasure::Swaps);
    QVERIFY(form.Picture().copy(below) != caption);
}

void RaceWindowTest::mainWindowRacesTheDataItShows() {
    TForm1 main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QAction* item = MenuItem(*main.PaintBox1, "Race the four on this data");
    QVERIFY(item);
    // Before "Random" there is no data to race.
    QVERIFY(!item->isEnabled());
    main.BitBtn1->click();
    QVERIFY(item->isEnabled());
    item->trigger();
    QVERIFY(RaceForm);
    QVERIFY(RaceForm->isVisible());
    QVERIFY(!RaceForm->Racing());
    const std::vector<std::int32_t> shown(Values.begin(), Values.end());
    for (TPaintBox* plot : Plots(*RaceForm))
        QVERIFY(Shown(*plot) == shown);
    QVERIFY(!RaceForm->Highlight());
    RaceForm->close();
    QVERIFY(!RaceForm->isVisible());
    // Opened again, the race takes the main window's marks as they are now.
    QTest::keyClick(&main, Qt::Key_H);
    item->trigger();
    QVERIFY(RaceForm->Highlight());
    RaceForm->close();

    // In a run: the run pauses, and the race gets the step on the screen.
    main.TrackBar1->setValue(10);
    main.ComboBox1->setCurrentIndex(SortItem("bubble"));
    auto* recorder = new FrameRecorder(main);
    recorder->setParent(&main);
    std::vector<std::int32_t> onScreen;
    QString title;
    recorder->onFrame = [&](std::size_t index) {
        if (index != 5)
            return;
        onScreen.assign(recorder->frames.back().values.begin(),
                        recorder->frames.back().values.end());
        item->trigger();
        title = main.windowTitle();
        QVERIFY(RaceForm->isVisible());
        RaceForm->close();
        // The race window has the focus now: the run is stopped from the plot's menu.
        QTimer::singleShot(0, &main, [&] {
            if (QAction* stop = MenuItem(*main.PaintBox1, "Stop"))
                stop->trigger();
        });
    };
    main.BitBtn2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!main.Running(), 300000);
    QVERIFY2(title.endsWith("(paused)"), qPrintable(title));
    QVERIFY(!onScreen.empty());
    for (TPaintBox* plot : Plots(*RaceForm))
        QVERIFY(Shown(*plot) == onScreen);
    QVERIFY(!IsDiagonal(onScreen));
}

namespace {

QMenu* OpenMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// A right click on `widget`, which opens its window's menu.
void RightClick(QWidget& widget) {
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(30, 30),
                            widget.mapToGlobal(QPoint(30, 30)));
    QApplication::sendEvent(&widget, &click);
}

// Stages run one after the other, each `interval` after the one before, while the window runs
// its own loop; the checks gather what went wrong.
struct Stages {
    std::vector<std::function<void()>> stages;
    QStringList faults;
    std::size_t next = 0;
    QTimer timer;
    void Check(bool ok, const QString& what) {
        if (!ok && faults.size() < 10)
            faults << what;
    }
    void Start(int interval) {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (next < stages.size())
                stages[next++]();
        });
        timer.start(interval);
    }
};

} // namespace

// The race window's menu opens over a running race and holds it, as the main window's does
// with a run: the title says so, and the keys it lists work in it.
void RaceWindowTest::menuPausesTheRaceAndItsKeysWork() {
    TRaceForm form;
    form.SetPause([] { return 10; });
    form.Load(Shuffled(ValueCount, 5));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    std::size_t shown = 0;
    connect(&form, &TRaceForm::frameShown, this, [&](std::size_t) { ++shown; });
    auto paused = [&] { return form.windowTitle().endsWith("(paused)"); };
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        if (QMenu* menu = OpenMenu())
            QTest::keyClick(menu, k, modifiers);
    };
    Stages script;
    std::size_t held = 0;
    script.stages = {
        [&] {
            script.Check(OpenMenu() && paused() && form.Racing(), "the open menu pauses");
            held = shown;
            key(Qt::Key_Escape);
        },
        [&] {
            // Any frame since shows the race going on; a busy machine may have drawn only one.
            script.Check(!OpenMenu() && !paused() && shown > held,
                         "closing it with nothing chosen resumes, " + form.windowTitle());
            RightClick(*form.PaintBox2);
        },
        [&] {
            held = shown;
            script.Check(paused(), "paused again");
            key(Qt::Key_Period);
        },
        [&] {
            script.Check(shown == held + 1 && paused() && OpenMenu(), "one frame on, menu open");
            key(Qt::Key_H);
        },
        [&] {
            script.Check(form.Highlight() && OpenMenu(), "H in the menu marks the moves");
            QApplication::clipboard()->clear();
            key(Qt::Key_C, Qt::ControlModifier);
        },
        [&] {
            script.Check(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32) ==
                             form.Picture(),
                         "Ctrl+C in the menu copies the grid");
            key(Qt::Key_Escape);
        },
        [&] {
            script.Check(!OpenMenu() && paused() && shown == held + 1,
                         "a step chosen in the menu keeps the race paused");
            QTest::keyClick(&form, Qt::Key_Escape);
        },
    };
    connect(&form, &TRaceForm::frameShown, this, [&](std::size_t frame) {
        if (frame == 3 && script.next == 0 && !script.timer.isActive()) {
            RightClick(*form.PaintBox1);
            script.Start(150);
        }
    });
    form.StartRace();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 300000);
    QVERIFY2(script.faults.isEmpty(), qPrintable(script.faults.join("\n")));
    QCOMPARE(script.next, script.stages.size());
    QVERIFY(!form.Racing());
}

// Chosen in the plot's menu during a run, the race keeps the run paused after the menu has
// closed, and its window opens beside the main window as far as the screen allows.
void RaceWindowTest::raceFromThePlotMenuKeepsTheRunPaused() {
    TForm1 main;
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    main.BitBtn1->click();
    if (RaceForm)
        RaceForm->close();
    main.TrackBar1->setValue(10);
    auto* recorder = new FrameRecorder(main);
    recorder->setParent(&main);
    auto paused = [&] { return main.windowTitle().endsWith("(paused)"); };
    Stages script;
    std::size_t held = 0;
    script.stages = {
        [&] {
            QMenu* menu = OpenMenu();
            script.Check(menu && paused(), "the plot's menu pauses the run");
            if (!menu)
                return;
            if (QAction* race = MenuItem(*menu, "Race the four on this data"))
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(race).center());
            held = recorder->frames.size();
        },
        [] {},
        [&] {
            script.Check(!OpenMenu() && RaceForm && RaceForm->isVisible(), "the race is open");
            script.Check(paused() && recorder->frames.size() == held,
                         "the run stays paused, " + main.windowTitle());
            if (!RaceForm)
                return;
            const QRect race = RaceForm->frameGeometry();
            const QRect available = main.screen()->availableGeometry();
            script.Check(race.topLeft() ==
                             PlaceBeside(main.frameGeometry(), race.size(), available),
                         "the race window is beside the main window");
            RaceForm->close();
            if (QAction* stop = MenuItem(*main.PaintBox1, "Stop"))
                stop->trigger();
        },
    };
    recorder->onFrame = [&](std::size_t index) {
        if (index == 5) {
            RightClick(*main.PaintBox1);
            script.Start(150);
        }
    };
    main.BitBtn2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!main.Running(), 300000);
    QVERIFY2(script.faults.isEmpty(), qPrintable(script.faults.join("\n")));
    QCOMPARE(script.next, script.stages.size());
}

// Chosen again during a race, the race window comes to the front and races the data the main
// window shows now.
void RaceWindowTest::raceAgainRacesTheNewData() {
    TForm1 main;
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    main.TrackBar1->setValue(10);
    QAction* item = MenuItem(*main.PaintBox1, "Race the four on this data");
    QVERIFY(item);
    main.BitBtn1->click();
    const std::vector<std::int32_t> first(Values.begin(), Values.end());
    item->trigger();
    QVERIFY(RaceForm && RaceForm->isVisible());
    std::vector<std::int32_t> second;
    std::vector<std::size_t> frames;
    bool again = false;
    bool startsFromSecond = true;
    connect(RaceForm, &TRaceForm::frameShown, this, [&](std::size_t frame) {
        frames.push_back(frame);
        if (frame == 4 && !again) {
            again = true;
            // New data in the main window, and the race chosen again over the running race.
            QTimer::singleShot(0, &main, [&] {
                main.BitBtn1->click();
                second.assign(Values.begin(), Values.end());
                item->trigger();
            });
        }
        // The new race starts from the new data.
        if (again && frame == 0)
            for (TPaintBox* plot : Plots(*RaceForm))
                startsFromSecond = startsFromSecond && Shown(*plot) == second;
        if (again && frame == 2 && RaceForm->Racing())
            RaceForm->close();
    });
    RaceForm->StartRace();
    // The first race ended, then the second ran on the new data until the close.
    QTRY_VERIFY_WITH_TIMEOUT(!RaceForm->Racing() && !RaceForm->isVisible(), 30000);
    disconnect(RaceForm, &TRaceForm::frameShown, this, nullptr);
    QVERIFY(second != first);
    const auto restart = std::find(frames.begin() + 1, frames.end(), std::size_t{0});
    QVERIFY2(restart != frames.end(), "no new race");
    QVERIFY((std::vector<std::size_t>(restart, frames.end()) == std::vector<std::size_t>{0, 1, 2}));
    QCOMPARE(std::vector<std::size_t>(frames.begin(), restart),
             (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    QVERIFY(startsFromSecond);
}

void RaceWindowTest::commandLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error");
    QTest::addColumn<RaceMeasure>("measure");
    const QString see = "; see 'sortvis --help'";
    QTest::newRow("race") << "--race --seed 7 --speed 10 --data reversed" << QString()
                          << RaceMeasure::Comparisons;
    QTest::newRow("by comparisons")
        << "--race --race-by comparisons" << QString() << RaceMeasure::Comparisons;
    QTest::newRow("by swaps") << "--race --race-by swaps" << QString() << RaceMeasure::Swaps;
    QTest::newRow("by steps") << "--race --race-by steps"
                              << "sortvis: --race-by takes comparisons or swaps, not 'steps'" + see
                              << RaceMeasure::Comparisons;
    QTest::newRow("by nothing") << "--race --race-by="
                                << "sortvis: --race-by takes comparisons or swaps, not ''" + see
                                << RaceMeasure::Comparisons;
    QTest::newRow("with an algorithm")
        << "--race --algorithm quick"
        << "sortvis: --algorithm does not go with --race; choose the sorts with --sorts" + see
        << RaceMeasure::Comparisons;
    QTest::newRow("measure without a race")
        << "--race-by swaps"
        << "sortvis: --race-by goes with --race" + see << RaceMeasure::Comparisons;
    QTest::newRow("with start")
        << "--race --start"
        << "sortvis: --start does not go with --race, which starts at once" + see
        << RaceMeasure::Comparisons;
    QTest::newRow("with highlight")
        << "--race --race-by swaps --highlight" << QString() << RaceMeasure::Swaps;
    QTest::newRow("with sound") << "--race --record race.mp4 --sound"
                                << "sortvis: --sound does not go with --race" + see
                                << RaceMeasure::Comparisons;
    // A finer mode is one event of the race's measure a frame, and names the measure.
    QTest::newRow("each comparison")
        << "--race --step-by comparisons" << QString() << RaceMeasure::Comparisons;
    QTest::newRow("each swap") << "--race --step-by moves" << QString() << RaceMeasure::Swaps;
    QTest::newRow("each swap, by swaps")
        << "--race --step-by moves --race-by swaps" << QString() << RaceMeasure::Swaps;
    QTest::newRow("by steps, by swaps")
        << "--race --step-by steps --race-by swaps" << QString() << RaceMeasure::Swaps;
    QTest::newRow("each swap, by comparisons")
        << "--race --race-by comparisons --step-by moves"
        << "sortvis: --step-by moves does not go with --race-by comparisons" + see
        << RaceMeasure::Comparisons;
    QTest::newRow("with words") << "--race --record race.mp4 --words"
                                << "sortvis: --words does not go with --race" + see
                                << RaceMeasure::Comparisons;
    QTest::newRow("with sound in the window")
        << "--race --sound"
        << "sortvis: --sound does not go with --race" + see << RaceMeasure::Comparisons;
}

void RaceWindowTest::commandLine() {
    QFETCH(QString, line);
    QFETCH(QString, error);
    QFETCH(RaceMeasure, measure);
    const CommandLine parsed = ParseCommandLine(QStringList{"sortvis"} + line.split(' '));
    if (!error.isEmpty()) {
        QVERIFY(!parsed.options);
        QCOMPARE(parsed.exitStatus, 2);
        QCOMPARE(parsed.output, error + '\n');
        return;
    }
    QVERIFY2(parsed.options, qPrintable(parsed.output));
    QVERIFY(parsed.options->race);
    QCOMPARE(parsed.options->raceBy, measure);
    // The window alone takes the measure and the marks.
    TRaceForm form;
    form.ApplyOptions(*parsed.options);
    QCOMPARE(form.Measure(), measure);
    QCOMPARE(form.Highlight(), line.contains("--highlight"));
    QCOMPARE(form.StepByMode(), parsed.options->stepBy);
}

namespace {

std::vector<int> SortsNamed(const QString& names) {
    std::vector<int> sorts;
    for (const QString& name : names.split(','))
        sorts.push_back(SortNamed(name.toStdString()).value_or(-1));
    return sorts;
}

} // namespace

void RaceWindowTest::layoutOfTwoToSix_data() {
    QTest::addColumn<QString>("sorts");
    QTest::addColumn<QList<QPoint>>("plots");
    QTest::addColumn<QSize>("window");
    QTest::newRow("two side by side")
        << "bubble,quick" << QList<QPoint>{{24, 16}, {348, 16}} << QSize(672, 360);
    QTest::newRow("three two by two")
        << "shaker,selection,quick" << QList<QPoint>{{24, 16}, {348, 16}, {24, 360}}
        << QSize(672, 704);
    QTest::newRow("the four") << "bubble,shaker,selection,quick"
                              << QList<QPoint>{{24, 16}, {348, 16}, {24, 360}, {348, 360}}
                              << QSize(672, 704);
    QTest::newRow("five three by two")
        << "insertion,merge,heap,shell,radix"
        << QList<QPoint>{{24, 16}, {348, 16}, {672, 16}, {24, 360}, {348, 360}} << QSize(996, 704);
    QTest::newRow("six three by two")
        << "bubble,quick,insertion,merge,heap,radix"
        << QList<QPoint>{{24, 16}, {348, 16}, {672, 16}, {24, 360}, {348, 360}, {672, 360}}
        << QSize(996, 704);
}

// Two side by side, three or four two by two, five or six three by two, in the table's order,
// each plot with its name under it, and the window on a 1024 x 768 screen with its frame.
void RaceWindowTest::layoutOfTwoToSix() {
    QFETCH(QString, sorts);
    QFETCH(QList<QPoint>, plots);
    QFETCH(QSize, window);
    const std::vector<int> chosen = SortsNamed(sorts);
    const RaceWindowLayout layout = RaceLayoutOf(static_cast<int>(chosen.size()));
    QCOMPARE(layout.window, window);
    QCOMPARE(layout.plots.size(), static_cast<std::size_t>(plots.size()));
    TRaceForm form;
    form.SetSorts(chosen);
    form.Load(Shuffled(ValueCount, 12));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.Sorts(), chosen);
    QCOMPARE(form.size(), window);
    QCOMPARE(form.minimumSize(), form.maximumSize());
    // Room for a frame of 10 pixels a side and a title bar of 30.
    QVERIFY(window.width() + 20 <= 1024 && window.height() + 40 <= 768);
    QRegion taken;
    for (int racer = 0; racer < plots.size(); ++racer) {
        const QRect plot(plots[racer], QSize(300, 300));
        QCOMPARE(layout.plots[static_cast<std::size_t>(racer)], plot);
        QCOMPARE(form.PlotOf(racer)->geometry(), plot);
        QVERIFY(form.PlotOf(racer)->isVisible());
        const QString name = SortAt(chosen[static_cast<std::size_t>(racer)])->item;
        QCOMPARE(form.NameOf(racer)->text(), name);
        QCOMPARE(form.PlotOf(racer)->accessibleName(), "Plot of " + name);
        QCOMPARE(form.NameOf(racer)->geometry().top(), plot.bottom() + 7);
        QCOMPARE(form.CountsOf(racer)->geometry().top(), plot.bottom() + 23);
        QVERIFY(Shown(*form.PlotOf(racer)) == Shuffled(ValueCount, 12));
        // Every part inside the window, none over another.
        for (QWidget* part :
             {static_cast<QWidget*>(form.PlotOf(racer)), static_cast<QWidget*>(form.NameOf(racer)),
              static_cast<QWidget*>(form.CountsOf(racer))}) {
            QVERIFY(form.rect().contains(part->geometry()));
            QVERIFY(!taken.intersects(part->geometry()));
            taken += part->geometry();
        }
    }
    for (int racer = static_cast<int>(plots.size()); racer < MostRacers; ++racer)
        QVERIFY(!form.PlotOf(racer)->isVisible() && !form.NameOf(racer)->isVisible());
    // The picture holds just the racers' plots.
    const QImage picture = form.Picture();
    QCOMPARE(picture.width(), window.width());
    for (int racer = 0; racer < plots.size(); ++racer)
        QCOMPARE(picture.copy(form.PlotOf(racer)->geometry()),
                 form.PlotOf(racer)->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

// The menu's "Sorts" checks each racer; a check that would leave fewer than two or more than six
// is disabled, and so is every check during a race. A change races the new sorts on the data.
void RaceWindowTest::sortsMenuKeepsTwoToSix() {
    TRaceForm form;
    form.SetPause([] { return 10; });
    form.Load(Shuffled(ValueCount, 13));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QAction* sortsItem = nullptr;
    for (QAction* action : form.actions())
        if (action->text() == "Sorts")
            sortsItem = action;
    QVERIFY(sortsItem && sortsItem->menu());
    const QList<QAction*> items = sortsItem->menu()->actions();
    QStringList names;
    for (QAction* item : items)
        names << item->text();
    QCOMPARE(names, AlgorithmItems());
    for (QAction* item : items)
        QVERIFY2(item->isCheckable(), qPrintable(item->text()));
    auto checked = [&] {
        std::vector<int> sorts;
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->isChecked())
                sorts.push_back(i);
        return sorts;
    };
    QCOMPARE(checked(), FirstSorts());
    // Four: any may go, and any other come.
    for (QAction* item : items)
        QVERIFY(item->isEnabled());
    // Unchecking ShakerSort races the other three, two by two.
    items[1]->trigger();
    QCOMPARE(form.Sorts(), (std::vector<int>{0, 2, 3}));
    QCOMPARE(checked(), form.Sorts());
    QCOMPARE(form.size(), QSize(672, 704));
    QCOMPARE(form.NameOf(2)->text(), QString("QuickSort"));
    QVERIFY(!form.PlotOf(3)->isVisible());
    // Down to two: side by side, and neither may go.
    items[0]->trigger();
    QCOMPARE(form.Sorts(), (std::vector<int>{2, 3}));
    QCOMPARE(form.size(), QSize(672, 360));
    QVERIFY(!items[2]->isEnabled() && !items[3]->isEnabled());
    QVERIFY(items[0]->isEnabled() && items[1]->isEnabled());
    // A disabled item does nothing.
    items[2]->trigger();
    QCOMPARE(form.Sorts(), (std::vector<int>{2, 3}));
    // Up to six, where the table has them: every unchecked item is disabled then.
    std::vector<int> sorts = form.Sorts();
    for (int i = 0; i < items.size() && static_cast<int>(form.Sorts().size()) < MostRacers; ++i)
        if (!items[i]->isChecked())
            items[i]->trigger();
    if (form.Sorts().size() == static_cast<std::size_t>(MostRacers))
        for (QAction* item : items)
            QCOMPARE(item->isEnabled(), item->isChecked());
    QCOMPARE(checked(), form.Sorts());
    QCOMPARE(form.size(), RaceLayoutOf(static_cast<int>(form.Sorts().size())).window);

    // During a race no check changes, and the race is of the sorts checked.
    std::vector<bool> enabled;
    bool raced = false;
    connect(&form, &TRaceForm::frameShown, this, [&](std::size_t frame) {
        if (frame != 2)
            return;
        for (QAction* item : items)
            enabled.push_back(item->isEnabled());
        raced = true;
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    form.StartRace();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 300000);
    QVERIFY(raced);
    QCOMPARE(enabled.size(), static_cast<std::size_t>(items.size()));
    QVERIFY(std::ranges::none_of(enabled, [](bool on) { return on; }));
    // Once it has stopped, the checks may change again.
    const std::size_t count = form.Sorts().size();
    for (QAction* item : items)
        QCOMPARE(item->isEnabled(), item->isChecked() ? count > 2 : count < 6);
}

void RaceWindowTest::raceOfChosenSortsToTheEnd_data() {
    QTest::addColumn<QString>("sorts");
    QTest::addColumn<RaceMeasure>("measure");
    QTest::newRow("two by comparisons") << "bubble,quick" << RaceMeasure::Comparisons;
    QTest::newRow("three by swaps") << "shaker,selection,quick" << RaceMeasure::Swaps;
    // Radix sort compares nothing: sorted in the first frame, first with 0.
    QTest::newRow("five by comparisons")
        << "quick,insertion,merge,heap,radix" << RaceMeasure::Comparisons;
    // Merge sort writes: 150 writes a frame, where the others swap 75 times.
    QTest::newRow("six by swaps") << "bubble,quick,insertion,merge,heap,radix"
                                  << RaceMeasure::Swaps;
}

// A race of other sorts than the four shows each one's frames, names, places and counts as the
// model has them, to the end.
void RaceWindowTest::raceOfChosenSortsToTheEnd() {
    QFETCH(QString, sorts);
    QFETCH(RaceMeasure, measure);
    const std::vector<int> chosen = SortsNamed(sorts);
    const auto start = Shuffled(ValueCount, 14);
    const Race race(start, measure, chosen);
    TRaceForm form;
    form.SetPause([] { return 10; });
    form.SetMeasure(measure);
    form.SetSorts(chosen);
    form.Load(start);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    std::set<std::size_t> checkpoints{1, race.LastFrame()};
    for (int racer = 0; racer < race.Count(); ++racer)
        checkpoints.insert(race.FinishFrame(racer));
    std::size_t checked = 0;
    connect(&form, &TRaceForm::frameShown, this, [&](std::size_t frame) {
        // Each of these frames shows its counts at once.
        if (checkpoints.contains(frame)) {
            CompareFrame(form, race, frame);
            ++checked;
        }
    });
    form.StartRace();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 300000);
    QCOMPARE(checked, checkpoints.size());
    for (int racer = 0; racer < race.Count(); ++racer)
        QVERIFY(IsDiagonal(Shown(*form.PlotOf(racer))));
    QString winner;
    for (int racer = 0; racer < race.Count(); ++racer)
        if (race.Place(racer) == 1)
            winner = SortAt(race.SortOf(racer))->item;
    QVERIFY2(form.windowTitle().endsWith("the race is over: " + winner + " won"),
             qPrintable(form.windowTitle()));
}

void RaceWindowTest::sortsOnTheCommandLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error");
    QTest::addColumn<std::vector<int>>("sorts");
    const QString see = "; see 'sortvis --help'";
    QTest::newRow("none: the four") << "--race" << QString() << FirstSorts();
    QTest::newRow("two") << "--race --sorts bubble,quick" << QString() << std::vector<int>{0, 3};
    QTest::newRow("six") << "--race --sorts radix,merge,bubble,heap,cycle,odd-even" << QString()
                         << std::vector<int>{0, 5, 6, 9, 10, 12};
    QTest::newRow("seven") << "--race --sorts bubble,shaker,selection,quick,insertion,merge,heap"
                           << "sortvis: --sorts takes 2 to 6 algorithms, not 7" + see
                           << std::vector<int>{};
    QTest::newRow("in any order, raced in the table's")
        << "--race --sorts quick,shaker,bubble" << QString() << std::vector<int>{0, 1, 3};
    QTest::newRow("the selector's names, any case")
        << "--race --sorts=QuickSort,selectionsort" << QString() << std::vector<int>{2, 3};
    QTest::newRow("with a recording")
        << "--race --sorts shaker,quick --record r.gif" << QString() << std::vector<int>{1, 3};
    QTest::newRow("one") << "--race --sorts quick"
                         << "sortvis: --sorts takes 2 to 6 algorithms, not 1" + see
                         << std::vector<int>{};
    QTest::newRow("twice the same")
        << "--race --sorts quick,bubble,quick"
        << "sortvis: --sorts names quick twice" + see << std::vector<int>{};
    QTest::newRow("the same by both names")
        << "--race --sorts quick,QuickSort"
        << "sortvis: --sorts names quick twice" + see << std::vector<int>{};
    QTest::newRow("unknown") << "--race --sorts bubble,bogo"
                             << "sortvis: unknown algorithm 'bogo' in --sorts" + see
                             << std::vector<int>{};
    QTest::newRow("an empty name") << "--race --sorts bubble,,quick"
                                   << "sortvis: --sorts takes algorithm names separated by "
                                      "commas, not 'bubble,,quick'" +
                                          see
                                   << std::vector<int>{};
    QTest::newRow("a trailing comma") << "--race --sorts bubble,quick,"
                                      << "sortvis: --sorts takes algorithm names separated by "
                                         "commas, not 'bubble,quick,'" +
                                             see
                                      << std::vector<int>{};
    QTest::newRow("nothing") << "--race --sorts="
                             << "sortvis: --sorts takes algorithm names separated by commas, "
                                "not ''" +
                                    see
                             << std::vector<int>{};
    QTest::newRow("without a race")
        << "--sorts bubble,quick"
        << "sortvis: --sorts goes with --race" + see << std::vector<int>{};
    QTest::newRow("twice") << "--race --sorts bubble,quick --sorts shaker,quick"
                           << "sortvis: --sorts is given more than once" + see
                           << std::vector<int>{};
    QTest::newRow("with an algorithm")
        << "--race --sorts bubble,quick --algorithm quick"
        << "sortvis: --algorithm does not go with --race; choose the sorts with --sorts" + see
        << std::vector<int>{};
}

void RaceWindowTest::sortsOnTheCommandLine() {
    QFETCH(QString, line);
    QFETCH(QString, error);
    QFETCH(std::vector<int>, sorts);
    const CommandLine parsed = ParseCommandLine(QStringList{"sortvis"} + line.split(' '));
    if (!error.isEmpty()) {
        QVERIFY(!parsed.options);
        QCOMPARE(parsed.exitStatus, 2);
        QCOMPARE(parsed.output, error + '\n');
        return;
    }
    QVERIFY2(parsed.options, qPrintable(parsed.output));
    QCOMPARE(parsed.options->sorts.empty() ? FirstSorts() : parsed.options->sorts, sorts);
    // The window races them, laid out for their number, and the recorder is asked for them.
    TRaceForm form;
    form.ApplyOptions(*parsed.options);
    QCOMPARE(form.Sorts(), sorts);
    QCOMPARE(form.size(), RaceLayoutOf(static_cast<int>(sorts.size())).window);
    const RecordRequest request = RecordingOf(*parsed.options);
    QCOMPARE(request.sorts.empty() ? FirstSorts() : request.sorts, sorts);
}

void RaceWindowTest::oneComparisonOrSwapAFrame_data() {
    QTest::addColumn<RaceMeasure>("measure");
    QTest::addColumn<QString>("work");
    QTest::newRow("each comparison") << RaceMeasure::Comparisons << "3 comparisons";
    QTest::newRow("each swap") << RaceMeasure::Swaps << "3 swaps";
}

void RaceWindowTest::oneComparisonOrSwapAFrame() {
    QFETCH(RaceMeasure, measure);
    QFETCH(QString, work);
    const StepBy mode = measure == RaceMeasure::Swaps ? StepBy::Moves : StepBy::Comparisons;
    const auto start = Shuffled(ValueCount, 4);
    const Race race(start, measure, FirstSorts(), mode);
    TRaceForm form;
    form.SetPause([] { return 10; });
    form.SetMeasure(measure);
    form.SetStepBy(mode);
    form.Load(start);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    std::vector<std::size_t> frames;
    connect(&form, &TRaceForm::frameShown, this, [&](std::size_t frame) {
        frames.push_back(frame);
        if (frame == 3)
            QTest::keyClick(&form, Qt::Key_Escape);
    });
    QTest::keyClick(&form, Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 300000);
    QCOMPARE(frames, (std::vector<std::size_t>{0, 1, 2, 3}));
    CompareFrame(form, race, 3);
    // Every sort has done three of the measure, one a frame, none of them finished.
    for (int racer = 0; racer < FirstSortCount; ++racer)
        QVERIFY2(form.CountsOf(racer)->text().contains(work),
                 qPrintable(form.CountsOf(racer)->text()));
    QCOMPARE(form.windowTitle(),
             "Race by " + MeasureName(measure) + ", one a frame: frame 3 of " +
                 QLocale(QLocale::English).toString(static_cast<qulonglong>(race.LastFrame())) +
                 ", stopped");
    QVERIFY(race.LastFrame() > 1000);
}

SORTVIS_QTEST_MAIN(RaceWindowTest)
#include "race_window_test.moc"
