#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the top-left corner of a window goes whose outer size, frame included, is `frame` and
// whose place is `designed`: there, when the whole window fits on `available`; otherwise as
// near to it as makes the window fit. A window longer or wider than the area is put at the
// area's top or left edge, so that its title bar stays on it.
QPoint FitOnScreen(QPoint designed, QSize frame, const QRect& available);
