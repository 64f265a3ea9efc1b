#include "Unit1.h"
#include "first_sorts.h"
#include "frame_recorder.h"
#include "menu_items.h"
#include "plot_values.h"
#include "program_window.h"
#include "qt_test_main.h"
#include "run_states.h"
#include "sort_items.h"
#include "sort_table.h"
#include "values.h"
#include "window_values.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <optional>

namespace {

using State = ValueArray;

// The selector's item names, from the table.
const char* Names(int algorithm) {
    return SortAt(algorithm)->item;
}

// The run's menu items, found by their keys.
QAction* ActionFor(TForm1& form, Qt::Key key) {
    return MenuItemFor(*form.PaintBox1, QKeySequence(key));
}

// The step on screen, as the picture's default name gives it; -1 outside a run. The costs
// keep pace with the eye, not with every frame, so they tell the step only at a checkpoint.
int StepOnScreen(TForm1& form) {
    if (!ActionFor(form, Qt::Key_Escape)->isEnabled())
        return -1;
    static const QRegularExpression step("-step-(\\d+)\\.png$");
    const auto match = step.match(form.PictureName());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The title names the algorithm and whether the run is paused, the tooltip shows the costs.
bool ShowsCosts(const TForm1& form, const QString& algorithm, const SortCounts& counts,
                const RunPosition& position = {}) {
    return form.windowTitle() == CaptionText(algorithm, position, false, FitsTitleBar) &&
           form.PaintBox1->toolTip().startsWith(CostsText(algorithm, counts, position));
}

// One key during a run: sent once `at` is the step on screen; afterwards `expect` is on screen
// and the run waits or not, as `paused` says. An `expect` of -1 is not checked there.
struct Press {
    int at;
    Qt::Key key;
    int expect;
    bool paused;
};
using Script = std::vector<Press>;

} // namespace

Q_DECLARE_METATYPE(Script)

class RunKeysTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void keySequences_data();
    void keySequences();
    void keysOutsideARunAreTheControls();
    void menuKeyOpensThePlotMenu();
    void plotMenuPausesTheRun();
};

void RunKeysTest::init() {
    GenerateValues();
}

void RunKeysTest::keySequences_data() {
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<Script>("script");
    // The step a stop leaves on screen (-1: the run ends by itself), and the algorithm then run
    // on the stopped data (-1: none).
    QTest::addColumn<int>("stoppedAt");
    QTest::addColumn<int>("then");

    const bool P = true;
    const auto space = Qt::Key_Space, fwd = Qt::Key_Period, back = Qt::Key_Comma,
               esc = Qt::Key_Escape;
    QTest::newRow("bubble: pause, one step, resume")
        << SortItem("bubble")
        << Script{{10, space, 10, P}, {10, fwd, 11, P}, {11, fwd, 12, P}, {12, space, 12, !P}} << -1
        << -1;

    // Back to the start permutation, once more changes nothing, then forward through the
    // history and one new step beyond it.
    Script toTheStart{{5, space, 5, P}};
    for (int k = 5; k > 0; --k)
        toTheStart.push_back({k, back, k - 1, P});
    toTheStart.push_back({0, back, 0, P});
    for (int k = 0; k < 6; ++k)
        toTheStart.push_back({k, fwd, k + 1, P});
    toTheStart.push_back({6, back, 5, P});
    toTheStart.push_back({5, space, 6, !P});
    QTest::newRow("shaker: back to the start and forward again")
        << SortItem("shaker") << toTheStart << -1 << -1;
    // Steps back undo merge sort's writes and the library's writes and swaps.
    QTest::newRow("merge: back to the start and forward again")
        << SortItem("merge") << toTheStart << -1 << -1;
    QTest::newRow("std::sort: back to the start and forward again")
        << SortItem("std-sort") << toTheStart << -1 << -1;

    QTest::newRow("selection: resume from the live step, then stop") << SortItem("selection")
                                                                     << Script{{20, space, 20, P},
                                                                               {20, back, 19, P},
                                                                               {19, back, 18, P},
                                                                               {18, space, 20, !P},
                                                                               {40, esc, -1, !P}}
                                                                     << 40 << -1;

    // The first partition of 300 values takes at most 151 passes (each pass but the last swaps
    // and moves both ends inward), so step 200 lies inside the recursion.
    QTest::newRow("quick: stop inside the recursion, then a selection sort")
        << SortItem("quick") << Script{{200, esc, -1, !P}} << 200 << SortItem("selection");
    QTest::newRow("radix: stop, then a cycle sort")
        << SortItem("radix") << Script{{30, esc, -1, !P}} << 30 << SortItem("cycle");

    // The stop leaves the step on screen, not the latest one.
    QTest::newRow("quick: stop with an earlier step on screen, then a bubble sort")
        << SortItem("quick")
        << Script{{100, space, 100, P}, {100, back, 99, P}, {99, back, 98, P}, {98, esc, -1, !P}}
        << 98 << SortItem("bubble");
}

