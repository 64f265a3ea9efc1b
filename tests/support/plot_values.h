#pragma once

#include "colors.h"
#include "frame_recorder.h"
#include "plot.h"
#include "role_pixels.h"

#include <QString>
#include <optional>
#include <span>

// The values a picture of a plot at one pixel per value shows, read from its pixels; none when
// it is not one black dot per column.
inline std::optional<ValueArray> PictureValues(const QImage& picture) {
    const QImage plot = picture.convertToFormat(QImage::Format_RGB32);
    ValueArray values(ValueCount, 0);
    for (int x = 0; x < ValueCount; ++x) {
        int dots = 0;
        for (int y = 0; y < ValueCount; ++y) {
            if (plot.pixel(x, y) == qRgb(0, 0, 0)) {
                values[static_cast<std::size_t>(x)] = y;
                ++dots;
            }
        }
        if (dots != 1)
            return std::nullopt;
    }
    return values;
}

// The values a window's plot shows.
inline std::optional<ValueArray> PlotValues(TForm1& form) {
    return PictureValues(GrabPlot(form));
}

// Empty when `plot`, a picture at one pixel per logical pixel, shows `values` on the button face,
// each dot in the mark colour where `before` holds another value and black elsewhere (every dot
// black without `before`); otherwise the first difference.
inline QString PlotMismatch(const QImage& plot, std::span<const std::int32_t> values,
                            std::span<const std::int32_t> before = {}) {
    const QImage image = plot.convertToFormat(QImage::Format_RGB32);
    if (image.size() != QSize(ValueCount, ValueCount))
        return QString("the plot is %1 x %2").arg(image.width()).arg(image.height());
    const QRgb face = ToQColor(clBtnFace).rgb();
    const QRgb mark = ToQColor(clStepHighlight).rgb();
    for (int x = 0; x < ValueCount; ++x) {
        const auto i = static_cast<std::size_t>(x);
        const bool marked = !before.empty() && before[i] != values[i];
        for (int y = 0; y < ValueCount; ++y) {
            const QRgb want = y != values[i] ? face : marked ? mark : qRgb(0, 0, 0);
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
