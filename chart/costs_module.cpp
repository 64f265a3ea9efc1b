// The chart module: Qt's chart library and everything drawn with it.
#include "costs_module.h"

#include "cost_chart.h"
#include "costs_window.h"
#include "module.h"
#include "offscreen.h"

#include <QApplication>
#include <QPointer>

SORTVIS_MODULE();

SORTVIS_MODULE_ENTRY bool sortvis_costs_plot(const CostPlotRequest* request, QString* error) {
    if (QCoreApplication::instance())
        return WriteCostChart(request->file, request->rows, request->cost, {}, error);
    // No display needed.
    return RunOffscreen([&](int&, char**) {
               return WriteCostChart(request->file, request->rows, request->cost, {}, error) ? 1
                                                                                             : 0;
           }) == 1;
}

SORTVIS_MODULE_ENTRY QWidget* sortvis_costs_window(const CostWindowRequest* request) {
    static QPointer<CostsWindow> window;
    if (!window) {
        window = new CostsWindow(request->sort, request->shape, request->parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window;
}