void RunKeysTest::keySequences() {
    QFETCH(int, algorithm);
    QFETCH(Script, script);
    QFETCH(int, stoppedAt);
    QFETCH(int, then);

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    State start = Values;
    const auto ref = StatesOfRun(algorithm, start);
    form.ComboBox1->setCurrentIndex(algorithm);
    const QString name = Names(algorithm);

    QStringList faults;
    auto fault = [&](const QString& what) {
        if (faults.size() < 10)
            faults << what;
    };
    auto checkRunning = [&](int k, bool paused, int live, const QString& where) {
        if (k < 0 || static_cast<std::size_t>(k) >= ref.states.size()) {
            fault(where + ": step " + QString::number(k) + " out of range");
            return;
        }
        const auto shown = PlotValues(form);
        if (!shown || *shown != ref.states[static_cast<std::size_t>(k)])
            fault(where + ": the plot is not step " + QString::number(k));
        const SortCounts& counts = ref.counts[static_cast<std::size_t>(k)];
        if (!ShowsCosts(form, name, counts, {k, live, paused}))
            fault(where + ": title \"" + form.windowTitle() + "\" and tooltip \"" +
                  form.PaintBox1->toolTip() + "\", wanted \"" +
                  CostsText(name, counts, {k, live, paused}) + "\"");
        if (form.BitBtn1->isEnabled() || form.BitBtn2->isEnabled() || form.ComboBox1->isEnabled() ||
            !form.TrackBar1->isEnabled())
            fault(where + ": the controls are not those of a run");
        if (form.TrackBar1->value() != 10 || form.ComboBox1->currentIndex() != algorithm)
            fault(where + ": a key moved the slider or changed the selector");
        QAction* pause = ActionFor(form, Qt::Key_Space);
        if (!pause->isEnabled() || pause->text() != (paused ? "Resume" : "Pause") ||
            ActionFor(form, Qt::Key_Period)->isEnabled() != paused ||
            ActionFor(form, Qt::Key_Comma)->isEnabled() != (paused && k > 0) ||
            !ActionFor(form, Qt::Key_Escape)->isEnabled())
            fault(where + ": the menu items are not enabled as they apply");
    };

    std::size_t next = 0;
    bool sent = false;
    bool sped = false;
    int live = 0;
    QElapsedTimer sinceSent;
    QTimer driver;
    driver.setInterval(1);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        const int shown = StepOnScreen(form);
        if (shown < 0 || next >= script.size())
            return;
        if (!sped) {
            // Fast steps, and the keys go to the slider.
            form.TrackBar1->setValue(10);
            form.TrackBar1->setFocus();
            sped = true;
        }
        live = std::max(live, shown);
        const Press& press = script[next];
        const QString where = QString("key %1 (at step %2)").arg(next).arg(press.at);
        if (!sent) {
            if (shown < press.at)
                return;
            if (shown != press.at)
                fault(where + ": sent at step " + QString::number(shown));
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : &form, press.key);
            sent = true;
            sinceSent.start();
        }
        const bool paused = form.windowTitle().endsWith(" (paused)");
        if (press.expect < 0 || (StepOnScreen(form) == press.expect && paused == press.paused)) {
            if (press.expect >= 0)
                checkRunning(press.expect, press.paused, live, where);
            ++next;
            sent = false;
        } else if (sinceSent.elapsed() > 5000) {
            fault(where + ": the expected step never came; title " + form.windowTitle());
            // Let the run end rather than wait for ever.
            next = script.size();
            form.TrackBar1->setFocus();
            QTest::keyClick(form.TrackBar1, Qt::Key_Escape);
        }
    });
    driver.start();
    FrameRecorder recorder(form);
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    driver.stop();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    QCOMPARE(next, script.size());

    // The run has ended: nothing half-running changes the data or the plot after it.
    const std::size_t framesAtEnd = recorder.frames.size();
    const State dataAtEnd = Values;
    const auto plotAtEnd = PlotValues(form);
    QTest::qWait(100);
    QVERIFY(Values == dataAtEnd);
    QVERIFY(PlotValues(form) == plotAtEnd);
    for (std::size_t i = framesAtEnd; i < recorder.frames.size(); ++i)
        QVERIFY(recorder.frames[i].values == dataAtEnd);
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Period, Qt::Key_Comma, Qt::Key_Escape})
        QVERIFY(!ActionFor(form, key)->isEnabled());
    QVERIFY(form.BitBtn1->isEnabled());
    QVERIFY(form.ComboBox1->isEnabled());

    const std::size_t end = stoppedAt < 0 ? ref.states.size() - 1 : std::size_t(stoppedAt);
    // The plot shows the data as it stands, under the costs up to that step.
    QVERIFY(Values == ref.states[end]);
    QVERIFY(PlotValues(form) == ref.states[end]);
    QVERIFY(ShowsCosts(form, name, ref.counts[end]));
    if (stoppedAt < 0) {
        QVERIFY(Values == Diagonal());
        QVERIFY(!form.BitBtn2->isEnabled());
        return;
    }
    QVERIFY2(form.BitBtn2->isEnabled(), "Start is disabled over stopped data");
    QVERIFY(Values != Diagonal());
    if (then < 0)
        return;

    // Any algorithm goes on from the stopped data to the diagonal.
    const auto rest = StatesOfRun(then, ref.states[end]);
    form.ComboBox1->setCurrentIndex(then);
    recorder.frames.clear();
    recorder.onFrame = [&](std::size_t) { form.TrackBar1->setValue(10); };
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    QCOMPARE(recorder.frames.size(), rest.states.size() - 1);
    QVERIFY(PlotValues(form) == Diagonal());
    QVERIFY(ShowsCosts(form, Names(then), rest.counts.back()));
    QVERIFY(!form.BitBtn2->isEnabled());
}

