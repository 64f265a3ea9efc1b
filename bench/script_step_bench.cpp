// One's own sort in the window: the UI thread's processor time per step of a script's run,
// against the same sort built in, on Qt's offscreen platform. The script makes the events the
// built-in insertion sort makes, so that the two runs differ only in where they come from.
// Figures, not pass/fail; see docs/performance.md.

#include "Unit1.h"
#include "application.h"
#include "options.h"
#include "paint_counter.h"
#include "percentile.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <vector>

namespace {

constexpr int Rounds = 5;
constexpr int Frames = 250;

const char* const InsertionBySwaps = R"JS(function sort(a) {
    for (let i = 1; i < a.length; i++) {
        for (let j = i; j > 0 && a.less(j, j - 1); j--)
            a.swap(j, j - 1);
        a.step();
    }
}
)JS";

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The UI thread's processor time per step of the run `sort` names (an --algorithm or a
// --script), stopped after Frames steps at a pause of 10 ms; the pauses cost none.
double StepCpuMs(const QStringList& sort) {
    TForm1 form;
    form.ApplyOptions(
        *ParseCommandLine(QStringList{"sortvis", "--seed", "7", "--speed", "10"} + sort).options);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return -1;
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QTest::qWait(50);
    PaintCounter counter;
    form.PaintBox1->installEventFilter(&counter);
    // Looked at seldom, so that the looking costs next to nothing.
    QEventLoop playing;
    QTimer looker;
    looker.setInterval(50);
    QObject::connect(&looker, &QTimer::timeout, [&] {
        if (counter.paints >= Frames)
            playing.quit();
    });
    const double before = ThreadCpuMs();
    // A script's run is computed first, in the editor's thread, and then played.
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    looker.start();
    playing.exec();
    const double spent = ThreadCpuMs() - before;
    const int paints = counter.paints;
    QTest::keyClick(&form, Qt::Key_Escape);
    return spent / paints;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application->Initialize(argc, argv);
    QTemporaryDir dir;
    const QString script = dir.filePath("insertion.js");
    std::ofstream(script.toStdString()) << InsertionBySwaps;

    // In turn, so that a change in the machine's load falls on each alike.
    std::vector<double> builtIn, own;
    for (int round = 0; round < Rounds; ++round) {
        builtIn.push_back(StepCpuMs({"--algorithm", "insertion"}));
        own.push_back(StepCpuMs({"--script", script}));
    }
    const double b = Percentile(builtIn, 0.5), o = Percentile(own, 0.5);
    std::printf("A step's processor time on the %s platform (insertion sort, 10 ms pause, %d "
                "steps), median of %d rounds taken in turn:\n",
                qPrintable(QGuiApplication::platformName()), Frames, Rounds);
    std::printf("  built in %6.3f ms, the same sort as a script %6.3f ms: %.2f times\n", b, o,
                o / b);
    return 0;
}
