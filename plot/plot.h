#pragma once

#include "canvas.h"

#include <QRect>
#include <cstdint>
#include <span>

// Draws one frame of the dot plot: the area filled with the canvas brush, then one pixel at
// (index, value) per value, black, or clStepHighlight where `before`, the step before, held
// another value at that index. With no `before` every dot is black. The window and the
// recorder both draw their frames with it.
void DrawPlot(TCanvas& canvas, const QRect& area, std::span<const std::int32_t> values,
              std::span<const std::int32_t> before = {});
