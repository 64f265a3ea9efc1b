#pragma once

#include <QPushButton>

// A push button that, when disabled while it has the focus, hands the focus back to its window
// instead of passing it on to the next control. With the focus, Return and Enter press it, as
// Space does.
class TBitBtn : public QPushButton {
    Q_OBJECT

public:
    explicit TBitBtn(QWidget* parent = nullptr);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
};
