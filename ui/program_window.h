#pragma once

#include "form.h"

#include <QAction>
#include <QKeySequence>
#include <QString>
#include <QWidget>

// What every window of the program is: a fixed-size top-level window with a title, a system
// menu and a close box, placed by the main window's rule, with the program's icon. Called from
// a form's constructor once its form file is set up, which keeps only the window's size.
void SetUpProgramWindow(TForm& form);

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
