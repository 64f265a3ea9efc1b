#include "hint.h"

#include <QCursor>
#include <QToolTip>
#include <QWidget>

void SetHint(QWidget& control, const QString& text) {
    const QString shown = control.toolTip();
    if (shown == text)
        return;
    control.setToolTip(text);
    if (QToolTip::isVisible() && QToolTip::text() == shown)
        QToolTip::showText(QCursor::pos(), text, &control);
}
