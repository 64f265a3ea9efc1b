#include "placement.h"

#include <algorithm>

namespace {

// The least move along one axis; the lower bound wins when the window is longer than the area.
int FitAxis(int designed, int length, int areaStart, int areaLength) {
    return std::max(areaStart, std::min(designed, areaStart + areaLength - length));
}

} // namespace

QPoint FitOnScreen(QPoint designed, QSize frame, const QRect& available) {
    return {FitAxis(designed.x(), frame.width(), available.x(), available.width()),
            FitAxis(designed.y(), frame.height(), available.y(), available.height())};
}
