#include "form.h"

#include "application.h"
#include "colors.h"
#include "motif_hints.h"
#include "placement.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QScreen>

TForm::TForm(QWidget* parent) : QWidget(parent) {
    QPalette background = palette();
    background.setColor(QPalette::Window, ToQColor(clBtnFace));
    setPalette(background);
    setAutoFillBackground(true);

    QFont classic;
    classic.setFamilies({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"});
    classic.setStyleHint(QFont::SansSerif);
    classic.setPixelSize(11);
    setFont(classic);
}

void TForm::closeEvent(QCloseEvent* event) {
    Application->Terminate();
    event->ignore();
}

void TForm::MoveOnScreen(QPoint designed) {
    m_designedPos = designed;
    m_placing = true;
    FitFrameOnScreen();
}

bool TForm::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Shown means created, and not yet mapped: the manager reads the hints as it maps it.
    if (event->type() == QEvent::Show && isWindow() && minimumSize() == maximumSize())
        AskForFixedFrame(*this, windowFlags());
    if (m_placing && (event->type() == QEvent::Show || event->type() == QEvent::Move)) {
        // Without a window manager there is no frame, and the first placement stands.
        const bool framed = frameGeometry().size() != size();
        if (framed || event->type() == QEvent::Show)
            FitFrameOnScreen();
        m_placing = !framed;
    }
    // The window is named by its title, and a screen reader is told when that changes.
    if (event->type() == QEvent::WindowTitleChange && accessibleName().isEmpty()) {
        QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChanged);
    }
    return handled;
}

void TForm::FitFrameOnScreen() {
    const QScreen* where = screen();
    if (!where)
        return;
    const QRect frame = frameGeometry();
    // Scaled, the screen and the frame are rounded to whole logical pixels, which can promise a
    // pixel more room than the screen has.
    const int rounding = where->devicePixelRatio() == 1.0 ? 0 : 1;
    const QPoint place = FitOnScreen(m_designedPos, frame.size() + QSize(rounding, rounding),
                                     where->availableGeometry());
    // move() places the frame's corner, as a window manager frames the window there.
    if (place != frame.topLeft())
        move(place);
}
