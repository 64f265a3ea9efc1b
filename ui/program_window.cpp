#include "program_window.h"

#include "placement.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

void SetUpProgramWindow(TForm& form) {
    form.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    form.setFixedSize(form.size());
    form.MoveOnScreen({317, 145});
    QIcon icon;
    icon.addFile(":/icons/sortvis-48.png");
    icon.addFile(":/icons/sortvis-256.png");
    form.setWindowIcon(icon);
}

QPoint PlaceBeside(const QRect& beside, QSize frame, const QRect& available) {
    const int right = beside.right() + 1;
    const int left = beside.left() - frame.width();
    const int roomRight = available.right() - beside.right();
    const int roomLeft = beside.left() - available.left();
    int x = right;
    if (roomRight < frame.width() && (roomLeft >= frame.width() || roomLeft > roomRight))
        x = left;
    return FitOnScreen({x, beside.top()}, frame, available);
}

void ShowBeside(TForm& window, const QWidget& beside) {
    if (!window.isVisible()) {
        const QRect frame = beside.frameGeometry();
        // Before it is shown the window has no frame yet: it gets one like the other's.
        const QSize margins = frame.size() - beside.size();
        const QScreen* screen = beside.screen();
        if (screen)
            window.MoveOnScreen(
                PlaceBeside(frame, window.size() + margins, screen->availableGeometry()));
        window.show();
    }
    window.raise();
    window.activateWindow();
}

bool TriggerMenuKey(QMenu& menu, const QKeyEvent& key) {
    if (key.key() == Qt::Key_Escape)
        return false;
    const QKeySequence pressed(
        QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isEnabled() || action->shortcut() != pressed)
            continue;
        if (action->text().endsWith("..."))
            menu.hide();
        action->trigger();
        return true;
    }
    return false;
}
