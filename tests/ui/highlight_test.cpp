#include "Unit1.h"
#include "colors.h"
#include "frame_recorder.h"
#include "menu_items.h"
#include "options.h"
#include "plot_picture.h"
#include "plot_values.h"
#include "qt_test_main.h"
#include "run_states.h"
#include "sort_table.h"
#include "sorts.h"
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

// A linear channel back in sRGB's 0 .. 255.
int Encoded(double c) {
    return qRound(255 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055));
}

// Relative luminance of linear RGB, and the contrast ratio of two luminances, as WCAG 2 has them.
double Luminance(const std::array<double, 3>& rgb) {
    return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
}
double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A colour as a viewer sees it: linear RGB through a dichromat's matrix (Machado, Oliveira and
// Fernandes 2009, severity 1), clamped to the screen's gamut.
using Matrix = std::array<std::array<double, 3>, 3>;
std::array<double, 3> Seen(QColor colour, const Matrix& vision) {
    auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const std::array<double, 3> rgb{linear(colour.redF()), linear(colour.greenF()),
                                    linear(colour.blueF())};
    std::array<double, 3> seen{};
    for (std::size_t row = 0; row < 3; ++row)
        seen[row] = std::clamp(
            vision[row][0] * rgb[0] + vision[row][1] * rgb[1] + vision[row][2] * rgb[2], 0.0, 1.0);
    return seen;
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
    QTest::newRow("BubbleSort") << 0 << 12 << 3;
    QTest::newRow("ShakerSort, back to the start") << 1 << 2 << 2;
    QTest::newRow("SelectionSort") << 2 << 40 << 2;
    QTest::newRow("QuickSort, inside the recursion") << 3 << 160 << 2;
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
    const std::pair<const char*, Matrix> visions[] = {
        {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {"protanopia",
         {{{0.152286, 1.052583, -0.204868},
           {0.114503, 0.786281, 0.099216},
           {-0.003882, -0.048116, 1.051998}}}},
        {"deuteranopia",
         {{{0.367322, 0.860646, -0.227968},
           {0.280085, 0.672501, 0.047413},
           {-0.011820, 0.042940, 0.968881}}}},
        {"tritanopia",
         {{{1.255528, -0.076749, -0.178779},
           {-0.078411, 0.930809, 0.147602},
           {0.004733, 0.691367, 0.303900}}}},
    };
    const QColor mark = ToQColor(clStepHighlight);
    const QColor face = ToQColor(clBtnFace);
    qInfo("mark %s, button face %s", qPrintable(mark.name()), qPrintable(face.name()));
    for (const auto& [name, vision] : visions) {
        const std::array<double, 3> seen = Seen(mark, vision);
        const double markY = Luminance(seen);
        const double black = Contrast(markY, Luminance(Seen(Qt::black, vision)));
        const double grey = Contrast(markY, Luminance(Seen(face, vision)));
        qInfo("%-12s seen as #%02x%02x%02x: %.2f:1 against black, %.2f:1 against the face", name,
              Encoded(seen[0]), Encoded(seen[1]), Encoded(seen[2]), black, grey);
        QVERIFY2(black >= 3 && grey >= 3, name);
    }
}

SORTVIS_QTEST_MAIN(HighlightTest)
#include "highlight_test.moc"
