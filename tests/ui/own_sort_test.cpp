// One's own sort in the window: its editor marks an error's line; its run, computed whole,
// plays and steps back as a built-in sort's does; the code window follows the script's lines;
// and a run that does not sort, or leaves values not the start data's, says so.
#include "Unit1.h"
#include "code_form.h"
#include "menu_items.h"
#include "options.h"
#include "plot_values.h"
#include "qt_test_main.h"
#include "script_form.h"
#include "script_options.h"
#include "script_run.h"
#include "sort_table.h"
#include "texts.h"
#include "words_form.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>

namespace {

QAction* ActionFor(TForm1& form, Qt::Key key) {
    return MenuItemFor(*form.PaintBox1, QKeySequence(key));
}

// The step on screen, as the picture's default name gives it; -1 outside a run.
int StepOnScreen(TForm1& form) {
    if (!ActionFor(form, Qt::Key_Escape)->isEnabled())
        return -1;
    static const QRegularExpression step("-step-(\\d+)\\.png$");
    const auto match = step.match(form.PictureName());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The window, shown, with `source` chosen as --script chooses it, on `size` values at the
// fastest pace; "Random" pressed.
struct ScriptWindow {
    QTemporaryDir dir;
    TForm1 form;

    ScriptWindow(const char* source, int size, Shape shape = Shape::Random) {
        const QString file = dir.filePath("own.js");
        std::ofstream(file.toStdString()) << source;
        Options options;
        options.size = size;
        options.shape = shape;
        options.speed = FastestPauseMs;
        options.script = ReadScriptFile(file).choice;
        form.show();
        form.ApplyOptions(options);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    }

    // Presses Start and waits for the run to be computed, played and over.
    bool RunToTheEnd() {
        bool ended = false;
        const auto connection = QObject::connect(&form, &TForm1::runEnded, [&] { ended = true; });
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
        const bool over = QTest::qWaitFor([&] { return ended; }, 60000);
        QObject::disconnect(connection);
        return over;
    }
};

} // namespace

class OwnSortTest : public QObject {
    Q_OBJECT

private slots:
    void editorStartsWithTheShippedExample();
    void editorMarksAnErrorsLine();
    void runStepsBackAsABuiltInSortsDoes();
    void codeWindowFollowsTheScriptsLines();
    void wordsTellTheConsoleLinesWhereTheyCame();
    void endSaysWhatTheRunLeft_data();
    void endSaysWhatTheRunLeft();
    void dataPutBackAfterAStopIsNamedAsTheStartData();
};

void OwnSortTest::editorStartsWithTheShippedExample() {
    QFile example(EXAMPLES_DIR "/gnome-sort.js");
    QVERIFY(example.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(example.readAll());
    QVERIFY(text.contains("function sort(a)"));
    TScriptForm editor;
    QCOMPARE(editor.Editor->toPlainText(), text);
}

void OwnSortTest::editorMarksAnErrorsLine() {
    TScriptForm editor;
    editor.Editor->setPlainText("function sort(a) {\n  a.less(0, 1);\n  a.swap(3, 300);\n}\n");
    editor.RunOn(ValueArray(300, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!editor.Computing() && editor.MarkedLine() != 0, 30000);
    QCOMPARE(editor.MarkedLine(), 3);
    const QList<QTextEdit::ExtraSelection> marks = editor.Editor->extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].cursor.blockNumber(), 2);
    QCOMPARE(editor.Editor->textCursor().blockNumber(), 2);
    QVERIFY2(editor.StatusLabel->text().contains(
                 "untitled.js:3:5: a.swap(3, 300): position 300 is out of range 0 \u2026 299"),
             qPrintable(editor.StatusLabel->text()));
    // A change to the script takes the mark away.
    editor.Editor->appendPlainText("// changed");
    QCOMPARE(editor.MarkedLine(), 0);
    QVERIFY(editor.Editor->extraSelections().isEmpty());
}

void OwnSortTest::runStepsBackAsABuiltInSortsDoes() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    const ValueArray start = Values;
    form.ComboBox1->setCurrentIndex(SortCount);
    form.TrackBar1->setValue(10);
    // The editor opens with gnome sort; its run, computed here too, is the reference.
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    auto* editor = form.findChild<TScriptForm*>();
    QVERIFY(editor);
    ScriptJob job{"untitled.js", editor->Editor->toPlainText().toStdString(), start, {}, {},
                  nullptr};
    const ScriptRun reference = RunScript(job);
    QVERIFY(!reference.fault);
    auto stateAt = [&](int step) {
        RunCursor cursor(reference.log);
        cursor.MoveToStep(step);
        return ValueArray(cursor.State().begin(), cursor.State().end());
    };
    // Pause at step 5 or later, go back two steps and forward one, then stop, by the run's
    // keys' menu items: the editor beside the window has the focus.
    int paused = -1, back = -1, forward = -1;
    QTimer driver;
    driver.setInterval(1);
    connect(&driver, &QTimer::timeout, [&] {
        const int step = StepOnScreen(form);
        if (step < 0)
            return;
        const bool isPaused = form.windowTitle().endsWith(" (paused)");
        if (paused < 0 && step >= 5) {
            ActionFor(form, Qt::Key_Space)->trigger();
            paused = 0;
        } else if (paused == 0 && isPaused) {
            paused = step;
            ActionFor(form, Qt::Key_Comma)->trigger();
            ActionFor(form, Qt::Key_Comma)->trigger();
        } else if (paused > 0 && back < 0 && step == paused - 2) {
            back = step;
            QVERIFY(PlotValues(form) == stateAt(step));
            ActionFor(form, Qt::Key_Period)->trigger();
        } else if (back >= 0 && forward < 0 && step == back + 1) {
            forward = step;
            QVERIFY(PlotValues(form) == stateAt(step));
            ActionFor(form, Qt::Key_Escape)->trigger();
        }
    });
    driver.start();
    QTRY_VERIFY_WITH_TIMEOUT(forward >= 0 && StepOnScreen(form) < 0, 60000);
    driver.stop();
    QCOMPARE(back, paused - 2);
    // Stopped, the data is the step on screen, as a built-in sort's stop leaves it.
    QVERIFY(Values == stateAt(forward));
    QVERIFY2(form.windowTitle().contains("untitled.js"), qPrintable(form.windowTitle()));
}

