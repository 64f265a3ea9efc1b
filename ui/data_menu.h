#pragma once

#include "shapes.h"

#include <QList>
#include <QObject>
#include <memory>

class QAction;
class QMenu;
class QWidget;

// The plot menu's data items: "New data", the shapes and "Your own values…", and "The last
// run's start data". The window says when they work: exactly when "Random" could make data.
class DataMenu : public QObject {
    Q_OBJECT

public:
    // The items go onto `owner`'s menu.
    explicit DataMenu(QWidget* owner);
    ~DataMenu() override;

    // New data can be made now, or not; the last run's start data only once a run has begun.
    void Enable(bool on, bool lastRun);

signals:
    void shapeChosen(Shape shape);
    void ownValuesAsked();
    void lastRunAsked();

private:
    // Not a child of the window, which has only the controls of its form as children.
    std::unique_ptr<QMenu> m_shapes;
    QAction* m_lastRun = nullptr;
};
