#include "plot.h"

void DrawPlot(TCanvas& canvas, const QRect& area, std::span<const std::int32_t> values,
              std::span<const std::int32_t> before) {
    canvas.FillRect(area);
    const bool marking = before.size() == values.size();
    for (std::size_t i = 0; i < values.size(); ++i)
        canvas.Pixels(static_cast<int>(i), values[i]) =
            marking && before[i] != values[i] ? clStepHighlight : clBlack;
}
