#pragma once

#include "canvas.h"
#include "plot_marks.h"
#include "run_roles.h"

#include <QRect>
#include <cstdint>
#include <optional>
#include <span>

// The colour of a dot in its role: black for none, clCompared, clStepHighlight for a value
// moved (as a step's marks are), clHeld.
TColor RoleColor(Role role);

// What a frame shows beyond its values: each position's role, and a faint line at the height of
// a value the sort holds aside across the stretch it works on (quick sort's pivot). Empty, it
// shows nothing more.
struct PlotRoles {
    // One role per value; empty for none.
    std::span<const Role> at;
    struct Line {
        std::int32_t value = 0;
        // The first and last column it spans.
        std::int32_t lo = 0;
        std::int32_t hi = 0;
        QRect Rect() const { return QRect(lo, value, hi - lo + 1, 1); }
        friend bool operator==(const Line&, const Line&) = default;
    };
    std::optional<Line> line;
};

// The colours a frame in roles holds beyond black and the background: for a recording's
// palette.
inline constexpr TColor RoleColours[] = {clCompared, clStepHighlight, clHeld, clHeldLine};

// The line of a frame's roles: at its one held value, across its stretch; none without both.
std::optional<PlotRoles::Line> HeldLine(const FrameRoles& roles);

// Draws one frame of the plot within `area`: the area filled with the canvas brush, then one
// block per value where PlotGeometry puts it (at 300 values of 0 .. 299, the pixel at
// (index, value)), black, or clStepHighlight where `before`, the step before, held another value
// at that index. With no `before` every block is black. Blocks outside the area are left as
// they were drawn, so an area that holds every change since the last frame gives the whole new
// frame. The window and the recorder both draw their frames with it. With `roles`, each block
// takes its role's colour instead of the marks, over the held value's line in clHeldLine.
// `span` is as for PlotGeometry::Of. With `marks`, the values, positions and pointers they ask
// for are drawn over the blocks, as DrawMarks draws them.
void DrawPlot(TCanvas& canvas, const QRect& area, std::span<const std::int32_t> values,
              std::span<const std::int32_t> before = {}, const PlotRoles& roles = {}, int span = 0,
              const PlotMarks& marks = {});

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
