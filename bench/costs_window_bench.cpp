// From the key K in the main window to the first chart of "Costs against n" drawn: the chart
// module loaded, the window made, its first rows measured at 16 .. 1024 values and painted.
// Built beside the program, where the module is found. Run on Qt's offscreen platform.

#include "Unit1.h"
#include "application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <cstdio>

namespace {

QWidget* CostsWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "CostsWindow" && widget->isVisible())
            return widget;
    return nullptr;
}

// Whether the window's chart holds a sort's line with a point.
bool Drawn(QWidget* window) {
    auto* view = window ? window->findChild<QChartView*>() : nullptr;
    if (!view)
        return false;
    for (QAbstractSeries* series : view->chart()->series())
        if (auto* line = qobject_cast<QLineSeries*>(series); line && !line->name().isEmpty())
            if (line->count() > 0)
                return true;
    return false;
}

// Milliseconds from K to the first chart painted; -1 when none came within ten seconds.
double KeyToChart(TForm1& main) {
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(&main, Qt::Key_K);
    while (!Drawn(CostsWindow())) {
        if (timer.elapsed() > 10000)
            return -1;
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    CostsWindow()->repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application->Initialize(argc, argv);
    TForm1 main;
    main.show();
    if (!QTest::qWaitForWindowExposed(&main))
        return 1;
    // The first press loads the module and Qt's chart library; the later ones find them loaded.
    for (int press = 1; press <= 3; ++press) {
        // The key is the main window's, which must be the active one.
        main.activateWindow();
        if (!QTest::qWaitForWindowActive(&main))
            return 1;
        const double ms = KeyToChart(main);
        std::printf("K to the first chart drawn, press %d%s: %.1f ms\n", press,
                    press == 1 ? " (module loaded)" : "", ms);
        if (QWidget* window = CostsWindow())
            window->close();
        QTest::qWait(200);
        QApplication::processEvents();
    }
    return 0;
}
