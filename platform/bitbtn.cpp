#include "bitbtn.h"

#include <QKeyEvent>
#include <QPointer>
#include <utility>

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {}

bool TBitBtn::event(QEvent* event) {
    const bool hadFocus = window()->focusWidget() == this;
    const QPointer<TBitBtn> alive(this);
    const bool handled = QPushButton::event(event);
    // The click, a whole run perhaps, is over; a control the user focused meanwhile keeps it.
    if (alive && hadFocus && !m_holding && !window()->focusWidget())
        KeepFocusNear();
    return handled;
}

void TBitBtn::HoldFocus() {
    m_holding = true;
}

void TBitBtn::LetFocusGo() {
    if (!std::exchange(m_holding, false))
        return;
    // A control the user focused meanwhile keeps it.
    if (!window()->focusWidget())
        KeepFocusNear();
}

void TBitBtn::KeepFocusNear() {
    QWidget* candidate = this;
    do {
        if (candidate->isEnabled() && candidate->isVisible() &&
            (candidate->focusPolicy() & Qt::TabFocus) && candidate->window() == window()) {
            candidate->setFocus(Qt::TabFocusReason);
            return;
        }
        candidate = candidate->nextInFocusChain();
    } while (candidate && candidate != this);
}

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
