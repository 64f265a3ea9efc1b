#pragma once

#include "frame_recorder.h"

#include <optional>

// The values the plot shows, read from its pixels; none when it is not one dot per column.
inline std::optional<std::array<std::int32_t, ValueCount>> PlotValues(TForm1& form) {
    const QImage plot = GrabPlot(form);
    std::array<std::int32_t, ValueCount> values{};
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
