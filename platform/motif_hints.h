#pragma once

#include <Qt>

class QWidget;

// Tells an X11 window manager that the top-level `window` can be moved and closed but neither
// resized nor maximized: Qt's own Motif hints always allow resizing, and some managers then
// draw a maximize button. The minimize function and button follow `flags`. Does nothing on
// other platforms. Call it once the native window exists and before it is mapped.
void AskForFixedFrame(QWidget& window, Qt::WindowFlags flags);
