#include "Unit1.h"
#include "menu_items.h"
#include "options.h"
#include "plot_values.h"
#include "program_window.h"
#include "qt_test_main.h"
#include "run_log.h"
#include "run_roles.h"
#include "run_words.h"
#include "sort_table.h"
#include "step_by.h"
#include "values.h"
#include "window_values.h"
#include "words_form.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <optional>
#include <vector>

namespace {

using State = ValueArray;

QAction* ActionFor(TForm1& form, Qt::Key key) {
    return MenuItemFor(*form.PaintBox1, QKeySequence(key));
}

// The frame on screen as the picture's default name gives it: the step, or in a finer mode
// the frame's number; -1 outside a run.
int FrameOnScreen(TForm1& form) {
    if (!ActionFor(form, Qt::Key_Escape)->isEnabled())
        return -1;
    static const QRegularExpression number("-step-(\\d+)\\.png$");
    const auto match = number.match(form.PictureName());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool Paused(const TForm1& form) {
    return form.windowTitle().endsWith(" (paused)");
}

void Press(TForm1& form, Qt::Key key) {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : &form, key);
}

// The mode the plot menu's "Step by" has checked.
std::optional<StepBy> CheckedMode(TForm1& form) {
    QAction* item = ActionFor(form, Qt::Key_G);
    if (!item || !item->menu())
        return std::nullopt;
    const QList<QAction*> modes = item->menu()->actions();
    std::optional<StepBy> checked;
    for (qsizetype k = 0; k < modes.size(); ++k)
        if (modes[k]->isChecked()) {
            if (checked)
                return std::nullopt;
            checked = StepByModes[static_cast<std::size_t>(k)];
        }
    return checked;
}

// A run of the window driven from a timer that fires while the run shows its frames: `tick`
// is called with the frame on screen until it returns true, or the run ends.
bool DriveRun(TForm1& form, const std::function<bool(int)>& tick) {
    bool done = false;
    QTimer driver;
    driver.setInterval(1);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        const int frame = FrameOnScreen(form);
        if (!done && frame >= 0)
            done = tick(frame);
    });
    driver.start();
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    // Until the run's end, or a hang guard's five minutes.
    const bool ended = QTest::qWaitFor([&] { return !form.Running(); }, 300000);
    driver.stop();
    return done && ended;
}

} // namespace

class StepByTest : public QObject {
    Q_OBJECT

private slots:
    void init() { GenerateValues(); }
    void eachEventIsAFrame_data();
    void eachEventIsAFrame();
    void modeChangesAtTheNextFrame();
    void wordsOfTheFirstFrames();
};

void StepByTest::eachEventIsAFrame_data() {
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<StepBy>("mode");
    // With "Highlight the step" the frame's values are in their roles' colours.
    QTest::addColumn<bool>("highlight");
    QTest::newRow("bubble by comparison") << "bubble" << StepBy::Comparisons << false;
    QTest::newRow("bubble by move") << "bubble" << StepBy::Moves << false;
    // Quick sort compares with its pivot held aside; merge sort writes; radix sort tests bits.
    QTest::newRow("quick by comparison") << "quick" << StepBy::Comparisons << false;
    QTest::newRow("merge by move") << "merge" << StepBy::Moves << false;
    QTest::newRow("radix by comparison") << "radix" << StepBy::Comparisons << false;
    QTest::newRow("std::sort by move") << "std-sort" << StepBy::Moves << false;
    QTest::newRow("quick by comparison, in roles") << "quick" << StepBy::Comparisons << true;
    QTest::newRow("merge by move, in roles") << "merge" << StepBy::Moves << true;
}

