#pragma once

#include "canvas.h"

#include <QRect>
#include <cstdint>
#include <span>

// Draws one frame of the plot within `area`: the area filled with the canvas brush, then one
// block per value where PlotGeometry puts it (at 300 values of 0 .. 299, the pixel at
// (index, value)), black, or clStepHighlight where `before`, the step before, held another value
// at that index. With no `before` every block is black. Blocks outside the area are left as
// they were drawn, so an area that holds every change since the last frame gives the whole new
// frame. The window and the recorder both draw their frames with it. `span` is as for
// PlotGeometry::Of.
void DrawPlot(TCanvas& canvas, const QRect& area, std::span<const std::int32_t> values,
              std::span<const std::int32_t> before = {}, int span = 0);

// Where the plots of two states differ: the columns (positions) whose value changed, from the
// lowest to the highest of their old and new values. Empty when the states are equal. A frame
// shows nothing but the values, so nothing else can change between two frames. At 300 values
// of 0 .. 299 it is the rectangle in the plot's logical pixels; PlotGeometry::Cover gives it
// for any.
struct PlotChange {
    int left = 0;
    int top = 0;
    int right = 0;  // one past the last column
    int bottom = 0; // one past the last row

    bool Empty() const { return right <= left; }
    QRect Rect() const { return QRect(left, top, right - left, bottom - top); }
    friend bool operator==(const PlotChange&, const PlotChange&) = default;
};
PlotChange ChangedArea(std::span<const std::int32_t> before, std::span<const std::int32_t> after);
