// The words window over a run that RunControl plays, as the main window plays one: the steps listed
// up to the one on screen and that step's events, through pauses, steps back and forward, stops and
// new runs; its text for Copy; and the main window's item that opens it.

#include "Unit1.h"
#include "menu_items.h"
#include "qt_test_main.h"
#include "run_control.h"
#include "run_keys.h"
#include "run_log.h"
#include "run_words.h"
#include "sort_table.h"
#include "words_form.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <string>
#include <vector>

namespace {

using Array = std::vector<std::int32_t>;

// What the window should say at step `shown` of the logged run `log` of `sort` (none for a
// sort outside the table): the lines of the steps up to it, and that step's last events.
QStringList WantedSteps(const SortEntry* sort, std::int64_t shown, int size) {
    QStringList lines;
    for (std::int64_t step = 1; step <= shown; ++step)
        lines << QString::fromStdString(sort ? StepWords(*sort, step, size)
                                             : "step " + CountWords(step));
    return lines;
}

QStringList WantedEvents(const RunLog& log, std::int64_t shown) {
    QStringList lines;
    if (shown == 0)
        return lines;
    std::size_t first = log.StepEnd(shown - 1);
    const std::size_t end = log.StepEnd(shown);
    if (end - first > TWordsForm::MaxEvents) {
        lines << "… " +
                     QString::fromStdString(CountWords(
                         static_cast<std::int64_t>(end - first - TWordsForm::MaxEvents))) +
                     " earlier events of this step";
        first = end - TWordsForm::MaxEvents;
    }
    for (std::size_t k = first; k < end; ++k)
        lines << QString::fromStdString(EventWords(log.Event(k), shown));
    return lines;
}

QStringList Lines(const QPlainTextEdit& text) {
    const QString all = text.toPlainText();
    return all.isEmpty() ? QStringList() : all.split('\n');
}

// Empty when the window says what it should at step `shown`, else what differs.
QString Differs(const TWordsForm& words, const SortEntry* sort, const RunLog& log,
                std::int64_t shown, int size) {
    const QStringList steps = WantedSteps(sort, shown, size);
    if (Lines(*words.StepsText) != steps)
        return "steps \"" + words.StepsText->toPlainText() + "\", wanted \"" + steps.join('\n') +
               "\"";
    if (words.EventsStep() != shown)
        return "the events of step " + QString::number(words.EventsStep()) + ", wanted " +
               QString::number(shown);
    const QStringList events = WantedEvents(log, shown);
    if (Lines(*words.EventsText) != events)
        return "events \"" + words.EventsText->toPlainText().left(2000) + "\", wanted \"" +
               events.join('\n').left(2000) + "\"";
    return {};
}

// A key at a live step: P pause or resume, < back, > forward, S stop; and the step then shown.
struct Key {
    std::int64_t at;
    char key;
    std::int64_t shown;
};

struct Case {
    const char* name;
    // A sort of the table, or a fake one outside it whose steps write 700 values each.
    const char* sort;
    int size;
    std::vector<Key> keys;
    // The step the run ends on.
    std::int64_t last;
};

const Case Cases[] = {
    {"left alone, every step", "bubble", 8, {}, 7},
    {"pause, back twice, forward, resume, stop",
     "bubble",
     8,
     {{3, 'P', 3}, {3, '<', 2}, {3, '<', 1}, {3, '>', 2}, {3, 'P', 3}, {5, 'S', 5}},
     5},
    {"back to the start and a stop there",
     "selection",
     8,
     {{4, 'P', 4}, {4, '<', 3}, {4, '<', 2}, {4, '<', 1}, {4, '<', 0}, {4, 'S', 0}},
     0},
    {"a step asked for at the live step, told while paused",
     "shaker",
     8,
     {{2, 'P', 2}, {2, '>', 2}, {3, '<', 2}, {3, '>', 3}, {3, 'P', 3}},
     5},
    {"a sort without a rule, 300 values, stopped on an earlier step",
     "quick",
     300,
     {{40, 'P', 40}, {40, '<', 39}, {40, 'S', 39}},
     39},
    {"steps longer than the window tells", "fake", 700, {{2, 'P', 2}, {2, '<', 1}, {2, 'P', 2}}, 3},
};

Array Start(int size) {
    Array v(static_cast<std::size_t>(size));
    // A fixed scramble: 0 .. size - 1, each step of 7 apart.
    for (int k = 0; k < size; ++k)
        v[static_cast<std::size_t>(k)] = (k * 7 + 3) % size;
    return v;
}

} // namespace

class WordsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheRun_data();
    void followsTheRun();
    void newRunStartsAfresh();
    void copyTakesTheText();
    void mainWindowOpensIt();

private:
    // Runs the case's sort under `run`, which `words` follows, pressing its keys; checks the
    // window after each key and once the run is over. Returns the run's log, kept aside.
    RunLog RunCase(RunControl& run, TWordsForm& words, const Case& c);
};

// The case's run, logged apart from the window's.
RunLog Reference(const Case& c) {
    if (std::string(c.sort) != "fake")
        return LogRun(*SortNamed(c.sort), Start(c.size));
    RunLog log;
    Array a = Start(c.size);
    log.Start(a);
    SortMeter meter;
    meter.Watch(a);
    meter.Observe(&log);
    for (int step = 1; step <= 3; ++step) {
        for (std::size_t k = 0; k < a.size(); ++k)
            meter.Write(a[k], step);
        meter.Step();
    }
    return log;
}

RunLog WordsWindowTest::RunCase(RunControl& run, TWordsForm& words, const Case& c) {
    const bool fake = std::string(c.sort) == "fake";
    const SortEntry* sort = fake ? nullptr : SortAt(*SortNamed(c.sort));
    const RunLog reference = Reference(c);
    const RunGuard guard(run);
    QStringList faults;
    // The keys of a live step are pressed once it is reached.
    const auto reached = QObject::connect(&run, &RunControl::frameReached, &run, [&] {
        const std::int64_t at = run.Position().shown;
        for (const Key& key : c.keys) {
            if (key.at != at)
                continue;
            PressRunKey(run, key.key);
            const QString where = QString("%1 at step %2: ").arg(key.key).arg(key.at);
            // A stop ends the run at once, on the step the window then keeps.
            const std::int64_t shown = run.Running() ? run.Position().shown : key.shown;
            if (shown != key.shown || (key.key == 'S') == run.Running())
                faults << where + "the run shows step " + QString::number(shown);
            const QString fault = Differs(words, sort, reference, shown, c.size);
            if (!fault.isEmpty())
                faults << where + fault;
        }
        // A step taken while paused is told at once.
        if (run.Paused()) {
            const QString fault = Differs(words, sort, reference, run.Position().shown, c.size);
            if (!fault.isEmpty())
                faults << QString("paused at step %1: ").arg(at) + fault;
        }
    });
    run.SetPause([] { return 0; });
    run.Play(fake ? "Fake" : sort->item, reference);
    static_cast<void>(QTest::qWaitFor([&] { return !run.Running(); }, 60000));
    QObject::disconnect(reached);
    [&] {
        QVERIFY(!run.Running());
        QVERIFY(!guard.WaitedTooLong());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // The run is over and its log gone: the window keeps its last words.
        const QString fault = Differs(words, sort, reference, c.last, c.size);
        QVERIFY2(fault.isEmpty(), qPrintable("after the run: " + fault));
        QCOMPARE(words.windowTitle(), QString("The run in words: ") + (fake ? "Fake" : sort->item));
    }();
    return reference;
}

void WordsWindowTest::followsTheRun_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < static_cast<int>(std::size(Cases)); ++i)
        QTest::newRow(Cases[i].name) << i;
}

void WordsWindowTest::followsTheRun() {
    QFETCH(int, index);
    RunControl run;
    TWordsForm words;
    words.show();
    words.Follow(run);
    RunCase(run, words, Cases[index]);
}