// At a checkpoint of each run the plot, the costs, the title, the words and the screen
// reader's description are those of the run log after that frame's event; `,` and `.` go back
// and forward one event at a time, and on past the live frame; a stop leaves that frame's data.
void StepByTest::eachEventIsAFrame() {
    QFETCH(QString, algorithm);
    QFETCH(StepBy, mode);
    QFETCH(bool, highlight);
    const int item = *SortNamed(algorithm.toStdString());
    const QString name = SortAt(item)->item;

    TForm1 form;
    QStringList arguments{"sortvis", "--algorithm", algorithm,       "--speed",
                          "10",      "--step-by",   StepByName(mode)};
    if (highlight)
        arguments << "--highlight";
    form.ApplyOptions(*ParseCommandLine(arguments).options);
    QCOMPARE(CheckedMode(form), std::optional<StepBy>(mode));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    const State start = Values;
    const RunLog log = LogRun(item, start);
    const std::vector<std::size_t> ends = FrameEnds(log, mode);
    RunCursor cursor(log);

    QStringList faults;
    auto fault = [&](const QString& what) {
        if (faults.size() < 10)
            faults << what;
    };
    // Frame k's number is its count of comparisons or moves, and so its index in `ends`.
    int live = 0;
    auto check = [&](int k, const QString& where) {
        const std::size_t events = ends.at(static_cast<std::size_t>(k));
        cursor.MoveTo(events);
        if (highlight) {
            const FrameRoles roles =
                RolesOfFrame(log, ends.at(static_cast<std::size_t>(k - 1)), events, cursor.State());
            const QString mismatch =
                PlotRolesMismatch(GrabPlot(form), cursor.State(), roles.at, HeldLine(roles));
            if (!mismatch.isEmpty())
                fault(where + ": the plot's roles after event " + QString::number(events) + ": " +
                      mismatch);
        } else if (const auto shown = PlotValues(form);
                   !shown || !std::ranges::equal(*shown, cursor.State())) {
            fault(where + ": the plot is not the log's state after event " +
                  QString::number(events));
        }
        const RunPosition position{k, live, true, mode};
        if (form.windowTitle() != CaptionText(name, position, false, FitsTitleBar))
            fault(where + ": title " + form.windowTitle());
        const QString tip = form.PaintBox1->toolTip();
        if (!tip.startsWith(CostsText(name, cursor.Counts(), position) + '\n'))
            fault(where + ": tooltip " + tip);
        const RunEvent event = log.Event(events - 1);
        const QString words =
            QString::fromStdString(EventWords(event, log.CountsAfter(events - 1).steps + 1));
        if (tip.section('\n', -1) != words)
            fault(where + ": the tooltip's last line is \"" + tip.section('\n', -1) + "\", not \"" +
                  words + "\"");
        const QString description = form.PaintBox1->accessibleDescription();
        const QString state = QString("Paused at %1 %2 of %3")
                                  .arg(mode == StepBy::Comparisons ? "comparison" : "move")
                                  .arg(Number(k))
                                  .arg(Number(live));
        if (description != state + '\n' + tip)
            fault(where + ": description " + description);
        if (const auto* words = form.findChild<TWordsForm*>()) {
            const QStringList lines = words->Text().split('\n', Qt::SkipEmptyParts);
            if (lines.isEmpty() || lines.last() != tip.section('\n', -1))
                fault(where + ": the words window ends \"" + lines.value(lines.size() - 1) + "\"");
        }
    };

    struct Key {
        Qt::Key key;
        int expect; // the frame then on screen, from the live frame at the pause
    };
    const std::vector<Key> keys{{Qt::Key_Comma, -1},  {Qt::Key_Comma, -2},  {Qt::Key_Comma, -3},
                                {Qt::Key_Period, -2}, {Qt::Key_Period, -1}, {Qt::Key_Period, 0},
                                {Qt::Key_Period, 1},  {Qt::Key_Period, 2},  {Qt::Key_Comma, 1}};
    int paused = -1;
    std::size_t next = 0;
    bool sent = false;
    QElapsedTimer sinceSent;
    int stoppedAt = -1;
    const bool driven = DriveRun(form, [&](int frame) {
        if (paused < 0) {
            if (frame < 40)
                return false;
            Press(form, Qt::Key_Space);
            if (!Paused(form))
                return false;
            paused = live = FrameOnScreen(form);
            check(paused, "at the pause");
            // The words window follows the frames from here on.
            Press(form, Qt::Key_W);
            check(paused, "with the words window");
            return false;
        }
        if (next == keys.size()) {
            stoppedAt = frame;
            Press(form, Qt::Key_Escape);
            return true;
        }
        const int expect = paused + keys[next].expect;
        if (!sent) {
            Press(form, keys[next].key);
            sent = true;
            sinceSent.start();
        }
        if (FrameOnScreen(form) == expect && Paused(form)) {
            live = std::max(live, expect);
            check(expect, QString("key %1").arg(next));
            ++next;
            sent = false;
        } else if (sinceSent.elapsed() > 5000) {
            fault(QString("key %1: frame %2 never came").arg(next).arg(expect));
            next = keys.size();
        }
        return false;
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QVERIFY(driven);
    QCOMPARE(stoppedAt, paused + 1);
    // The stop leaves the data of the frame on screen; a library sort's frame that shows a
    // value twice while the sort holds another aside gets that one back.
    cursor.MoveTo(ends[static_cast<std::size_t>(stoppedAt)]);
    State sorted = Values;
    std::ranges::sort(sorted);
    QVERIFY(sorted == Diagonal());
    const State frame(cursor.State().begin(), cursor.State().end());
    State frameSorted = frame;
    std::ranges::sort(frameSorted);
    if (frameSorted == Diagonal())
        QVERIFY(Values == frame);
    else
        QVERIFY(name == "std::sort");
    // In roles the stopped frame marks what it moved.
    if (!highlight)
        QVERIFY(PlotValues(form) == Values);
    QVERIFY(form.PaintBox1->accessibleDescription().startsWith(
        QString("Stopped at %1 %2\n")
            .arg(mode == StepBy::Comparisons ? "comparison" : "move")
            .arg(stoppedAt)));
}

// G goes round the three modes, in the menu too; a change while paused holds from the next
// frame on, a change while running from the next frame the sort reaches.
void StepByTest::modeChangesAtTheNextFrame() {
    // The command line's names, in any case; the steps without one.
    QCOMPARE(ParseCommandLine({"sortvis"}).options->stepBy, StepBy::Steps);
    QCOMPARE(ParseCommandLine({"sortvis", "--step-by", "Comparisons"}).options->stepBy,
             StepBy::Comparisons);
    QCOMPARE(ParseCommandLine({"sortvis", "--step-by=MOVES"}).options->stepBy, StepBy::Moves);
    TForm1 form;
    form.ApplyOptions(*ParseCommandLine({"sortvis", "--speed", "10"}).options);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(CheckedMode(form), std::optional<StepBy>(StepBy::Steps));
    // Outside a run too.
    for (StepBy mode : {StepBy::Moves, StepBy::Comparisons, StepBy::Steps}) {
        Press(form, Qt::Key_G);
        QCOMPARE(CheckedMode(form), std::optional<StepBy>(mode));
    }
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    const RunLog log = LogRun(0, Values);
    RunCursor cursor(log);
    auto shows = [&](std::size_t events) {
        cursor.MoveTo(events);
        const auto shown = PlotValues(form);
        return shown && std::ranges::equal(*shown, cursor.State());
    };

    QStringList faults;
    int stage = 0;
    int at = 0;
    const bool driven = DriveRun(form, [&](int frame) {
        switch (stage) {
        case 0:
            // Paused at a step, then by moves: the next frame is the first swap after it.
            if (frame < 3)
                return false;
            Press(form, Qt::Key_Space);
            if (!Paused(form))
                return false;
            at = frame;
            Press(form, Qt::Key_G);
            if (CheckedMode(form) != StepBy::Moves || !shows(log.StepEnd(at)))
                faults << "G changed the frame on screen";
            Press(form, Qt::Key_Period);
            ++stage;
            return false;
        case 1: {
            if (!form.windowTitle().contains("by move"))
                return false;
            const std::vector<std::size_t> moves = FrameEnds(log, StepBy::Moves);
            const auto first = *std::ranges::upper_bound(moves, log.StepEnd(at));
            if (!shows(first) || form.windowTitle() != "BubbleSort, by move (paused)")
                faults << "the frame after the step by moves: " + form.windowTitle();
            // Round to the steps: the next frame is the end of the step after.
            Press(form, Qt::Key_G);
            Press(form, Qt::Key_G);
            if (CheckedMode(form) != StepBy::Steps)
                faults << "G did not go round to the steps";
            Press(form, Qt::Key_Period);
            ++stage;
            return false;
        }
        case 2:
            if (frame != at + 1 || !Paused(form))
                return false;
            if (!shows(log.StepEnd(at + 1)) ||
                form.windowTitle() != "Visualization: BubbleSort (paused)")
                faults << "the step after: " + form.windowTitle();
            // Running again, by comparisons from the next frame on.
            Press(form, Qt::Key_Space);
            Press(form, Qt::Key_G);
            Press(form, Qt::Key_G);
            ++stage;
            return false;
        case 3:
            if (!form.windowTitle().contains("by comparison"))
                return false;
            Press(form, Qt::Key_Space);
            if (!Paused(form))
                return false;
            // Within two steps at most: the change came at the next comparison, not later.
            if (frame > static_cast<int>(log.CountsAfter(log.StepEnd(at + 3)).comparisons) ||
                !shows(FrameEnds(log, StepBy::Comparisons)[static_cast<std::size_t>(frame)]))
                faults << QString("comparison %1 after the change while running").arg(frame);
            Press(form, Qt::Key_Escape);
            return true;
        }
        return false;
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QVERIFY(driven);
}

// Back to the start and forward through the first frames by move: the tooltip's last line and
// the screen reader's description tell each, in the program's words.
void StepByTest::wordsOfTheFirstFrames() {
    TForm1 form;
    form.ApplyOptions(
        *ParseCommandLine({"sortvis", "--speed", "10", "--step-by", "moves"}).options);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    const RunLog log = LogRun(0, Values);
    // The first two swaps, as the run told them: bubble sort swaps neighbours.
    std::vector<RunEvent> swaps;
    for (std::size_t k = 0; swaps.size() < 2; ++k)
        if (log.Event(k).kind == RunEvent::Kind::Swap)
            swaps.push_back(log.Event(k));
    const QStringList expected{
        "The start, before the first event",
        QString("swaps %1 and %2").arg(swaps[0].x).arg(swaps[0].y),
        QString("swaps %1 and %2").arg(swaps[1].x).arg(swaps[1].y),
    };
    QStringList seen;
    QStringList described;
    const bool driven = DriveRun(form, [&](int frame) {
        if (!Paused(form)) {
            Press(form, Qt::Key_Space);
            return false;
        }
        if (frame > 0 && seen.isEmpty()) {
            Press(form, Qt::Key_Comma);
            return false;
        }
        if (frame != seen.size())
            return false;
        seen << form.PaintBox1->toolTip().section('\n', -1);
        described << form.PaintBox1->accessibleDescription().section('\n', -1);
        if (seen.size() == expected.size()) {
            Press(form, Qt::Key_Escape);
            return true;
        }
        Press(form, Qt::Key_Period);
        return false;
    });
    QVERIFY(driven);
    QCOMPARE(seen, expected);
    QCOMPARE(described, expected);
    QVERIFY(swaps[0].i + 1 == swaps[0].j);
}

SORTVIS_QTEST_MAIN(StepByTest)
#include "step_by_test.moc"
