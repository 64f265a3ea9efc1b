#include "Unit1.h"
#include "colors.h"
#include "colour_vision.h"
#include "first_sorts.h"
#include "frame_recorder.h"
#include "menu_items.h"
#include "options.h"
#include "plot_picture.h"
#include "plot_values.h"
#include "qt_test_main.h"
#include "run_states.h"
#include "sort_items.h"
#include "sort_table.h"
#include "values.h"

#include <QAction>
#include <QTimer>
#include <cmath>

namespace {

using State = ValueArray;

// The selector's item names, from the table.
const char* Names(int algorithm) {
    return SortAt(algorithm)->item;
}

QAction* ActionFor(TForm1& form, const QKeySequence& key) {
    return MenuItemFor(*form.PaintBox1, key);
}

// Empty when the plot shows `values`, marked where `before` holds another value; otherwise
// the first difference.
QString Mismatch(TForm1& form, const State& values, const State* before) {
    return PlotMismatch(GrabPlot(form), values,
                        before ? std::span<const std::int32_t>(*before)
                               : std::span<const std::int32_t>());
}

} // namespace

class HighlightTest : public QObject {
    Q_OBJECT

private slots:
    void marksTheStepOnScreen_data();
    void marksTheStepOnScreen();
    void colourStandsApartForEveryVision();
};

void HighlightTest::marksTheStepOnScreen_data() {
    QTest::addColumn<int>("algorithm");
    // The run pauses at this step and goes back over `back` steps, then forward again.
    QTest::addColumn<int>("pauseAt");
    QTest::addColumn<int>("back");
    QTest::newRow("BubbleSort") << SortItem("bubble") << 12 << 3;
    QTest::newRow("ShakerSort, back to the start") << SortItem("shaker") << 2 << 2;
    QTest::newRow("SelectionSort") << SortItem("selection") << 40 << 2;
    QTest::newRow("QuickSort, inside the recursion") << SortItem("quick") << 160 << 2;
}

