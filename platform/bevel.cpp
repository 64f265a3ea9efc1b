#include "bevel.h"

#include <QPainter>

TBevel::TBevel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent*) {
    // Each edge is filled as a one-pixel rectangle rather than drawn as a line: a line is
    // centred on its pixel and, at a fractional or integer scale above 1, spills half its width
    // into the control inside and is clipped off outside.
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const int e = m_edge;
    painter.fillRect(QRect(0, 0, w - e, e), palette().color(QPalette::Dark));
    painter.fillRect(QRect(0, 0, e, h - e), palette().color(QPalette::Dark));
    painter.fillRect(QRect(0, h - e, w, e), palette().color(QPalette::Light));
    painter.fillRect(QRect(w - e, 0, e, h), palette().color(QPalette::Light));
}

void TBevel::SetZoom(int zoom) {
    m_edge = zoom;
    update();
}
