#pragma once

#include "colors.h"
#include "frame_recorder.h"
#include "pixel_mismatch.h"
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
    const QRgb face = ToQColor(clBtnFace).rgb();
    const QRgb mark = ToQColor(clStepHighlight).rgb();
    return PixelMismatch(plot, [&](int x, int y) {
        const auto i = static_cast<std::size_t>(x);
        const bool marked = !before.empty() && before[i] != values[i];
        return y != values[i] ? face : marked ? mark : qRgb(0, 0, 0);
    });
}
