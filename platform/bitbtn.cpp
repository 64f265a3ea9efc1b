#include "bitbtn.h"

#include <QKeyEvent>

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {}

bool TBitBtn::focusNextPrevChild(bool next) {
    // Qt asks a control that is being disabled with the focus to pass the focus on; refusing
    // leaves no control focused.
    if (!isEnabled())
        return false;
    return QPushButton::focusNextPrevChild(next);
}

void TBitBtn::keyPressEvent(QKeyEvent* event) {
    // Qt presses a button on Enter only in dialogs, and marking it a dialog's default button
    // would change how the style draws it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        // Held down, the key presses the button once, as Space does.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
