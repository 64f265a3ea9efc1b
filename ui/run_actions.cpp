/*
 * Puts a run's controls on a window's menu and keeps them in step with the run, whose changed
 * signal makes Update read its state afresh. The first item either toggles the pause or calls the
 * start callback; the others call the RunControl directly. StartWhenShown separately holds a start
 * request until its window is shown.
 */
#include "run_actions.h"

#include "program_window.h"
#include "run_control.h"
#include "run_menu.h"

#include <QAction>
#include <utility>

RunActions::RunActions(QWidget* owner, RunControl& run, RunMenu& menu, std::function<void()> start)
    : m_run(run), m_start(std::move(start)) {
    m_pause = AddWindowAction(owner, "Pause", Qt::Key_Space, this, &RunActions::PauseOrStart);
    m_stepForward =
        AddWindowAction(owner, "Step forward", Qt::Key_Period, &run, &RunControl::StepForward);
    m_stepBack = AddWindowAction(owner, "Step back", Qt::Key_Comma, &run, &RunControl::StepBack);
    m_stop = AddWindowAction(owner, "Stop", Qt::Key_Escape, &run, &RunControl::Stop);
    for (QAction* action : {m_pause, m_stepForward, m_stepBack, m_stop})
        menu.Keeps(action);
    connect(&run, &RunControl::changed, this, &RunActions::Update);
    Update();
}

void RunActions::PauseOrStart() {
    if (m_run.Running() || !m_start)
        m_run.TogglePause();
    else
        m_start();
}

void RunActions::Update() {
    // False without a start callback, so at rest the item then reads Pause.
    const bool starts = m_start && !m_run.Running();
    m_pause->setText(starts ? "Start" : m_run.Paused() ? "Resume" : "Pause");
    m_pause->setEnabled(starts || m_run.CanPause());
    m_stepForward->setEnabled(m_run.CanStepForward());
    m_stepBack->setEnabled(m_run.CanStepBack());
    m_stop->setEnabled(m_run.CanStop());
}

void StartWhenShown::Shown(QObject* window, const std::function<void()>& start) {
    // Reading the request clears it, so showing the window again starts nothing.
    if (!std::exchange(m_asked, false))
        return;
    QMetaObject::invokeMethod(window, start, Qt::QueuedConnection);
}
