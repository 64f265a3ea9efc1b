// The race window's cost per frame, its four plots and eight labels drawn, and then a race of
// six with its six plots and twelve labels, beside the main window's cost per step, all run the
// way the user runs them at the fastest pace (10 ms): a bubble run of 299 steps in the main
// window, races of its frames in the race window. Each figure is the wall time and the
// processor time per frame beyond the pause.

#include "Unit1.h"
#include "application.h"
#include "race_form.h"
#include "sort_table.h"
#include "values.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int PauseMs = 10;
constexpr int Rounds = 3;

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Cost {
    double wallMs;
    double cpuMs;
};

template <class Run> Cost Measure(Run run, std::size_t frames) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuMs();
    run();
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const auto n = static_cast<double>(frames);
    return {wall / n - PauseMs, (CpuMs() - cpu) / n};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Six that race by comparisons for as long as bubble sort's 299 frames, each plot moving in its
// own way, radix sort's done in the first frame.
std::vector<int> SixSorts() {
    std::vector<int> six;
    for (const char* name : {"bubble", "quick", "insertion", "merge", "heap", "radix"})
        if (const auto sort = SortNamed(name))
            six.push_back(*sort);
    std::sort(six.begin(), six.end());
    return six;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application->Initialize(argc, argv);
    TForm1 main;
    main.show();
    if (!QTest::qWaitForWindowExposed(&main))
        return 1;
    TRaceForm race;
    race.SetPause([] { return PauseMs; });
    race.show();
    if (!QTest::qWaitForWindowExposed(&race))
        return 1;

    const std::vector<int> six = SixSorts();
    std::vector<double> stepWall, stepCpu, frameWall, frameCpu, sixWall, sixCpu;
    for (int round = 0; round < Rounds; ++round) {
        main.ComboBox1->setCurrentIndex(0);
        main.BitBtn1->click();
        main.TrackBar1->setValue(PauseMs);
        const std::vector<std::int32_t> start(Values.begin(), Values.end());
        // "Start" resets the slider to the pace it was given: --speed, 30 here, so at the first
        // step it goes to the fastest pace.
        const Cost step = Measure(
            [&] {
                QMetaObject::invokeMethod(
                    &main, [&] { main.TrackBar1->setValue(PauseMs); }, Qt::QueuedConnection);
                main.BitBtn2->click();
            },
            299);
        stepWall.push_back(step.wallMs);
        stepCpu.push_back(step.cpuMs);

        race.Load(start, FirstSorts());
        const Race model(start, RaceMeasure::Comparisons);
        const Cost frame = Measure([&] { race.StartRace(); }, model.LastFrame());
        frameWall.push_back(frame.wallMs);
        frameCpu.push_back(frame.cpuMs);

        if (six.size() != 6)
            continue;
        race.Load(start, six);
        const Race sixModel(start, RaceMeasure::Comparisons, six);
        const Cost sixFrame = Measure([&] { race.StartRace(); }, sixModel.LastFrame());
        sixWall.push_back(sixFrame.wallMs);
        sixCpu.push_back(sixFrame.cpuMs);
    }
    std::printf("race window per frame beside the main window per step, at %d ms, %s, "
                "median of %d rounds\n",
                PauseMs, qPrintable(QGuiApplication::platformName()), Rounds);
    std::printf("  main window, per step:  %6.3f ms wall beyond the pause, %6.3f ms processor\n",
                Median(stepWall), Median(stepCpu));
    std::printf("  race window, per frame: %6.3f ms wall beyond the pause, %6.3f ms processor\n",
                Median(frameWall), Median(frameCpu));
    std::printf("  ratio of processor time: %.2f (goal: at most 1.5)\n",
                Median(frameCpu) / Median(stepCpu));
    if (sixCpu.empty()) {
        std::printf("  race of six: the table lacks its sorts\n");
        return 0;
    }
    std::printf("  race of six, per frame: %6.3f ms wall beyond the pause, %6.3f ms processor\n",
                Median(sixWall), Median(sixCpu));
    std::printf("  ratio of processor time, six: %.2f (goal: at most 1.5)\n",
                Median(sixCpu) / Median(stepCpu));
    return 0;
}
