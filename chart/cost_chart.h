#pragma once

#include "sweep.h"

#include <QSize>
#include <QString>
#include <span>

class QChart;

// The size a chart is drawn at into a file, in pixels.
inline constexpr QSize CostChartSize{1400, 820};

// Fills `chart` anew with the rows' cost against n, both axes logarithmic: a line with markers
// for each sort and shape, its fit in the legend, and faint lines of n, n log2 n and n^2 / 2.
// The lines of sort `first` come first and bold.
void FillCostChart(QChart& chart, std::span<const CostRow> rows, Cost cost,
                   const QString& first = {});

// The chart's title: "Comparisons against n".
QString CostChartTitle(Cost cost);

// Writes the chart into `file`, .png or .svg by its end, through a temporary file; the SVG's
// words stay text. Returns false with the reason in *error.
bool WriteCostChart(const QString& file, std::span<const CostRow> rows, Cost cost,
                    const QString& first, QString* error);
