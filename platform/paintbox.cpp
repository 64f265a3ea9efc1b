#include "paintbox.h"

#include <QPaintEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent), m_canvas(*this) {
    // Every pixel is painted here, so Qt need not paint the window's background under it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent* event) {
    Paint(event->region());
    emit painted();
}

void TPaintBox::Paint(const QRegion& region) {
    QPainter painter(this);
    painter.setClipRegion(region);
    const QImage& frame = m_canvas.Image();
    // Nothing drawn yet, or a frame of another size: the background where it does not reach.
    if (frame.isNull() || frame.deviceIndependentSize() * Zoom() != QSizeF(size()))
        painter.fillRect(rect(), palette().color(QPalette::Window));
    if (frame.isNull())
        return;
    if (Zoom() == 1) {
        painter.drawImage(QPoint(0, 0), frame);
        return;
    }
    // Zoomed, the frame's device pixels are the box's own, one to one.
    painter.drawImage(QRectF(QPointF(0, 0), frame.deviceIndependentSize() * Zoom()), frame,
                      QRectF(frame.rect()));
}

void TPaintBox::SetZoom(int zoom) {
    if (zoom == Zoom())
        return;
    m_canvas.SetZoom(zoom);
    update();
}
