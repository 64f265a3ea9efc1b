#pragma once

#include "canvas.h"

#include <QWidget>

// A plain drawing area: whatever is drawn on its canvas, and nothing before the first drawing.
class TPaintBox : public QWidget {
    Q_OBJECT

public:
    explicit TPaintBox(QWidget* parent = nullptr);

    TCanvas& Canvas() { return m_canvas; }
    // The box is `zoom` times its drawing's size, each of the drawing's pixels a zoom × zoom
    // block; 1 draws it as it is.
    void SetZoom(int zoom);
    int Zoom() const { return m_canvas.Zoom(); }
    // The drawing's area in its own logical pixels: the box's at zoom 1.
    QRect DrawingRect() const { return QRect(QPoint(0, 0), size() / Zoom()); }

signals:
    // The box has been painted, with whatever its canvas holds.
    void painted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Paint(const QRegion& region);

    TCanvas m_canvas;
};
