/*
 * Draws a dot plot frame by frame, repainting only what differs from the frame before. Both public
 * overloads reduce their target to a logical rectangle and a pixel ratio and hand them to the
 * private Draw. That one compares the frame with the remembered values, marks, roles and tags,
 * unites the differences into one rectangle and has DrawPlot paint it. It then stores the frame as
 * the basis for the next, so the memory describes one canvas, and a painter has to stay with that
 * canvas.
 */
#include "plot_painter.h"

#include "paintbox.h"
#include "plot.h"
#include "plot_geometry.h"

#include <algorithm>
#include <cstdlib>

QRect PlotPainter::Draw(TPaintBox& plot, std::span<const std::int32_t> values,
                        std::span<const std::int32_t> before, const PlotRoles& roles,
                        const PlotMarks& marks) {
    // The zoom is part of the ratio, so a change of either factor that alters the product draws
    // the whole plot again.
    return Draw(plot.Canvas(), plot.DrawingRect(), plot.devicePixelRatioF() * plot.Zoom(), values,
                before, roles, marks);
}

QRect PlotPainter::Draw(TCanvas& canvas, QSize size, std::span<const std::int32_t> values,
                        std::span<const std::int32_t> before, const PlotRoles& roles,
                        const PlotMarks& marks) {
    // A null image gives ratio 0, which the private Draw does not accept as a match, so the whole
    // plot is drawn.
    const QImage& image = canvas.Image();
    return Draw(canvas, QRect(QPoint(0, 0), size), image.isNull() ? 0 : image.devicePixelRatio(),
                values, before, roles, marks);
}

QRect PlotPainter::RolesChanged(const PlotGeometry& geometry, std::span<const std::int32_t> values,
                                const PlotRoles& roles) const {
    QRect changed;
    auto lineArea = [&](const PlotRoles::Line& line) {
        // The line includes its last column and its row, while Cover's far ends are exclusive:
        // columns 2 to 5 at value 7 become 2 to 6 and 7 to 8.
        return geometry.Cover(line.lo, line.value, line.hi + 1, line.value + 1);
    };
    if (m_line != roles.line) {
        if (m_line)
            changed |= lineArea(*m_line);
        if (roles.line)
            changed |= lineArea(*roles.line);
    }
    if (m_roles.empty() && roles.at.empty())
        return changed;
    // A block whose role changes is redrawn where it was and where it is.
    for (std::size_t i = 0; i < values.size(); ++i) {
        // m_roles is empty or as long as `values`, because Draw drops roles of another length and
        // calls this only when the number of values is unchanged.
        const Role was = m_roles.empty() ? Role::None : m_roles[i];
        const Role is = roles.at.empty() ? Role::None : roles.at[i];
        if (was != is) {
            const auto column = static_cast<int>(i);
            // One rectangle spans the old and new dot: a value going from 3 to 9 covers rows 3 to
            // 9 of its column.
            changed |= geometry.Cover(column, std::min(values[i], m_values[i]), column + 1,
                                      std::max(values[i], m_values[i]) + 1);
        }
    }
    return changed;
}

QRect PlotPainter::Draw(TCanvas& canvas, const QRect& whole, qreal ratio,
                        std::span<const std::int32_t> values, std::span<const std::int32_t> before,
                        const PlotRoles& given, const PlotMarks& marks) {
    if (before.size() != values.size())
        before = {};
    PlotRoles roles = given;
    // Roles of another length are dropped whole, their line included, so that later code can index
    // them by position.
    if (roles.at.size() != values.size())
        roles = {};
    QRect changed = whole;
    const PlotGeometry geometry = PlotGeometry::Of(values, m_span);
    const bool labels = marks.labels && HoldsLabels(geometry);
    std::vector<PlotTag> tags = LayOutTags(geometry, roles.at, marks);
    // A canvas made anew for another scale or size holds nothing of the last drawing, and
    // blocks of another size or height go elsewhere.
    if (ratio != 0 && ratio == m_ratio && whole == m_whole && canvas.Brush.Color == m_brush &&
        m_values.size() == values.size() && geometry == m_geometry && labels == m_labels) {
        auto cover = [&](const PlotChange& change) {
            return geometry.Cover(change.left, change.top, change.right, change.bottom);
        };
        changed = cover(ChangedArea(m_values, values));
        // Marks that go or come recolour dots that stay where they are.
        if (!m_before.empty())
            changed |= cover(ChangedArea(m_before, m_values));
        if (!before.empty())
            changed |= cover(ChangedArea(before, values));
        changed |= RolesChanged(geometry, values, roles);
        // Tags that go, move or change colour leave what they covered to be drawn again.
        if (tags != m_tags)
            for (const std::vector<PlotTag>* each : {&m_tags, &tags})
                for (const PlotTag& tag : *each)
                    changed |= tag.plate;
    }
    if (!changed.isEmpty())
        DrawPlot(canvas, changed, values, before, roles, m_span, marks);
    // Stored only now, since the comparisons above still needed the last frame's state.
    m_values.assign(values.begin(), values.end());
    m_before.assign(before.begin(), before.end());
    m_roles.assign(roles.at.begin(), roles.at.end());
    m_line = roles.line;
    m_tags = std::move(tags);
    m_labels = labels;
    m_whole = whole;
    m_geometry = geometry;
    m_ratio = ratio;
    m_brush = canvas.Brush.Color;
    return changed;
}
