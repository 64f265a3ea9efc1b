// The cost of one ShowD() on a shown main window, sampled the way a run calls it: once per step
// of a bubble sort, with a 10 ms pause in between (the fastest slider setting), so that every
// sample starts from an idle window rather than a hot loop.
//
// On the X11 platform each sample also includes a round trip to the X server: ShowD() returns
// once Qt has sent the repainted plot, and the round trip returns once the server has handled it.

#include "Unit1.h"
#include "application.h"
#include "colors.h"
#include "first_sorts.h"
#include "paint_counter.h"
#include "percentile.h"
#include "sort_meter.h"
#include "values.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr int Sorts = 2;
constexpr auto Pause = std::chrono::milliseconds(10);

void Print(const char* what, const std::vector<double>& ms) {
    std::printf("  %-24s median %7.3f ms   p99 %7.3f ms   max %7.3f ms\n", what,
                Percentile(ms, 0.5), Percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application->Initialize(argc, argv);

    xcb_connection_t* x11 = nullptr;
    if (auto* native = app.nativeInterface<QNativeInterface::QX11Application>())
        x11 = native->connection();

    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "draw_bench: the window was never shown\n");
        return 1;
    }
    PaintCounter counter;
    form.PaintBox1->installEventFilter(&counter);
    form.PaintBox1->Canvas().Brush.Color = clBtnFace;

    std::vector<double> showD, withRoundTrip;
    int samples = 0;
    int repainted = 0;
    SortMeter meter([&](const SortCounts&) {
        const int paintsBefore = counter.paints;
        QElapsedTimer timer;
        timer.start();
        form.ShowD();
        const qint64 drawn = timer.nsecsElapsed();
        if (x11)
            std::free(xcb_get_input_focus_reply(x11, xcb_get_input_focus(x11), nullptr));
        const qint64 delivered = timer.nsecsElapsed();
        ++samples;
        if (counter.paints > paintsBefore)
            ++repainted;
        showD.push_back(static_cast<double>(drawn) / 1e6);
        withRoundTrip.push_back(static_cast<double>(delivered) / 1e6);
        std::this_thread::sleep_for(Pause);
    });
    for (int run = 0; run < Sorts; ++run) {
        // As the window's run does: its own values, sorted where ShowD draws them.
        Values = RandomValues();
        BubbleSort(Values, meter);
    }

    std::printf("ShowD on the %s platform: %d samples %lld ms apart, %d of them repainted the "
                "plot\n",
                qPrintable(QGuiApplication::platformName()), samples,
                static_cast<long long>(Pause.count()), repainted);
    Print("ShowD", showD);
    if (x11)
        Print("ShowD + X round trip", withRoundTrip);
    // A sample that drew nothing on the screen measured nothing.
    return repainted == samples ? 0 : 1;
}
