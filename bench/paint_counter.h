#pragma once

#include <QEvent>
#include <QObject>

// Counts the repaints that reach a widget it filters, so that a sample without one is seen.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
