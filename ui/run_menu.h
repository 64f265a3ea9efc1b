#pragma once

#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QStyleOptionMenuItem>
#include <memory>

class QAction;
class RunControl;

// "Period" for ".", "Comma" for ",", "Ctrl+C" as ever: a key as a menu shows it, a character
// too small to see from the back of a room by its name, as Qt names its keys.
QString MenuKeyText(const QKeySequence& keys);

// A menu that shows its items' keys as MenuKeyText names them, its shortcut column as wide as
// the names need.
class KeyNamedMenu : public QMenu {
    Q_OBJECT

public:
    using QMenu::QMenu;

    // Makes the menu wide enough for the names; after its items change.
    void FitNames();
    // The item as the menu draws it: its text, its key after a tab, and the key column's width.
    QStyleOptionMenuItem ItemOption(const QAction* action) const;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    int m_keysWidth = 0;
};

// A window's context menu over its run. Opening it pauses the run, and the title says so;
// closing it resumes the run, unless the user chose meanwhile what the run does. Every key the
// menu shows beside an item works in the open menu as outside it, and the window goes on
// behind it: a paused run can be stepped through.
class RunMenu : public QObject {
    Q_OBJECT

public:
    // `parent` owns the menu and its lifetime; without one the menu is this object's own.
    explicit RunMenu(RunControl& run, QWidget* parent = nullptr);
    ~RunMenu() override;

    // Opens the menu with `items` at `where`, on the screen; nothing while it is open.
    void Open(const QPoint& where, const QList<QAction*>& items);
    // The run stays as the user chose it (paused, stepped or stopped) once the menu closes.
    void KeepRunAsChosen();
    // Choosing `action`, in the menu or by its key, keeps the run as chosen.
    void Keeps(QAction* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Shown();
    void Hidden();
    void Resume();

    RunControl& m_run;
    KeyNamedMenu* m_menu;
    std::unique_ptr<KeyNamedMenu> m_own;
    bool m_resume = false;
};
