// The code beside the run: the bytes the listing's places take beside each sort's run log and
// the bytes of its trace, on the program's 300 values of seed 7; then the window's processor
// time per frame with the code window open beside it, against closed, on Qt's offscreen
// platform.

#include "Unit1.h"
#include "application.h"
#include "options.h"
#include "paint_counter.h"
#include "percentile.h"
#include "run_log.h"
#include "run_trace.h"
#include "sort_table.h"
#include "values.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <vector>

namespace {

constexpr int Rounds = 3;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The UI thread's processor time per frame of a bubble sort's run in `mode`, stopped after
// `frames` frames, with the window of the menu item `opened` open beside it, or none; the pauses
// cost none.
double FrameCpuMs(const char* mode, int frames, const QString& opened = {}) {
    TForm1 form;
    form.ApplyOptions(
        *ParseCommandLine({"sortvis", "--seed", "7", "--speed", "10", "--step-by", mode}).options);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return -1;
    for (QAction* action : form.PaintBox1->actions()) {
        if (!opened.isEmpty() && action->text() == opened)
            action->trigger();
    }
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QTest::qWait(50);
    PaintCounter counter;
    form.PaintBox1->installEventFilter(&counter);
    // The run plays from a timer once "Start" returns: the frames are counted as they come,
    // looked at seldom so that the looking costs next to nothing.
    QEventLoop playing;
    QTimer looker;
    looker.setInterval(50);
    QObject::connect(&looker, &QTimer::timeout, [&] {
        if (counter.paints >= frames)
            playing.quit();
    });
    const double before = ThreadCpuMs();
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

    // With --frames, only the frames' figures.
    const bool framesOnly = argc > 1 && std::string_view(argv[1]) == "--frames";
    const ValueArray start = MakeValues(Shape::Random, 7);
    for (int item = 0; item < SortCount && !framesOnly; ++item) {
        if (item == 0)
            std::printf("%-16s %9s %12s %10s %12s %10s %10s\n", "algorithm", "events", "places B",
                        "per event", "trace B", "per event", "trace ms");
        const SortEntry& sort = *SortAt(item);
        const RunLog log = LogRun(item, start);
        std::vector<double> ms;
        std::size_t bytes = 0;
        for (int k = 0; k < 5; ++k) {
            const auto began = std::chrono::steady_clock::now();
            RunTrace trace(log, sort);
            bytes = trace.Text().size();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                    .count());
        }
        const auto events = static_cast<double>(log.EventCount());
        std::printf("%-16s %9zu %12zu %10.2f %12zu %10.1f %10.1f\n", sort.item, log.EventCount(),
                    log.PlaceBytes(), static_cast<double>(log.PlaceBytes()) / events, bytes,
                    static_cast<double>(bytes) / events, Percentile(ms, 0.5));
    }

    std::printf("A frame's processor time on the %s platform (bubble sort, 10 ms pause), the code "
                "window closed and open, median of %d rounds taken in turn:\n",
                qPrintable(QGuiApplication::platformName()), Rounds);
    for (const auto& [mode, frames] : {std::pair{"steps", 299}, std::pair{"comparisons", 1000}}) {
        // In turn, so that a change in the machine's load falls on each alike.
        std::vector<double> closed, open, words;
        for (int round = 0; round < Rounds; ++round) {
            closed.push_back(FrameCpuMs(mode, frames));
            open.push_back(FrameCpuMs(mode, frames, "The code"));
            words.push_back(FrameCpuMs(mode, frames, "The run in words"));
        }
        const double c = Percentile(closed, 0.5), o = Percentile(open, 0.5),
                     w = Percentile(words, 0.5);
        std::printf("  by %-12s closed %6.3f ms, open %6.3f ms: %.2f times (the words window "
                    "open instead: %6.3f ms, %.2f times)\n",
                    mode, c, o, o / c, w, w / c);
    }
    return 0;
}
