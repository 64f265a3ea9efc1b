#include "plot.h"

void DrawPlot(TCanvas& canvas, const QRect& area, std::span<const std::int32_t> values) {
    canvas.FillRect(area);
    for (std::size_t i = 0; i < values.size(); ++i)
        canvas.Pixels(static_cast<int>(i), values[i]) = clBlack;
}
