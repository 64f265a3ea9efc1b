// One's own sort in the window: its editor marks an error's line, and its run, computed whole,
// plays and steps back as a built-in sort's does.
#include "Unit1.h"
#include "menu_items.h"
#include "plot_values.h"
#include "qt_test_main.h"
#include "script_form.h"
#include "script_run.h"
#include "sort_table.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>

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

} // namespace

class OwnSortTest : public QObject {
    Q_OBJECT

private slots:
    void editorMarksAnErrorsLine();
    void runStepsBackAsABuiltInSortsDoes();
};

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

SORTVIS_QTEST_MAIN(OwnSortTest)
#include "own_sort_test.moc"
