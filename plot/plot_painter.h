#pragma once

#include "canvas.h"
#include "plot.h"
#include "plot_geometry.h"

#include <QRect>
#include <QSize>
#include <cstdint>
#include <span>
#include <vector>

class TPaintBox;

// Draws frames of the dot plot on one canvas, each over the one before, only where the two
// differ: a frame of a few steps moves few dots, and a finished sort holds still. It remembers
// the values and marks it drew last, and draws the whole plot again where the canvas may hold
// nothing of them: the first frame, another number of values, scale or brush.
class PlotPainter {
public:
    // Draws `values` on a paint box's canvas, with the dots that differ from `before` marked
    // (none without it), as DrawPlot does. Returns the rectangle redrawn in logical pixels,
    // empty when the frame is the one on the canvas.
    // With `roles`, the dots take their roles' colours instead; with `marks`, the values,
    // positions and pointers they ask for are drawn over them.
    QRect Draw(TPaintBox& plot, std::span<const std::int32_t> values,
               std::span<const std::int32_t> before = {}, const PlotRoles& roles = {},
               const PlotMarks& marks = {});
    // The same on an off-screen canvas of that logical size.
    QRect Draw(TCanvas& canvas, QSize size, std::span<const std::int32_t> values,
               std::span<const std::int32_t> before = {}, const PlotRoles& roles = {},
               const PlotMarks& marks = {});

    // The data of a run or new data to come: every frame until the next takes its rows from
    // the largest of these values, also while a sort holds that one aside.
    void Begin(std::span<const std::int32_t> start) { m_span = PlotGeometry::SpanOf(start); }

private:
    QRect Draw(TCanvas& canvas, const QRect& whole, qreal ratio,
               std::span<const std::int32_t> values, std::span<const std::int32_t> before,
               const PlotRoles& roles, const PlotMarks& marks);
    // Where the roles of the last frame and of this one differ.
    QRect RolesChanged(const PlotGeometry& geometry, std::span<const std::int32_t> values,
                       const PlotRoles& roles) const;

    std::vector<std::int32_t> m_values;
    std::vector<std::int32_t> m_before;
    std::vector<Role> m_roles;
    std::optional<PlotRoles::Line> m_line;
    std::vector<PlotTag> m_tags;
    bool m_labels = false;
    QRect m_whole;
    PlotGeometry m_geometry;
    int m_span = 0;
    qreal m_ratio = 0;
    TColor m_brush = clBlack;
};
