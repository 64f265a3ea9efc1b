#include "paintbox.h"

#include <QPaintEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent), m_canvas(*this) {
    // Every pixel is painted here, so Qt need not paint the window's background under it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const QImage& frame = m_canvas.Image();
    // Nothing drawn yet, or a frame of another size: the background where it does not reach.
    if (frame.isNull() || frame.deviceIndependentSize() != QSizeF(size()))
        painter.fillRect(rect(), palette().color(QPalette::Window));
    if (!frame.isNull())
        painter.drawImage(QPoint(0, 0), frame);
}
