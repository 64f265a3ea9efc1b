#pragma once

#include "form.h"

#include <QAction>
#include <QKeySequence>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QKeyEvent;
class QMenu;

// What every window of the program is: a fixed-size top-level window with a title, a system
// menu and a close box, placed by the main window's rule, with the program's icon. Called from
// a form's constructor once its form file is set up, which keeps only the window's size.
void SetUpProgramWindow(TForm& form);

// Whether a title fits a window manager's title bar over the main window: 241 pixels in the
// usual bold 8 point sans of 100 dots an inch.
bool FitsTitleBar(const QString& title);

// An item of `owner`'s context menu whose shortcut works whatever control of the window has
// the focus.
template <class Receiver>
QAction* AddWindowAction(QWidget* owner, const QString& text, const QKeySequence& shortcut,
                         Receiver* receiver, void (Receiver::*handler)()) {
    auto* action = new QAction(text, owner);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, receiver, handler);
    owner->addAction(action);
    return action;
}

// Where the outer corner of a window of outer size `frame` goes beside `beside`, the outer
// geometry of a window on the screen: right of it where `available` has room there, else left
// of it, else on the side with more room, moved onto the area as little as it takes (see
// FitOnScreen); the top edges level where the area allows.
QPoint PlaceBeside(const QRect& beside, QSize frame, const QRect& available);

// Where a window of outer size `frame` and the window `beside` (its outer geometry) go, so
// that the window is beside it and covers none of `keep` (inside `beside`): where PlaceBeside
// puts it, or, where that covers some of `keep`, with `beside` moved along the screen as
// little as makes it clear. Where no move does, `beside` goes to the edge of the area with
// the most room, and `width` is what the window may narrow to, when it may.
struct SideBySide {
    QPoint beside;
    QPoint window;
    int width = 0;
};
SideBySide ArrangeBeside(const QRect& beside, const QRect& keep, QSize frame,
                         const QRect& available, bool narrows);

// Shows `window` beside `beside`, as ArrangeBeside puts them, so that `beside`'s plot and
// buttons (`keep`, in its own coordinates; all of it when empty) stay in view, or where the
// user last put the window, which is kept for the next start, where that leaves them in view;
// or brings it to the front where it is already shown.
void ShowBeside(TForm& window, TForm& beside, const QRect& keep = {});

// A key pressed in an open context menu: triggers the enabled item of `menu` whose key it is,
// as the key does outside the menu, and returns true; false for any other key. The menu stays
// open, but for an item that opens a dialog ("Save..."), which closes it first. Esc closes the
// menu, as in any menu.
bool TriggerMenuKey(QMenu& menu, const QKeyEvent& key);
