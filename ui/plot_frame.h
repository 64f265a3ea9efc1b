#pragma once

#include "plot_marks.h"
#include "plot_painter.h"
#include "run_roles.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class TPaintBox;

// The frame on a window's plot, drawn on its paint box: its values, and either the values before
// it, whose changes a step's marks show, or the roles of a frame of single events. Both are kept,
// so that turning the marks on or off draws the same frame again; the painter redraws only what
// changed.
class PlotFrame {
public:
    // New data: the next frame is drawn whole.
    void Begin(std::span<const std::int32_t> values) { m_painter.Begin(values); }
    // A step's values, marked where they differ from `before` while `highlight` is on, with
    // the labels and pointers of `marks`.
    void DrawStep(TPaintBox& plot, std::span<const std::int32_t> values,
                  std::span<const std::int32_t> before, bool highlight, PlotMarks marks = {});
    // A frame of single events, its values in their roles' colours while `highlight` is on.
    void DrawRoles(TPaintBox& plot, std::span<const std::int32_t> values, FrameRoles roles,
                   bool highlight, PlotMarks marks = {});
    // The kept frame again, with the marks on or off; nothing before the first frame.
    void Redraw(TPaintBox& plot, bool highlight, PlotMarks marks = {});
    // Whether the kept frame is one of single events, in roles.
    bool InRoles() const { return m_roles.has_value(); }

private:
    void Draw(TPaintBox& plot, bool highlight, PlotMarks marks);

    PlotPainter m_painter;
    std::vector<std::int32_t> m_values;
    std::vector<std::int32_t> m_before;
    std::optional<FrameRoles> m_roles;
};