void WordsWindowTest::newRunStartsAfresh() {
    RunControl run;
    TWordsForm words;
    words.show();
    words.Follow(run);
    // The second run shorter than the first: none of the first one's lines stay.
    RunCase(run, words, Cases[0]);
    if (QTest::currentTestFailed())
        return;
    RunCase(run, words, Case{"selection stopped", "selection", 8, {{2, 'S', 2}}, 2});
    if (QTest::currentTestFailed())
        return;
    // Hidden, it still keeps up: its words are the run's when it is shown again.
    words.hide();
    RunCase(run, words, Cases[1]);
}

void WordsWindowTest::copyTakesTheText() {
    RunControl run;
    TWordsForm words;
    words.show();
    QVERIFY(QTest::qWaitForWindowActive(&words));
    words.Follow(run);
    const RunLog log = RunCase(run, words, Case{"bubble", "bubble", 8, {{2, 'S', 2}}, 2});
    if (QTest::currentTestFailed())
        return;
    QStringList wanted{"The steps", "pass 1 of 7 ends: 7 is in place",
                       "pass 2 of 7 ends: 6 … 7 are in place", "", "The events of step 2"};
    wanted << WantedEvents(log, 2) << "";
    QCOMPARE(words.Text(), wanted.join('\n'));
    QCOMPARE(wanted[5], QString::fromStdString(EventWords(log.Event(log.StepEnd(1)), 2)));
    // Ctrl+C in either text box takes the whole text, not the box's selection.
    QAction* copy = MenuItem(words, "Copy");
    QVERIFY(copy);
    QCOMPARE(copy->shortcut(), QKeySequence("Ctrl+C"));
    for (QPlainTextEdit* box : {words.StepsText, words.EventsText}) {
        box->setFocus();
        box->selectAll();
        QApplication::clipboard()->clear();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), words.Text());
    }
    // A right click on either box opens the window's menu, Copy in it.
    for (QPlainTextEdit* box : {words.StepsText, words.EventsText}) {
        QStringList items;
        QTimer::singleShot(100, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (const QAction* action : menu->actions())
                    items << action->text();
                menu->close();
            }
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10),
                                box->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(box->viewport(), &click);
        QTRY_VERIFY2(items.contains("Copy"), qPrintable(items.join(", ")));
    }
    QApplication::clipboard()->clear();
    copy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), words.Text());
}

void WordsWindowTest::mainWindowOpensIt() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QAction* item = MenuItem(*form.PaintBox1, "The run in words");
    QVERIFY(item);
    QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_W));
    QVERIFY(!form.findChild<TWordsForm*>());
    QTest::keyClick(&form, Qt::Key_W);
    auto* const words = form.findChild<TWordsForm*>();
    QVERIFY(words);
    QVERIFY(words->isWindow());
    QVERIFY(words->isVisible());
    // A run of the main window, stopped from the words window with its own Esc.
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    form.ComboBox1->setCurrentIndex(*SortNamed("bubble"));
    const Array start(Values.begin(), Values.end());
    // Once the window has told a few steps, whatever the machine's load.
    QTimer keys;
    keys.setInterval(10);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (words->EventsStep() < 5)
            return;
        keys.stop();
        words->activateWindow();
        QTest::keyClick(words->StepsText, Qt::Key_Space);
        QTest::keyClick(words->StepsText, Qt::Key_Comma);
        QTest::keyClick(words->StepsText, Qt::Key_Escape);
    });
    keys.start();
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 120000);
    const std::int64_t shown = words->EventsStep();
    QVERIFY2(shown >= 4 && shown < 299, qPrintable(QString::number(shown)));
    const RunLog log = LogRun(*SortNamed("bubble"), start);
    const QString fault = Differs(*words, SortAt(*SortNamed("bubble")), log, shown, 300);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The words are of the step the main window shows.
    QVERIFY(form.PictureName().endsWith("-step-" + QString::number(shown) + ".png"));
}

SORTVIS_QTEST_MAIN(WordsWindowTest)
#include "words_window_test.moc"
