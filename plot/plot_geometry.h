#pragma once

#include <QRect>
#include <cstdint>
#include <span>

// Where each value of a plot goes in its area of PlotSide × PlotSide logical pixels: position i
// and value v make a square block as wide as the area allows for the number of values, the
// blocks centred, and the value's height scaled to the area. At PlotSide values of 0 .. PlotSide
// - 1 each block is the one pixel at (i, v).
struct PlotGeometry {
    static constexpr int PlotSide = 300;

    // The geometry of a plot of these values: as many blocks as values, and rows for values
    // from 0 up to the largest, or to the number of values less one, or to `span` - 1,
    // whichever is most. A run's frames take the span of its start, so that a value held aside
    // moves no other.
    static PlotGeometry Of(std::span<const std::int32_t> values, int span = 0);
    // The span of these values, for Of: one more than the largest.
    static int SpanOf(std::span<const std::int32_t> values);

    int count = 0;  // values, one block each
    int span = 0;   // possible values, 0 .. span - 1; a larger or smaller one is drawn at an edge
    int block = 1;  // a block's width and height
    int offset = 0; // left and top margin of the blocks

    // The blocks' width and height together.
    int Side() const { return count * block; }
    int Column(int index) const { return offset + index * block; }
    int Row(std::int32_t value) const;
    QRect Block(int index, std::int32_t value) const {
        return QRect(Column(index), Row(value), block, block);
    }
    // Blocks this wide or wider keep a pixel of the background to their right and below, so
    // that neighbours of equal height stay apart instead of merging into one mass.
    static constexpr int GapFrom = 4;
    // The part of a value's block that is drawn: all of it, or all but that pixel's gap.
    QRect Dot(int index, std::int32_t value) const {
        const int side = block >= GapFrom ? block - 1 : block;
        return QRect(Column(index), Row(value), side, side);
    }
    // The logical pixels of the blocks of positions left .. right - 1 whose values lie in top
    // .. bottom - 1.
    QRect Cover(int left, int top, int right, int bottom) const;

    friend bool operator==(const PlotGeometry&, const PlotGeometry&) = default;
};
