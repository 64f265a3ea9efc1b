#include "paintbox.h"

#include <QPaintEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent), m_canvas(*this) {}

void TPaintBox::paintEvent(QPaintEvent* event) {
    const QImage& frame = m_canvas.Image();
    if (frame.isNull())
        return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(QPoint(0, 0), frame);
}
