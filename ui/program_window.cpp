/*
 * Gives the program's windows their common look and finds places for them on the screen.
 * ShowBeside joins the parts: a hidden window goes back to its stored place if that leaves the
 * kept area in view, otherwise ArrangeBeside searches for one, asking PlaceBeside at each trial
 * shift. PlaceKeeper stores the place under the key that ShowBeside reads. Stored and arranged
 * places are outer ones, frame included, so ShowBeside takes the margins off before it sets a
 * size.
 */
#include "program_window.h"

#include "placement.h"

#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <algorithm>

void SetUpProgramWindow(TForm& form) {
    form.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Minimum and maximum size become equal, which ShowBeside takes as the sign that a stored size
    // must not be applied.
    form.setFixedSize(form.size());
    form.MoveOnScreen({317, 145});
    QIcon icon;
    icon.addFile(":/icons/sortvis-48.png");
    icon.addFile(":/icons/sortvis-256.png");
    form.setWindowIcon(icon);
}

bool FitsTitleBar(const QString& title) {
    static const QFontMetrics metrics = [] {
        QFont font("Sans");
        font.setStyleHint(QFont::SansSerif);
        font.setBold(true);
        font.setPixelSize(11);
        return QFontMetrics(font);
    }();
    return metrics.horizontalAdvance(title) <= 241;
}

QPoint PlaceBeside(const QRect& beside, QSize frame, const QRect& available) {
    const int right = beside.right() + 1;
    const int left = beside.left() - frame.width();
    const int roomRight = available.right() - beside.right();
    // With the area 0 to 1279 across, `beside` 317 to 716 and a frame 600 wide, 563 are free on
    // the right and 317 on the left: neither is enough, so the roomier right stays and FitOnScreen
    // pulls the window back.
    const int roomLeft = beside.left() - available.left();
    int x = right;
    if (roomRight < frame.width() && (roomLeft >= frame.width() || roomLeft > roomRight))
        x = left;
    return FitOnScreen({x, beside.top()}, frame, available);
}

SideBySide ArrangeBeside(const QRect& beside, const QRect& keep, QSize frame,
                         const QRect& available, bool narrows) {
    auto arranged = [&](int dx) {
        const QRect moved = beside.translated(dx, 0);
        const QPoint place = PlaceBeside(moved, frame, available);
        return SideBySide{moved.topLeft(), place, frame.width()};
    };
    auto clear = [&](int dx, const SideBySide& arrangement) {
        return !QRect(arrangement.window, frame).intersects(keep.translated(dx, 0));
    };
    // The least move either way that leaves the window clear of what is kept in view.
    const int toLeft = beside.left() - available.left();
    const int toRight = available.right() - beside.right();
    // Shifts are tried outward from 0, left before right, so the first clear one is the smallest.
    // Those that would leave `beside` over an edge of the area are skipped, so the side with less
    // room drops out early.
    for (int step = 0; step <= std::max(toLeft, toRight); ++step) {
        for (int dx : {-step, step}) {
            if (dx < -toLeft || dx > toRight)
                continue;
            const SideBySide arrangement = arranged(dx);
            if (clear(dx, arrangement))
                return arrangement;
        }
    }
    // No room for both: `beside` at the edge, the window on the other side of it.
    const int dx = toLeft <= toRight ? -toLeft : toRight;
    SideBySide arrangement = arranged(dx);
    const int room = available.width() - beside.width();
    if (narrows && room > 0) {
        // In an area 1280 wide with `beside` 800 wide, 480 are left, so a frame of 600 narrows to
        // 480. The place is then worked out again, since the one found for 600 had to overlap
        // `beside`.
        arrangement.width = std::min(frame.width(), room);
        arrangement.window = PlaceBeside(beside.translated(dx, 0),
                                         QSize(arrangement.width, frame.height()), available);
    }
    return arrangement;
}

namespace {

QString PlaceKey(const QWidget& window) {
    return "windows/" + window.objectName();
}

// Keeps the window's place and size for the next start whenever it is hidden or closed.
class PlaceKeeper : public QObject {
public:
    explicit PlaceKeeper(QWidget& window) : QObject(&window) {
        setObjectName("sortvisPlaceKeeper");
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        // At a Hide from hide() the window already counts as not visible, at a Close it still
        // counts as visible. The comparison thus drops the Hide of a minimized window, which still
        // counts as visible, and the Close of one already hidden.
        if (window && (event->type() == QEvent::Hide || event->type() == QEvent::Close) &&
            window->isVisible() == (event->type() == QEvent::Close)) {
            QSettings settings("sortvis", "sortvis");
            settings.setValue(PlaceKey(*window), window->frameGeometry());
        }
        return false;
    }
};

} // namespace

void ShowBeside(TForm& window, TForm& beside, const QRect& keep) {
    if (!window.isVisible()) {
        const QRect frame = beside.frameGeometry();
        // Before it is shown the window has no frame yet: it gets one like the other's.
        const QSize margins = frame.size() - beside.size();
        const QScreen* screen = beside.screen();
        const QVariant kept = QSettings("sortvis", "sortvis").value(PlaceKey(window));
        if (!window.findChild<QObject*>("sortvisPlaceKeeper", Qt::FindDirectChildrenOnly))
            new PlaceKeeper(window);
        const QRect inView = keep.isEmpty() ? beside.rect() : keep;
        const QRect keepOnScreen(beside.mapToGlobal(inView.topLeft()), inView.size());
        // The last place stands where it leaves the plot and the buttons in view.
        const QRect last = kept.canConvert<QRect>() ? kept.toRect() : QRect();
        if (!last.isEmpty() && !last.intersects(keepOnScreen)) {
            if (window.minimumSize() != window.maximumSize())
                window.resize(last.size() - margins);
            window.MoveOnScreen(last.topLeft());
        } else if (screen) {
            const bool narrows = window.layout() != nullptr;
            const SideBySide arrangement = ArrangeBeside(
                frame, keepOnScreen, window.size() + margins, screen->availableGeometry(), narrows);
            if (arrangement.beside != frame.topLeft())
                beside.MoveOnScreen(arrangement.beside);
            // The comparison is between outer widths, but setFixedWidth takes the width inside the
            // frame.
            if (arrangement.width < window.width() + margins.width())
                window.setFixedWidth(arrangement.width - margins.width());
            window.MoveOnScreen(arrangement.window);
        }
        window.show();
    }
    window.raise();
    window.activateWindow();
}

bool TriggerMenuKey(QMenu& menu, const QKeyEvent& key) {
    if (key.key() == Qt::Key_Escape)
        return false;
    // Number pad keys carry a modifier of their own; without it they match the shortcut of the
    // same main key.
    const QKeySequence pressed(
        QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isEnabled() || action->shortcut() != pressed)
            continue;
        // The trigger runs the item's handler before it returns, so the menu has to be gone by
        // then.
        if (action->text().endsWith("..."))
            menu.hide();
        action->trigger();
        return true;
    }
    return false;
}
