/*
 * Puts the data items on the owner's menu and passes each choice on as a signal, making no data
 * itself.
 */
#include "data_menu.h"

#include "program_window.h"
#include "texts.h"

#include <QMenu>

DataMenu::DataMenu(QWidget* owner) : m_shapes(std::make_unique<QMenu>("New data")) {
    for (Shape shape : Shapes)
        connect(m_shapes->addAction(ShapeTitle(shape)), &QAction::triggered, this,
                [this, shape] { emit shapeChosen(shape); });
    m_shapes->addSeparator();
    connect(m_shapes->addAction(QString("Your own values\u2026")), &QAction::triggered, this,
            &DataMenu::ownValuesAsked);
    owner->addAction(m_shapes->menuAction());
    m_lastRun =
        AddWindowAction(owner, "The last run's start data", {}, this, &DataMenu::lastRunAsked);
    m_lastRun->setEnabled(false);
}

// Defined here, where QMenu is a complete type: the header only declares it, and the unique_ptr
// could not delete it there.
DataMenu::~DataMenu() = default;

void DataMenu::Enable(bool on, bool lastRun) {
    m_shapes->menuAction()->setEnabled(on);
    m_lastRun->setEnabled(on && lastRun);
}
