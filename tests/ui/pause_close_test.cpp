#include "Unit1.h"
#include "application.h"
#include "check_lines.h"
#include "frame_recorder.h"
#include "plot_values.h"
#include "private_settings.h"
#include "sort_items.h"
#include "values.h"
#include "window_values.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <numeric>

// The whole program's life in one process: a run paused and stepped back, then a close request.
// The request resumes the run from its latest step at the slider's pace to its end; then the
// event loop ends.
int main(int argc, char** argv) {
    const PrivateSettings settings;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QApplication app(argc, argv);
    Application->Initialize(argc, argv);
    Application->CreateForm(Form1);

    CheckLines check;
    constexpr int PausedAt = 10;
    constexpr int Pace = 20;
    ValueArray livePlot = ValueArray(ValueCount, 0);
    std::size_t framesWhilePaused = 0;
    std::vector<int> stepsAfterClose;
    ValueArray lastFrame = ValueArray(ValueCount, 0);
    QElapsedTimer sinceClose;
    qint64 lastFrameAfterClose = 0;
    bool closeSent = false;
    FrameRecorder* recorder = nullptr;

    QTimer::singleShot(0, [&] {
        check(QTest::qWaitForWindowActive(Form1), "the main window is shown");
        QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
        Form1->ComboBox1->setCurrentIndex(SortItem("selection"));
        recorder = new FrameRecorder(*Form1);
        recorder->setParent(Form1);
        recorder->onFrame = [&](std::size_t index) {
            if (index == 0)
                Form1->TrackBar1->setValue(Pace);
            lastFrame = recorder->frames.back().values;
            static const QRegularExpression step("-step-(\\d+)\\.png$");
            const auto match = step.match(Form1->PictureName());
            if (closeSent && match.hasMatch()) {
                stepsAfterClose.push_back(match.captured(1).toInt());
                lastFrameAfterClose = sinceClose.elapsed();
            }
            if (index + 1 == PausedAt) {
                livePlot = Values;
                QTest::keyClick(Form1, Qt::Key_Space);
                // Once paused: nothing is drawn for a while, then two steps back and the close.
                QTimer::singleShot(300, [&] {
                    framesWhilePaused = recorder->frames.size();
                    QTest::keyClick(Form1, Qt::Key_Comma);
                    QTest::keyClick(Form1, Qt::Key_Comma);
                    check(Form1->windowTitle() == "Visualization: SelectionSort (paused)" &&
                              Form1->PaintBox1->toolTip().startsWith(
                                  "SelectionSort, step 8 of 10 (paused)\n") &&
                              PlotValues(*Form1) != livePlot,
                          "two steps back are on screen");
                    closeSent = true;
                    sinceClose.start();
                    Form1->close();
                    // While the run finishes, the title and the tooltip say why the window
                    // stays; a second close request changes nothing.
                    QTimer::singleShot(100, [&] {
                        const QString title = Form1->windowTitle();
                        const QString hint = Form1->PaintBox1->toolTip();
                        check(title == "Visualization: SelectionSort (closing)" &&
                                  hint.contains("\nThe window closes when the run ends\n"),
                              "the title and the tooltip say the window closes at the end");
                        // The run's end is checked below, after the program's end.
                        Form1->close();
                        check(Form1->windowTitle() == title && Form1->isVisible(),
                              "a second close request changes nothing");
                    });
                });
            }
        };
        // Checked once the run has ended, before the program does.
        QObject::connect(Form1, &TForm1::runEnded, Form1, [&] {
            check(Form1->BitBtn1->isEnabled() && !Form1->BitBtn2->isEnabled() &&
                      Form1->ComboBox1->isEnabled(),
                  "the Start handler finishes before the program ends");
            check(Form1->PaintBox1->toolTip().startsWith("SelectionSort\n300 steps\n"),
                  "the costs of the last step show");
        });
        QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
    });
    Application->Run();

    check(closeSent, "the run was paused and closed");
    check(Application->Terminated(), "the close request ended the event loop");
    // Ten steps drawn, and nothing more in the 300 ms paused.
    check(framesWhilePaused == PausedAt, "the plot held its frame while paused");
    // Selection sort: 300 steps, 290 after the pause, each followed by the slider's pause.
    std::vector<int> rest(300 - PausedAt);
    std::iota(rest.begin(), rest.end(), PausedAt + 1);
    check(stepsAfterClose == rest,
          "the close request resumed the run from its latest step to its last step");
    check(lastFrameAfterClose >= (300 - PausedAt - 1) * Pace, "at the slider's pace");
    const auto diagonal = Diagonal();
    check(lastFrame == diagonal, "the last frame is the diagonal");
    return check.Finish();
}