// At each checkpoint of a run, paused, stepped back and forward, the plot marks exactly the
// dots that differ from the step before; H turns the marks off and on at once, in a run or not.
void HighlightTest::marksTheStepOnScreen() {
    QFETCH(int, algorithm);
    QFETCH(int, pauseAt);
    QFETCH(int, back);
    TForm1 form;
    form.ApplyOptions(*ParseCommandLine({"sortvis", "--highlight", "--seed", "5", "--speed", "10",
                                         "--algorithm", Names(algorithm)})
                           .options);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QAction* highlight = ActionFor(form, Qt::Key_H);
    QVERIFY(highlight && highlight->isChecked());
    // New data marks nothing.
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QCOMPARE(Mismatch(form, Values, nullptr), QString());
    const std::vector<State> states = StatesOfRun(algorithm, Values).states;
    form.TrackBar1->setFocus();

    // Each key is pressed once the step before it is on screen and the run waits.
    struct Press {
        Qt::Key key;
        int expect; // the step on screen after it
        bool marks;
    };
    std::vector<Press> script;
    int step = pauseAt;
    for (int i = 0; i < back; ++i)
        script.push_back({Qt::Key_Comma, --step, true});
    script.push_back({Qt::Key_H, step, false});
    script.push_back({Qt::Key_H, step, true});
    // Forward through the steps gone back over, and one new step.
    for (int i = 0; i <= back; ++i)
        script.push_back({Qt::Key_Period, ++step, true});

    FrameRecorder recorder(form);
    QStringList faults;
    std::size_t next = 0;
    std::size_t framesBefore = 0;
    bool pausing = false;
    int markedDots = 0;
    auto check = [&](int k, bool marks, const QString& where) {
        const auto i = static_cast<std::size_t>(k);
        const QString fault = Mismatch(form, states[i], marks && k > 0 ? &states[i - 1] : nullptr);
        if (!fault.isEmpty())
            faults << where + ", step " + QString::number(k) + ": " + fault;
        if (marks && k > 0)
            for (std::size_t x = 0; x < states[i].size(); ++x)
                markedDots += states[i][x] != states[i - 1][x];
    };
    auto shownStep = [&] { return form.PictureName().section("-step-", 1).chopped(4).toInt(); };
    auto paused = [&] { return form.windowTitle().endsWith(" (paused)"); };
    QTimer driver;
    driver.setInterval(1);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!ActionFor(form, Qt::Key_Escape)->isEnabled())
            return;
        if (!pausing) {
            if (shownStep() < pauseAt)
                return;
            QTest::keyClick(form.TrackBar1, Qt::Key_Space);
            pausing = true;
            return;
        }
        if (!paused() || next > script.size())
            return;
        if (next == 0) {
            // The pause may have landed on a later step than asked.
            if (shownStep() != pauseAt) {
                faults << "paused at step " + QString::number(shownStep());
                QTest::keyClick(form.TrackBar1, Qt::Key_Escape);
                next = script.size() + 1;
                return;
            }
            check(pauseAt, true, "paused");
            // Copy and Save take the marks with the plot.
            if (PlotPicture(*form.PaintBox1) != GrabPlot(form))
                faults << "the plot's picture is not the plot on screen";
        } else {
            const Press& press = script[next - 1];
            const QString where = QString("key %1").arg(next);
            if (shownStep() != press.expect)
                return;
            // Each key repaints the plot at once, a toggle too.
            if (recorder.frames.size() == framesBefore)
                return;
            check(press.expect, press.marks, where);
        }
        if (next == script.size()) {
            QTest::keyClick(form.TrackBar1, Qt::Key_Space);
            next = script.size() + 1;
            return;
        }
        framesBefore = recorder.frames.size();
        QTest::keyClick(form.TrackBar1, script[next].key);
        ++next;
    });
    driver.start();
    QTimer::singleShot(60000, [&] {
        if (ActionFor(form, Qt::Key_Escape)->isEnabled()) {
            faults << QString("stuck at key %1, title %2").arg(next).arg(form.windowTitle());
            QTest::keyClick(form.TrackBar1, Qt::Key_Escape);
        }
    });
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    driver.stop();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QCOMPARE(next, script.size() + 1);
    QVERIFY2(markedDots > 0, "no checkpoint had a dot to mark");

    // After the run the last step keeps its marks, and H takes them off and on again.
    const State& last = states.back();
    const State& beforeLast = states[states.size() - 2];
    QCOMPARE(Mismatch(form, last, &beforeLast), QString());
    form.BitBtn1->setFocus();
    QTest::keyClick(form.BitBtn1, Qt::Key_H);
    QVERIFY(!highlight->isChecked());
    QCOMPARE(Mismatch(form, last, nullptr), QString());
    QTest::keyClick(form.BitBtn1, Qt::Key_H);
    QCOMPARE(Mismatch(form, last, &beforeLast), QString());
    // New data again marks nothing.
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QCOMPARE(Mismatch(form, Values, nullptr), QString());
}

// The mark colour against black and against the window's grey, as people with normal vision
// and with each dichromacy see them: at least WCAG's 3:1 for graphics.
void HighlightTest::colourStandsApartForEveryVision() {
    using namespace colour_vision;
    const QColor mark = ToQColor(clStepHighlight);
    const QColor face = ToQColor(clBtnFace);
    qInfo("mark %s, button face %s", qPrintable(mark.name()), qPrintable(face.name()));
    for (const auto& [name, vision] : Visions) {
        const Linear seen = Seen(mark, vision);
        const double black = Contrast(seen, Seen(Qt::black, vision));
        const double grey = Contrast(seen, Seen(face, vision));
        qInfo("%-12s seen as %s: %.2f:1 against black, %.2f:1 against the face", name,
              qPrintable(Encoded(seen).name()), black, grey);
        QVERIFY2(black >= 3 && grey >= 3, name);
    }
}

SORTVIS_QTEST_MAIN(HighlightTest)
#include "highlight_test.moc"
