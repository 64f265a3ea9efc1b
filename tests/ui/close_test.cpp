#include "Unit1.h"
#include "application.h"
#include "check_lines.h"
#include "frame_recorder.h"
#include "private_settings.h"
#include "sort_items.h"
#include "values.h"
#include "window_values.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>

// The whole program's life in one process: start, "Random", "Start", a close request in the
// middle of the run, and the end of the event loop only once the run has finished.
int main(int argc, char** argv) {
    const PrivateSettings settings;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QApplication app(argc, argv);
    Application->Initialize(argc, argv);
    Application->CreateForm(Form1);

    std::vector<FrameRecorder::Frame> frames;
    CheckLines check;

    QTimer::singleShot(0, [&] {
        check(QTest::qWaitForWindowExposed(Form1), "the main window is shown");
        QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
        Form1->ComboBox1->setCurrentIndex(SortItem("shaker"));
        auto* recorder = new FrameRecorder(*Form1);
        recorder->setParent(Form1);
        recorder->onFrame = [&, recorder](std::size_t index) {
            Form1->TrackBar1->setValue(10);
            if (index == 5 || index == 6)
                Form1->close(); // the second request changes nothing
            frames.push_back(recorder->frames.back());
        };
        // Checked once the run has ended, before the program does.
        QObject::connect(Form1, &TForm1::runEnded, Form1, [&] {
            check(Form1->BitBtn1->isEnabled() && !Form1->BitBtn2->isEnabled() &&
                      Form1->ComboBox1->isEnabled(),
                  "the Start handler finishes before the program ends");
        });
        QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
    });
    Application->Run();

    check(Application->Terminated(), "the close request ended the event loop");
    check(frames.size() == 151, "the run went on to its last step");
    check(std::all_of(frames.begin(), frames.end(), [](const auto& f) { return f.windowVisible; }),
          "the window stayed on the screen during the run");
    const auto diagonal = Diagonal();
    check(!frames.empty() && frames.back().values == diagonal, "the last frame is the diagonal");
    return check.Finish(nullptr, 6);
}
