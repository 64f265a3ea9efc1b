#pragma once

#include "canvas.h"

#include <QWidget>

// A plain drawing area: whatever is drawn on its canvas, and nothing before the first drawing.
class TPaintBox : public QWidget {
    Q_OBJECT

public:
    explicit TPaintBox(QWidget* parent = nullptr);

    TCanvas& Canvas() { return m_canvas; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TCanvas m_canvas;
};
