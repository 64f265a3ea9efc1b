// Stepping by comparison: the window's processor time per frame at "Each comparison" beside
// a frame at the sort's steps, each a bubble sort's frames at the fastest pause on Qt's
// offscreen platform; then one comparison back (and forward again) while paused, anywhere in
// the longest run of the table's sorts, as the window's run does it: the move, then the state,
// the state before it, the counts and the position that the window reads to draw it.

#include "Unit1.h"
#include "application.h"
#include "options.h"
#include "paint_counter.h"
#include "percentile.h"
#include "run_control.h"
#include "run_log.h"
#include "sort_table.h"
#include "values.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The UI thread's processor time per frame of a bubble sort's run in `mode`, stopped after
// `frames` frames; the pauses cost none.
double FrameCpuMs(const char* mode, int frames, int* counted) {
    TForm1 form;
    form.ApplyOptions(
        *ParseCommandLine({"sortvis", "--seed", "7", "--speed", "10", "--step-by", mode}).options);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return -1;
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QTest::qWait(50);
    PaintCounter counter;
    form.PaintBox1->installEventFilter(&counter);
    QTimer stopper;
    stopper.setInterval(1);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (counter.paints >= frames)
            QTest::keyClick(&form, Qt::Key_Escape);
    });
    stopper.start();
    const double before = ThreadCpuMs();
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !form.Running(); }, 600000))
        return -1;
    const double spent = ThreadCpuMs() - before;
    *counted = counter.paints;
    return spent / counter.paints;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application->Initialize(argc, argv);

    int steps = 0;
    int comparisons = 0;
    const double stepMs = FrameCpuMs("steps", 1 << 30, &steps);
    const double comparisonMs = FrameCpuMs("comparisons", 1000, &comparisons);
    std::printf("A frame's processor time on the %s platform (bubble sort, 10 ms pause):\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("  the sort's steps  %6.3f ms a frame over %d frames\n", stepMs, steps);
    std::printf("  each comparison   %6.3f ms a frame over %d frames\n", comparisonMs, comparisons);

    // The longest run: the most events of any sort on the program's values.
    const ValueArray start = MakeValues(Shape::Random, 7);
    int longest = 0;
    std::size_t most = 0;
    for (int item = 0; item < SortCount; ++item) {
        const std::size_t events = LogRun(item, start).EventCount();
        if (events > most) {
            most = events;
            longest = item;
        }
    }
    const SortEntry& sort = *SortAt(longest);
    RunControl run;
    run.SetStepBy(StepBy::Comparisons);
    std::vector<double> back, forward;
    std::int64_t frame = 0;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    auto timed = [&](void (RunControl::*move)()) {
        const auto t0 = Clock::now();
        (run.*move)();
        const auto state = run.ShownState();
        const auto before = run.StateBefore();
        const SortCounts counts = run.ShownCounts();
        const RunPosition position = run.Position();
        const auto t1 = Clock::now();
        // Read, so that none of it is left out.
        if (state.empty() || counts.comparisons < 0 || position.shown < 0 || before.size() > 300)
            std::printf("?");
        return ms(t1 - t0);
    };
    QObject::connect(&run, &RunControl::frameReached, [&] {
        // Every 499th comparison, ten back and ten forward again.
        if (++frame % 499 != 0)
            return;
        run.TogglePause();
        for (int k = 0; k < 10; ++k)
            back.push_back(timed(&RunControl::StepBack));
        for (int k = 0; k < 10; ++k)
            forward.push_back(timed(&RunControl::StepForward));
        run.TogglePause();
    });
    run.SetPause([] { return 0; });
    run.Play(sort.item, LogRun(longest, start));
    if (!QTest::qWaitFor([&] { return !run.Running(); }, 600000))
        return 1;
    std::printf("One comparison while paused, in %s's run of %zu events, at %zu places:\n",
                sort.item, most, back.size() / 10);
    std::printf("  back     median %7.4f ms   p99 %7.4f ms   max %7.4f ms\n", Percentile(back, 0.5),
                Percentile(back, 0.99), *std::max_element(back.begin(), back.end()));
    std::printf("  forward  median %7.4f ms   p99 %7.4f ms   max %7.4f ms\n",
                Percentile(forward, 0.5), Percentile(forward, 0.99),
                *std::max_element(forward.begin(), forward.end()));
    return 0;
}
