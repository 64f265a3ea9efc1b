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
    painter.fillRect(QRect(0, 0, w - 1, 1), palette().color(QPalette::Dark));
    painter.fillRect(QRect(0, 0, 1, h - 1), palette().color(QPalette::Dark));
    painter.fillRect(QRect(0, h - 1, w, 1), palette().color(QPalette::Light));
    painter.fillRect(QRect(w - 1, 0, 1, h), palette().color(QPalette::Light));
}
