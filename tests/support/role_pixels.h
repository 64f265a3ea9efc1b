#pragma once

#include "colors.h"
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
    const QImage image = plot.convertToFormat(QImage::Format_RGB32);
    if (image.size() != QSize(ValueCount, ValueCount))
        return QString("the plot is %1 x %2").arg(image.width()).arg(image.height());
    const QRgb face = ToQColor(clBtnFace).rgb();
    const QRgb lineColour = ToQColor(clHeldLine).rgb();
    for (int x = 0; x < ValueCount; ++x) {
        const auto i = static_cast<std::size_t>(x);
        const bool onLine = line && x >= line->lo && x <= line->hi;
        for (int y = 0; y < ValueCount; ++y) {
            const QRgb want = y == values[i]               ? ToQColor(RoleColor(roles[i])).rgb()
                              : onLine && y == line->value ? lineColour
                                                           : face;
            if (image.pixel(x, y) != want)
                return QString("pixel %1,%2 is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(image.pixel(x, y), 0, 16)
                    .arg(want, 0, 16);
        }
    }
    return {};
}
