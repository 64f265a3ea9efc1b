// The chart module: Qt's chart library and everything drawn with it.
#include "costs_module.h"

#include "cost_chart.h"
#include "costs_window.h"
#include "module.h"

#include <QApplication>
#include <QPointer>

SORTVIS_MODULE();

SORTVIS_MODULE_ENTRY bool sortvis_costs_plot(const CostPlotRequest* request, QString* error) {
    if (QCoreApplication::instance())
        return WriteCostChart(request->file, request->rows, request->cost, {}, error);
    // No display needed: the offscreen platform.
    static char name[] = "sortvis";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    static int argc = 3;
    // What Qt says as it starts (a missing runtime folder, say) does not touch the chart.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);
    return WriteCostChart(request->file, request->rows, request->cost, {}, error);
}

SORTVIS_MODULE_ENTRY void sortvis_costs_window(const CostWindowRequest* request) {
    static QPointer<CostsWindow> window;
    if (!window) {
        window = new CostsWindow(request->sort, request->shape, request->parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}
