#include "bitbtn.h"

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {}

bool TBitBtn::focusNextPrevChild(bool next) {
    // Qt asks a control that is being disabled with the focus to pass the focus on; refusing
    // leaves no control focused.
    if (!isEnabled())
        return false;
    return QPushButton::focusNextPrevChild(next);
}
