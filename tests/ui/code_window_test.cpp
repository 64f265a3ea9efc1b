// The code window over a run of RunControl, as the main window runs one: the line of the event
// on screen marked and the variables there, through pauses, steps back and forward by steps and
// by comparisons, and stops; and the main window's item that opens it.

#include "Unit1.h"
#include "code_form.h"
#include "menu_items.h"
#include "qt_test_main.h"
#include "run_control.h"
#include "run_keys.h"
#include "run_log.h"
#include "sort_table.h"

#include <QStringList>
#include <string>
#include <vector>

namespace {

using Array = std::vector<std::int32_t>;

Array Start(int size) {
    Array v(static_cast<std::size_t>(size));
    // A fixed scramble: 0 .. size - 1, each step of 7 apart.
    for (int k = 0; k < size; ++k)
        v[static_cast<std::size_t>(k)] = (k * 7 + 3) % size;
    return v;
}

// A key at a live frame: P pause or resume, < back, > forward, S stop; and the frame then shown.
struct Key {
    std::int64_t at;
    char key;
    std::int64_t shown;
};

struct Case {
    const char* name;
    const char* sort;
    StepBy by;
    std::vector<Key> keys;
};

const Case Cases[] = {
    {"insertion by steps: pause, back twice, forward, stop",
     "insertion",
     StepBy::Steps,
     {{4, 'P', 4}, {4, '<', 3}, {4, '<', 2}, {4, '>', 3}, {4, 'S', 3}}},
    {"quick by comparisons: pause, back twice, forward, stop",
     "quick",
     StepBy::Comparisons,
     {{9, 'P', 9}, {9, '<', 8}, {9, '<', 7}, {9, '>', 8}, {9, '>', 9}, {9, 'S', 9}}},
    {"the library's sort by comparisons: no line",
     "std-sort",
     StepBy::Comparisons,
     {{5, 'P', 5}, {5, '<', 4}, {5, 'P', 5}}},
};

// The event of the reference log that frame `shown` of mode `by` ends with: the step's end,
// or the shown-th comparison.
std::size_t FrameEvent(const RunLog& log, StepBy by, std::int64_t shown) {
    if (by == StepBy::Steps)
        return log.StepEnd(shown) - 1;
    std::int64_t seen = 0;
    for (std::size_t k = 0; k < log.EventCount(); ++k) {
        if (log.Event(k).kind == RunEvent::Kind::Comparison && ++seen == shown)
            return k;
    }
    return log.EventCount();
}

// Empty when the window marks the line of that event and lists the variables there.
QString Differs(const TCodeForm& code, const SortEntry& sort, const RunLog& log, StepBy by,
                std::int64_t shown) {
    const std::size_t event = FrameEvent(log, by, shown);
    const SortPlace place = log.PlaceAt(event);
    if (code.MarkedLine() != place.line)
        return QString("line %1 marked, wanted %2").arg(code.MarkedLine()).arg(place.line);
    if (place.line == 0)
        return code.VariablesText->text() == "Its events are tied to no line"
                   ? QString()
                   : "variables \"" + code.VariablesText->text() + "\" of a library sort";
    const std::string line = sort.code->lines[static_cast<std::size_t>(place.line - 1)];
    const bool fits = by == StepBy::Steps ? line.ends_with("step") : line.find(" < ") != line.npos;
    if (!fits)
        return "line \"" + QString::fromStdString(line) + "\" for the frame";
    for (std::size_t k = 0; k < sort.code->variables.size(); ++k) {
        if (place.vars[k] == SortPlace::Unset)
            continue;
        const QString named = QString("%1 = %2").arg(sort.code->variables[k]).arg(place.vars[k]);
        if (!code.VariablesText->text().split(", ").contains(named))
            return "variables \"" + code.VariablesText->text() + "\" without " + named;
    }
    if (!code.Spoken().startsWith(QString("Line %1: ").arg(place.line)) ||
        !code.Spoken().endsWith(code.VariablesText->text()))
        return "spoken \"" + code.Spoken() + "\"";
    return {};
}

} // namespace

class CodeWindowTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheRun_data();
    void followsTheRun();
    void mainWindowOpensIt();
};

void CodeWindowTest::followsTheRun_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < static_cast<int>(std::size(Cases)); ++i)
        QTest::newRow(Cases[i].name) << i;
}

void CodeWindowTest::followsTheRun() {
    QFETCH(int, index);
    const Case& c = Cases[index];
    const SortEntry& sort = *SortAt(*SortNamed(c.sort));
    const RunLog reference = LogRun(*SortNamed(c.sort), Start(12));
    RunControl run;
    TCodeForm code;
    code.show();
    code.Follow(run);
    run.SetStepBy(c.by);
    run.SetPause([] { return 1; });
    QStringList faults;
    std::int64_t live = 0;
    QObject::connect(&run, &RunControl::frameReached, &code, [&] {
        ++live;
        for (const Key& key : c.keys) {
            if (key.at != live)
                continue;
            PressRunKey(run, key.key);
            const QString where = QString("%1 at frame %2: ").arg(key.key).arg(key.at);
            // A stop ends the run at once: only the window still shows where it stood.
            if (key.key != 'S' && run.Position().shown != key.shown)
                faults << where + "the run shows " + QString::number(run.Position().shown);
            else if (const QString fault = Differs(code, sort, reference, c.by, key.shown);
                     !fault.isEmpty())
                faults << where + fault;
        }
    });
    run.Play(sort.item, LogRun(*SortNamed(c.sort), Start(12)));
    QTRY_VERIFY_WITH_TIMEOUT(!run.Running(), 60000);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QCOMPARE(code.windowTitle(), QString("The code: ") + sort.item);
    QCOMPARE(code.CodeList->count(), static_cast<int>(sort.code->lines.size()));
}

void CodeWindowTest::mainWindowOpensIt() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QAction* item = MenuItem(*form.PaintBox1, "The code");
    QVERIFY(item);
    QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_C));
    item->trigger();
    auto* code = form.findChild<TCodeForm*>();
    QVERIFY(code);
    QVERIFY(code->isVisible());
    // Once made, the same window is shown again.
    code->close();
    item->trigger();
    QCOMPARE(form.findChildren<TCodeForm*>().size(), 1);
    QVERIFY(code->isVisible());
    // The run's keys are in its menu.
    QVERIFY(code->actions().size() >= 4);
}

SORTVIS_QTEST_MAIN(CodeWindowTest)
#include "code_window_test.moc"
