#pragma once

#include "colors.h"
#include "pixel_mismatch.h"
#include "plot.h"
#include "values.h"

#include <QImage>
#include <QString>
#include <optional>
#include <span>

// Empty when `plot`, a picture at one pixel per logical pixel, shows `values` on the button
// face, each dot in its role's colour, over the held value's faint line where there is one;
// otherwise the first difference.
inline QString PlotRolesMismatch(const QImage& plot, std::span<const std::int32_t> values,
                                 std::span<const Role> roles, std::optional<PlotRoles::Line> line) {
    const QRgb face = ToQColor(clBtnFace).rgb();
    const QRgb lineColour = ToQColor(clHeldLine).rgb();
    return PixelMismatch(plot, [&](int x, int y) {
        const auto i = static_cast<std::size_t>(x);
        const bool onLine = line && x >= line->lo && x <= line->hi;
        return y == values[i]               ? ToQColor(RoleColor(roles[i])).rgb()
               : onLine && y == line->value ? lineColour
                                            : face;
    });
}
