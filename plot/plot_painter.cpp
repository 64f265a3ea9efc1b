#include "plot_painter.h"

#include "paintbox.h"
#include "plot.h"
#include "plot_geometry.h"

QRect PlotPainter::Draw(TPaintBox& plot, std::span<const std::int32_t> values,
                        std::span<const std::int32_t> before) {
    return Draw(plot.Canvas(), plot.rect(), plot.devicePixelRatioF(), values, before);
}

QRect PlotPainter::Draw(TCanvas& canvas, QSize size, std::span<const std::int32_t> values,
                        std::span<const std::int32_t> before) {
    const QImage& image = canvas.Image();
    return Draw(canvas, QRect(QPoint(0, 0), size), image.isNull() ? 0 : image.devicePixelRatio(),
                values, before);
}

QRect PlotPainter::Draw(TCanvas& canvas, const QRect& whole, qreal ratio,
                        std::span<const std::int32_t> values,
                        std::span<const std::int32_t> before) {
    if (before.size() != values.size())
        before = {};
    QRect changed = whole;
    const PlotGeometry geometry = PlotGeometry::Of(values, m_span);
    // A canvas made anew for another scale or size holds nothing of the last drawing, and
    // blocks of another size or height go elsewhere.
    if (ratio != 0 && ratio == m_ratio && whole == m_whole && canvas.Brush.Color == m_brush &&
        m_values.size() == values.size() && geometry == m_geometry) {
        auto cover = [&](const PlotChange& change) {
            return geometry.Cover(change.left, change.top, change.right, change.bottom);
        };
        changed = cover(ChangedArea(m_values, values));
        // Marks that go or come recolour dots that stay where they are.
        if (!m_before.empty())
            changed |= cover(ChangedArea(m_before, m_values));
        if (!before.empty())
            changed |= cover(ChangedArea(before, values));
    }
    if (!changed.isEmpty())
        DrawPlot(canvas, changed, values, before, m_span);
    m_values.assign(values.begin(), values.end());
    m_before.assign(before.begin(), before.end());
    m_whole = whole;
    m_geometry = geometry;
    m_ratio = ratio;
    m_brush = canvas.Brush.Color;
    return changed;
}
