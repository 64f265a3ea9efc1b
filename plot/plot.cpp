#include "plot.h"

#include "plot_geometry.h"

#include <algorithm>
#include <limits>

namespace {

// One value's block, as much of it as lies in `area`: a block of one pixel is that pixel, a
// larger one a filled square of whole device pixels.
void DrawBlock(TCanvas& canvas, const QRect& area, const QRect& block, TColor color) {
    if (block.width() == 1) {
        if (area.contains(block.topLeft()))
            canvas.Pixels(block.left(), block.top()) = color;
        return;
    }
    const QRect part = block & area;
    if (part.isEmpty())
        return;
    const TColor background = canvas.Brush.Color;
    canvas.Brush.Color = color;
    canvas.FillRect(part);
    canvas.Brush.Color = background;
}

} // namespace

void DrawPlot(TCanvas& canvas, const QRect& area, std::span<const std::int32_t> values,
              std::span<const std::int32_t> before, int span) {
    canvas.FillRect(area);
    const bool marking = before.size() == values.size();
    const PlotGeometry geometry = PlotGeometry::Of(values, span);
    for (std::size_t i = 0; i < values.size(); ++i)
        DrawBlock(canvas, area, geometry.Block(static_cast<int>(i), values[i]),
                  marking && before[i] != values[i] ? clStepHighlight : clBlack);
}

PlotChange ChangedArea(std::span<const std::int32_t> before, std::span<const std::int32_t> after) {
    constexpr int none = std::numeric_limits<int>::max();
    PlotChange change{none, none, 0, 0};
    const int columns = static_cast<int>(std::min(before.size(), after.size()));
    for (int x = 0; x < columns; ++x) {
        const std::int32_t was = before[static_cast<std::size_t>(x)];
        const std::int32_t is = after[static_cast<std::size_t>(x)];
        if (was == is)
            continue;
        change.left = std::min(change.left, x);
        change.right = x + 1;
        change.top = std::min({change.top, was, is});
        change.bottom = std::max({change.bottom, was + 1, is + 1});
    }
    return change.Empty() ? PlotChange{} : change;
}
