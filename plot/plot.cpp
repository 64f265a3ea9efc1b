/*
 * Draws a frame of values as coloured blocks and works out which part of it changed between two
 * states. Drawing goes from back to front: background, held value's line, blocks, then tags and
 * labels. Geometry comes from PlotGeometry for the whole set of values even when a small area is
 * redrawn, so a partial frame lines up with the one already there. Each step is cut to the given
 * area.
 */
#include "plot.h"

#include "plot_geometry.h"

#include <algorithm>
#include <limits>

TColor RoleColor(Role role) {
    switch (role) {
    case Role::None:
        break;
    case Role::Compared:
        return clCompared;
    case Role::Moved:
        return clStepHighlight;
    case Role::Held:
        return clHeld;
    }
    return clBlack;
}

// Several held values have no one height to draw a line at, so exactly one is required, along with
// a stretch.
std::optional<PlotRoles::Line> HeldLine(const FrameRoles& roles) {
    if (roles.held.size() != 1 || !roles.stretch)
        return std::nullopt;
    return PlotRoles::Line{roles.held[0], roles.stretch->lo, roles.stretch->hi};
}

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
    // The brush carries the plot's background colour between calls; it is put back so that the
    // caller finds it unchanged.
    const TColor background = canvas.Brush.Color;
    canvas.Brush.Color = color;
    canvas.FillRect(part);
    canvas.Brush.Color = background;
}

} // namespace

void DrawPlot(TCanvas& canvas, const QRect& area, std::span<const std::int32_t> values,
              std::span<const std::int32_t> before, const PlotRoles& roles, int span,
              const PlotMarks& marks) {
    canvas.FillRect(area);
    // A `before` of another length, such as the empty default, turns the marks off, so the loop
    // below cannot read past its end. Roles are checked the same way.
    const bool marking = before.size() == values.size();
    const bool inRoles = roles.at.size() == values.size();
    const PlotGeometry geometry = PlotGeometry::Of(values, span);
    if (inRoles && roles.line) {
        // Under the blocks, through the middle of the held value's row.
        const PlotRoles::Line& held = *roles.line;
        const QRect from = geometry.Block(held.lo, held.value);
        const QRect to = geometry.Block(held.hi, held.value);
        // The middle row, rounded up the plot for even sizes: a block of 5 gives top + 2, one of 4
        // gives top + 1, and one of 1 its only row.
        const int y = from.top() + (geometry.block - 1) / 2;
        // If the line misses the area, the intersection is a null rectangle whose right is less
        // than its left, and the loop does not run.
        const QRect line = QRect(QPoint(from.left(), y), QPoint(to.right(), y)) & area;
        for (int x = line.left(); x <= line.right(); ++x)
            canvas.Pixels(x, line.top()) = clHeldLine;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const TColor color = inRoles                             ? RoleColor(roles.at[i])
                             : marking && before[i] != values[i] ? clStepHighlight
                                                                 : clBlack;
        DrawBlock(canvas, area, geometry.Dot(static_cast<int>(i), values[i]), color);
    }
    const std::vector<PlotTag> tags =
        LayOutTags(geometry, inRoles ? roles.at : std::span<const Role>(), marks);
    if (!tags.empty() || marks.labels)
        DrawMarks(canvas, area, geometry, values, marks, tags);
}

// Grows a rectangle over the columns that differ. From {3, 1, 2} to {1, 3, 2}, columns 0 and 1
// differ and their values span 1 to 3, which gives left 0, top 1, right 2, bottom 4. Values beyond
// the shorter of the two states are not compared.
PlotChange ChangedArea(std::span<const std::int32_t> before, std::span<const std::int32_t> after) {
    constexpr int none = std::numeric_limits<int>::max();
    // Left and top start at the largest int so that the first change replaces them; with right at
    // 0 the rectangle counts as empty until then.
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
    // Without a change, left and top still hold the start value; the default is returned so that
    // all empty results compare equal.
    return change.Empty() ? PlotChange{} : change;
}
