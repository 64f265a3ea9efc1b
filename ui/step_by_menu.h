#pragma once

#include "step_by.h"

#include <QObject>
#include <array>
#include <memory>

class QAction;
class QMenu;
class QWidget;
class RunControl;

// The plot menu's "Step by": how far a frame of the run goes, one item checked for each mode,
// and the item's key G, which goes round the modes in the open menu as outside it.
class StepByMenu : public QObject {
    Q_OBJECT

public:
    // The item goes onto `owner`'s menu; the mode is the run's.
    StepByMenu(QWidget* owner, RunControl& run);
    ~StepByMenu() override;

    // The run's mode from the next frame on, checked in the menu.
    void Choose(StepBy mode);

private:
    void ChooseNext();

    RunControl& m_run;
    // Not a child of the window, which has only the controls of its form as children.
    std::unique_ptr<QMenu> m_menu;
    std::array<QAction*, StepByModes.size()> m_actions{};
};
