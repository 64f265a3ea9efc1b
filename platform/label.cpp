#include "label.h"

#include <QEvent>

TLabel::TLabel(QWidget* parent) : QLabel(parent) {}

bool TLabel::event(QEvent* event) {
    // Polish comes once before the label is first shown, after the form has set its text.
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
        resize(sizeHint());
    return QLabel::event(event);
}
