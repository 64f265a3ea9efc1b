#include "run_menu.h"

#include "program_window.h"
#include "run_control.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <utility>

RunMenu::RunMenu(RunControl& run, QWidget* parent) : m_run(run), m_menu(new QMenu(parent)) {
    if (!parent)
        m_own.reset(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &RunMenu::Shown);
    connect(m_menu, &QMenu::aboutToHide, this, &RunMenu::Hidden);
    m_menu->installEventFilter(this);
}

RunMenu::~RunMenu() = default;

void RunMenu::Open(const QPoint& where, const QList<QAction*>& items) {
    if (m_menu->isVisible())
        return;
    m_menu->clear();
    m_menu->addActions(items);
    m_menu->popup(where);
}

void RunMenu::KeepRunAsChosen() {
    m_resume = false;
}

void RunMenu::Keeps(QAction* action) {
    connect(action, &QAction::triggered, this, &RunMenu::KeepRunAsChosen);
}

bool RunMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_menu && event->type() == QEvent::KeyPress &&
        TriggerMenuKey(*m_menu, *static_cast<QKeyEvent*>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}

void RunMenu::Shown() {
    // The run waits while the user reads the menu, and the title says so.
    if (m_run.CanPause() && !m_run.Paused()) {
        m_run.TogglePause();
        m_resume = true;
    }
}

void RunMenu::Hidden() {
    // Queued: a chosen item is triggered only after its menu has closed.
    if (m_resume)
        QMetaObject::invokeMethod(this, &RunMenu::Resume, Qt::QueuedConnection);
}

void RunMenu::Resume() {
    if (m_menu->isVisible() || !std::exchange(m_resume, false))
        return;
    if (m_run.Paused())
        m_run.TogglePause();
}
