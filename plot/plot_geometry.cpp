/*
 * Fits a set of values into the square plot: the number of values settles the block size and
 * margin, the span settles how far apart rows lie, and the other methods derive pixels from those.
 */
#include "plot_geometry.h"

#include <algorithm>

int PlotGeometry::SpanOf(std::span<const std::int32_t> values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end()) + 1;
}

PlotGeometry PlotGeometry::Of(std::span<const std::int32_t> values, int span) {
    PlotGeometry geometry;
    geometry.count = static_cast<int>(std::min<std::size_t>(values.size(), PlotSide));
    if (geometry.count == 0)
        return geometry;
    geometry.span = std::max({geometry.count, SpanOf(values), span});
    // Whole pixels only, with the rest shared as margin: 7 values give blocks of 42, a side of 294
    // and an offset of 3.
    geometry.block = PlotSide / geometry.count;
    geometry.offset = (PlotSide - geometry.Side()) / 2;
    return geometry;
}

int PlotGeometry::Row(std::int32_t value) const {
    // A span of 1 would make the division below one by zero.
    if (span <= 1)
        return offset;
    // Values out of range land on the nearest edge; 64 bits keep the product below from
    // overflowing.
    const std::int64_t v = std::clamp<std::int64_t>(value, 0, span - 1);
    // Exact for values 0 .. count - 1, whose rows are a block apart; larger spans spread their
    // values over the same height.
    return offset + static_cast<int>(v * (Side() - block) / (span - 1));
}

QRect PlotGeometry::Cover(int left, int top, int right, int bottom) const {
    if (right <= left || bottom <= top)
        return {};
    const int x = Column(left);
    const int y = Row(top);
    return QRect(x, y, Column(right - 1) + block - x, Row(bottom - 1) + block - y);
}