void RunKeysTest::keysOutsideARunAreTheControls() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Period, Qt::Key_Comma, Qt::Key_Escape})
        QVERIFY(!ActionFor(form, key)->isEnabled());
    const QString resting = form.windowTitle();

    // Space presses the focused button, as before: "Random" makes data.
    QVERIFY(form.BitBtn1->hasFocus());
    std::ranges::fill(Values, 0);
    QTest::keyClick(form.BitBtn1, Qt::Key_Space);
    QVERIFY(PlotValues(form).has_value());
    QVERIFY(form.BitBtn2->isEnabled());

    // The other keys do nothing, whatever control has the focus.
    const State data = Values;
    FrameRecorder recorder(form);
    for (QWidget* focus : std::initializer_list<QWidget*>{form.BitBtn2, form.TrackBar1}) {
        focus->setFocus();
        for (Qt::Key key : {Qt::Key_Period, Qt::Key_Comma, Qt::Key_Escape})
            QTest::keyClick(focus, key);
    }
    QTest::qWait(50);
    QVERIFY(recorder.frames.empty());
    QVERIFY(Values == data);
    QCOMPARE(form.TrackBar1->value(), 30);
    QCOMPARE(form.ComboBox1->currentIndex(), SortItem("bubble"));
    QCOMPARE(form.windowTitle(), resting);
    QVERIFY(form.BitBtn1->isEnabled() && form.BitBtn2->isEnabled() && form.ComboBox1->isEnabled());
}

