#pragma once

#include "shapes.h"
#include "sweep.h"

#include <QString>
#include <vector>

class QWidget;

// The chart module's entries, loaded only when a chart is drawn, so that neither the window's
// start nor a table without a chart pays for the chart library.

// Writes the rows' chart into a file; false with the reason in *error.
struct CostPlotRequest {
    std::vector<CostRow> rows;
    Cost cost = Cost::Comparisons;
    QString file;
};
using CostPlotEntry = bool(const CostPlotRequest* request, QString* error);
inline constexpr const char* CostPlotEntryName = "sortvis_costs_plot";

// Opens "Costs against n" beside `parent`, or brings the one already open forward.
struct CostWindowRequest {
    QWidget* parent = nullptr;
    int sort = 0;
    Shape shape = Shape::Random;
};
using CostWindowEntry = void(const CostWindowRequest* request);
inline constexpr const char* CostWindowEntryName = "sortvis_costs_window";