void OwnSortTest::codeWindowFollowsTheScriptsLines() {
    const char* source = "function sort(a) {\n"
                         "  for (let i = 1; i < a.length; i++)\n"
                         "    for (let j = i; j > 0 &&\n"
                         "         a.less(j, j - 1); j--)\n"
                         "      a.swap(j, j - 1);\n"
                         "}\n";
    ScriptWindow window(source, 12);
    ActionFor(window.form, Qt::Key_C)->trigger();
    auto* code = window.form.findChild<TCodeForm*>();
    QVERIFY(code);
    // By comparisons each frame ends with a comparison, made on line 4: paused at any frame,
    // the window marks that line.
    ActionFor(window.form, Qt::Key_G)->trigger();
    ActionFor(window.form, Qt::Key_G)->trigger();
    bool paused = false;
    QTimer driver;
    driver.setInterval(1);
    connect(&driver, &QTimer::timeout, [&] {
        if (!paused && window.form.Running() &&
            ActionFor(window.form, Qt::Key_Space)->isEnabled()) {
            ActionFor(window.form, Qt::Key_Space)->trigger();
            paused = true;
        }
    });
    driver.start();
    QTest::mouseClick(window.form.BitBtn2, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(paused && window.form.windowTitle().endsWith(" (paused)"), 60000);
    driver.stop();
    QVERIFY(code->windowTitle().contains("own.js"));
    QCOMPARE(code->CodeList->count(), 6);
    QCOMPARE(code->CodeList->item(3)->text(), QString(" 4           a.less(j, j - 1); j--)"));
    QTRY_COMPARE(code->MarkedLine(), 4);
    QCOMPARE(code->VariablesText->text(), QString("Its variables are the script's own"));
    ActionFor(window.form, Qt::Key_Escape)->trigger();
    QTRY_VERIFY(!window.form.Running());
}

void OwnSortTest::wordsTellTheConsoleLinesWhereTheyCame() {
    ScriptWindow window("function sort(a) {\n  console.log('begin');\n  a.swap(0, 1);\n"
                        "  console.log('middle');\n  a.swap(1, 2);\n  console.log('end');\n}\n",
                        ValueCount, Shape::Sorted);
    ActionFor(window.form, Qt::Key_W)->trigger();
    QVERIFY(window.RunToTheEnd());
    auto* told = window.form.findChild<TWordsForm*>();
    QVERIFY(told);
    // The last step's events: the line written before its swap, the swap and its end, then
    // the line written after the last event.
    const QString text = told->Text();
    const QString events = text.mid(text.indexOf("The events of step"));
    QVERIFY2(!events.contains("console: begin"), qPrintable(events));
    const qsizetype middle = events.indexOf("console: middle");
    const qsizetype end = events.indexOf("console: end");
    QVERIFY2(middle > 0 && end > middle, qPrintable(events));
    QVERIFY2(events.mid(middle, end - middle).contains("swap"), qPrintable(events));
}

void OwnSortTest::endSaysWhatTheRunLeft_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("startShownAgain");
    QTest::newRow("sorts") << "function sort(a) {\n  for (let i = 1; i < a.length; i++)\n"
                              "    for (let j = i; j > 0 && a.less(j, j - 1); j--)\n"
                              "      a.swap(j, j - 1);\n}\n"
                           << "" << false;
    QTest::newRow("does not sort") << "function sort(a) {\n  a.swap(0, 1);\n  a.swap(1, 2);\n}\n"
                                   << "not sorted: 3 values out of place" << false;
    QTest::newRow("copies a value over another")
        << "function sort(a) {\n  a.set(0, a.get(1));\n}\n"
        << "the values were no longer the start data's, so the start data is shown again" << true;
}

