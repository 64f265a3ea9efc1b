/*
 * Builds a submenu with one checkable item per mode and passes the choice to the run. A click and
 * the shortcut both end in Choose, which sets the mode and then the check marks.
 */
#include "step_by_menu.h"

#include "run_control.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>

StepByMenu::StepByMenu(QWidget* owner, RunControl& run)
    : m_run(run), m_menu(std::make_unique<QMenu>("Step by")) {
    auto* group = new QActionGroup(m_menu.get());
    group->setExclusive(true);
    for (std::size_t k = 0; k < StepByModes.size(); ++k) {
        const StepBy mode = StepByModes[k];
        QAction* action = m_menu->addAction(StepByTitle(mode));
        action->setCheckable(true);
        action->setChecked(mode == m_run.By());
        group->addAction(action);
        // Bound to triggered, not toggled: the setChecked calls in Choose emit only toggled, so
        // they cannot call Choose again.
        connect(action, &QAction::triggered, this, [this, mode] { Choose(mode); });
        m_actions[k] = action;
    }
    QAction* item = m_menu->menuAction();
    item->setShortcut(Qt::Key_G);
    item->setShortcutContext(Qt::WindowShortcut);
    connect(item, &QAction::triggered, this, &StepByMenu::ChooseNext);
    owner->addAction(item);
}

// Defined here, where QMenu is a complete type, as the unique_ptr needs to delete it.
StepByMenu::~StepByMenu() = default;

void StepByMenu::Choose(StepBy mode) {
    m_run.SetStepBy(mode);
    for (std::size_t k = 0; k < StepByModes.size(); ++k)
        m_actions[k]->setChecked(StepByModes[k] == mode);
}

void StepByMenu::ChooseNext() {
    Choose(NextStepBy(m_run.By()));
}
