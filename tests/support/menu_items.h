#pragma once

#include <QAction>
#include <QKeySequence>
#include <QString>
#include <QWidget>

// The item of a widget's menu with this text, or with this key; none when it has no such item.
inline QAction* MenuItem(const QWidget& owner, const QString& text) {
    for (QAction* action : owner.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

inline QAction* MenuItemFor(const QWidget& owner, const QKeySequence& key) {
    for (QAction* action : owner.actions())
        if (action->shortcut() == key)
            return action;
    return nullptr;
}
