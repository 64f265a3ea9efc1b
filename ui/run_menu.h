#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <memory>

class QAction;
class QMenu;
class RunControl;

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
    QMenu* m_menu;
    std::unique_ptr<QMenu> m_own;
    bool m_resume = false;
};
