#pragma once

#include <QPushButton>

// A push button that, when disabled while it has the focus, hands the focus back to its window
// instead of passing it on to the next control, so that no key meant for it reaches another
// control while its click is handled. Once the click is over, the focus comes back to it if it
// is enabled again, or else goes to the next enabled control in the tab order. With the focus,
// Return and Enter press it, as Space does.
class TBitBtn : public QPushButton {
    Q_OBJECT

public:
    explicit TBitBtn(QWidget* parent = nullptr);

    // While held, the button's work goes on after its click, such as a run played after
    // "Start": the focus stays with the window until it is let go, and then comes back to the
    // button, or its next enabled control, as after the click.
    void HoldFocus();
    void LetFocusGo();

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void KeepFocusNear();

    bool m_holding = false;
};