void OwnSortTest::endSaysWhatTheRunLeft() {
    QFETCH(QString, source);
    QFETCH(QString, words);
    QFETCH(bool, startShownAgain);
    // Sorted data, which a script that moves anything leaves out of order.
    const QByteArray text = source.toUtf8();
    ScriptWindow window(text.constData(), ValueCount, Shape::Sorted);
    const ValueArray start = Values;
    ActionFor(window.form, Qt::Key_W)->trigger();
    QVERIFY(window.RunToTheEnd());
    const QString title = window.form.windowTitle();
    QCOMPARE(title.endsWith(" \u2014 " + words), !words.isEmpty());
    QVERIFY2(words.isEmpty() == !title.contains("\u2014"), qPrintable(title));
    auto* told = window.form.findChild<TWordsForm*>();
    QVERIFY(told);
    QCOMPARE(told->Text().contains("The end: " + words), !words.isEmpty());
    if (startShownAgain) {
        QVERIFY(Values == start);
        QVERIFY(PlotValues(window.form) == start);
    } else {
        QVERIFY(Values != start || words.isEmpty());
    }
    // The window goes on: its buttons are its own again.
    QVERIFY(window.form.BitBtn1->isEnabled());
    QVERIFY(window.form.ComboBox1->isEnabled());
}

void OwnSortTest::dataPutBackAfterAStopIsNamedAsTheStartData() {
    // Its first step copies one value over another; every later step swaps two.
    ScriptWindow window("function sort(a) {\n  a.set(0, a.get(1));\n"
                        "  for (let k = 0; k < 200; k++)\n    a.swap(2, 3);\n}\n",
                        ValueCount, Shape::Sorted);
    const ValueArray start = Values;
    const QString origin = window.form.PaintBox1->toolTip();
    QVERIFY(!origin.isEmpty());
    bool stopped = false;
    QTimer driver;
    driver.setInterval(1);
    connect(&driver, &QTimer::timeout, [&] {
        if (!stopped && StepOnScreen(window.form) >= 3) {
            ActionFor(window.form, Qt::Key_Escape)->trigger();
            stopped = true;
        }
    });
    driver.start();
    QTest::mouseClick(window.form.BitBtn2, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(stopped && !window.form.Running(), 60000);
    driver.stop();
    QVERIFY(Values == start);
    QVERIFY(PlotValues(window.form) == start);
    // The tooltip names where the start data came from, not what the stopped run left.
    const QString tooltip = window.form.PaintBox1->toolTip();
    QVERIFY2(tooltip.endsWith(origin), qPrintable(tooltip));
    const QString left = OriginText(DataOrigin(Shape::Random, std::nullopt, "own.js"));
    QVERIFY2(!tooltip.contains(left), qPrintable(tooltip));
    QVERIFY2(window.form.windowTitle().contains("the start data is shown again"),
             qPrintable(window.form.windowTitle()));
}

SORTVIS_QTEST_MAIN(OwnSortTest)
#include "own_sort_test.moc"
