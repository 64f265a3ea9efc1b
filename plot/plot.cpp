#include "plot.h"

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

std::optional<PlotRoles::Line> HeldLine(const FrameRoles& roles) {
    if (roles.held.size() != 1 || !roles.stretch)
        return std::nullopt;
    return PlotRoles::Line{roles.held[0], roles.stretch->lo, roles.stretch->hi};
}

void DrawPlot(TCanvas& canvas, const QRect& area, std::span<const std::int32_t> values,
              std::span<const std::int32_t> before, const PlotRoles& roles) {
    canvas.FillRect(area);
    const bool marking = before.size() == values.size();
    const bool inRoles = roles.at.size() == values.size();
    if (inRoles && roles.line) {
        const QRect line = roles.line->Rect() & area;
        for (int x = line.left(); x <= line.right(); ++x)
            canvas.Pixels(x, line.top()) = clHeldLine;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!area.contains(static_cast<int>(i), values[i]))
            continue;
        const TColor color = inRoles                             ? RoleColor(roles.at[i])
                             : marking && before[i] != values[i] ? clStepHighlight
                                                                 : clBlack;
        canvas.Pixels(static_cast<int>(i), values[i]) = color;
    }
}

PlotChange ChangedArea(std::span<const std::int32_t> before, std::span<const std::int32_t> after) {
    constexpr int none = std::numeric_limits<int>::max();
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
    return change.Empty() ? PlotChange{} : change;
}
