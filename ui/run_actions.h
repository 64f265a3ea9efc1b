#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QWidget;
class RunControl;
class RunMenu;

// A run's four items on a window's menu, each with its key: Pause (Resume while paused; Start
// at rest where the window can start a run), Step forward, Step back and Stop. They are wired
// to the run and enabled where they apply; disabled, they leave their keys to the controls.
// Choosing one, in the menu or by its key, keeps the run as chosen once the menu closes.
class RunActions : public QObject {
    Q_OBJECT

public:
    // The items go onto `owner`'s menu, whose shortcuts work whatever control has the focus.
    // With `start`, the first item starts a run when none is under way.
    RunActions(QWidget* owner, RunControl& run, RunMenu& menu, std::function<void()> start = {});

    QAction* Pause() const { return m_pause; }
    QAction* StepForward() const { return m_stepForward; }
    QAction* StepBack() const { return m_stepBack; }
    QAction* Stop() const { return m_stop; }
    // The four in their menu's order, for another window's menu.
    QList<QAction*> All() const { return {m_pause, m_stepForward, m_stepBack, m_stop}; }

private slots:
    void PauseOrStart();
    void Update();

private:
    RunControl& m_run;
    std::function<void()> m_start;
    QAction* m_pause = nullptr;
    QAction* m_stepForward = nullptr;
    QAction* m_stepBack = nullptr;
    QAction* m_stop = nullptr;
};

// A run asked for before its window is shown (--start, or the race window alone) starts once
// the window is on the screen.
class StartWhenShown {
public:
    void Ask() { m_asked = true; }
    // From the window's showEvent: queues `start` once, so that the window is on the screen
    // before the run begins.
    void Shown(QObject* window, const std::function<void()>& start);

private:
    bool m_asked = false;
};