void RunKeysTest::menuKeyOpensThePlotMenu() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    // From every control, the selector too: the menu is the plot's, whatever has the focus.
    for (QWidget* control : std::initializer_list<QWidget*>{form.BitBtn1, form.BitBtn2,
                                                            form.TrackBar1, form.ComboBox1}) {
        control->setFocus();
        // The window system turns the Menu key into this event for the focused control.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                  control->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(control, &menuKey);
        QStringList items;
        QTRY_VERIFY2(qobject_cast<QMenu*>(QApplication::activePopupWidget()),
                     qPrintable(control->objectName()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* action : menu->actions())
            items << action->text() + '\t' + action->shortcut().toString() +
                         (action->isEnabled() ? "" : " (disabled)");
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(items.mid(0, 4),
                 QStringList({"Pause\tSpace (disabled)", "Step forward\t. (disabled)",
                              "Step back\t, (disabled)", "Stop\tEsc (disabled)"}));
        QVERIFY(items.contains("Save...\tCtrl+S"));
    }
}

void RunKeysTest::plotMenuPausesTheRun() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    const auto ref = StatesOfRun(SortItem("shaker"), Values);
    form.ComboBox1->setCurrentIndex(SortItem("shaker"));
    QStringList faults;
    auto check = [&](bool ok, const QString& what) {
        if (!ok && faults.size() < 10)
            faults << what;
    };
    auto paused = [&] { return form.windowTitle() == "Visualization: ShakerSort (paused)"; };
    auto menu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    auto openMenu = [&] {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(50, 50),
                                form.PaintBox1->mapToGlobal(QPoint(50, 50)));
        QApplication::sendEvent(form.PaintBox1, &click);
    };
    auto key = [&](Qt::Key k) {
        if (menu())
            QTest::keyClick(menu(), k);
        else
            check(false, "no menu for a key");
    };

    FrameRecorder recorder(form);
    std::size_t held = 0;
    int forward = 0;
    // The script, from the run's 10th frame on: each stage waits 150 ms, the run's own
    // frames go on or not meanwhile.
    std::vector<std::function<void()>> stages{
        // Opened: paused; closed with nothing chosen: resumed.
        [&] {
            check(paused() && menu(), "the open menu pauses the run visibly");
            held = recorder.frames.size();
            key(Qt::Key_Escape);
        },
        [&] {
            check(!menu() && !paused() && recorder.frames.size() > held + 2,
                  "closing the menu resumes the run");
            openMenu();
        },
        // Its keys act inside it: one step forward, one back, the menu still open.
        [&] {
            held = recorder.frames.size();
            check(paused(), "paused again");
            key(Qt::Key_Period);
        },
        [&] {
            check(recorder.frames.size() == held + 1 && paused() && menu(), "one step on");
            forward = StepOnScreen(form);
            key(Qt::Key_Comma);
        },
        [&] {
            const int k = StepOnScreen(form);
            check(k > 0 && k == forward - 1 &&
                      PlotValues(form) == ref.states[static_cast<std::size_t>(k)] && paused() &&
                      menu(),
                  "one step back, " + form.PictureName());
            // Closed after a step: the run stays paused.
            key(Qt::Key_Escape);
        },
        [&] {
            check(!menu() && paused(), "a step chosen in the menu keeps the run paused");
            openMenu();
        },
        // Space in the menu resumes, as outside it, and the menu stays open.
        [&] {
            held = recorder.frames.size();
            key(Qt::Key_Space);
        },
        [&] {
            check(!paused() && menu() && recorder.frames.size() > held + 2,
                  "Space in the menu resumes the run");
            key(Qt::Key_Escape);
        },
        [&] {
            check(!menu() && !paused(), "closed after Space: the run goes on");
            form.TrackBar1->setValue(10);
        },
    };
    std::size_t stage = 0;
    QTimer driver;
    driver.setInterval(150);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (stage < stages.size())
            stages[stage++]();
    });
    recorder.onFrame = [&](std::size_t index) {
        if (index == 0)
            form.TrackBar1->setValue(30);
        if (index == 10) {
            openMenu();
            driver.start();
        }
    };
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    driver.stop();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    QCOMPARE(stage, stages.size());
    QVERIFY(PlotValues(form) == Diagonal());
}

SORTVIS_QTEST_MAIN(RunKeysTest)
#include "run_keys_test.moc"
