#include "plot_frame.h"

#include "paintbox.h"

#include <utility>

void PlotFrame::DrawStep(TPaintBox& plot, std::span<const std::int32_t> values,
                         std::span<const std::int32_t> before, bool highlight, PlotMarks marks) {
    m_values.assign(values.begin(), values.end());
    m_before.assign(before.begin(), before.end());
    m_roles.reset();
    Draw(plot, highlight, marks);
}

void PlotFrame::DrawRoles(TPaintBox& plot, std::span<const std::int32_t> values, FrameRoles roles,
                          bool highlight, PlotMarks marks) {
    m_values.assign(values.begin(), values.end());
    m_before.clear();
    m_roles = std::move(roles);
    Draw(plot, highlight, marks);
}

void PlotFrame::Redraw(TPaintBox& plot, bool highlight, PlotMarks marks) {
    // Before the first data the plot stays blank.
    if (!m_values.empty())
        Draw(plot, highlight, marks);
}

void PlotFrame::Draw(TPaintBox& plot, bool highlight, PlotMarks marks) {
    PlotRoles roles;
    if (highlight && m_roles)
        roles = {m_roles->at, HeldLine(*m_roles)};
    const QRect changed = m_painter.Draw(
        plot, m_values, highlight ? m_before : std::span<const std::int32_t>(), roles, marks);
    // Every step, and every toggle of the marks, is a frame on the screen, also one that moves
    // no dot.
    if (changed.isEmpty())
        plot.update(QRect(0, 0, 1, 1));
}
