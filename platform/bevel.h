#pragma once

#include <QWidget>

// A sunken one-pixel frame: shadow on the top and left edges, highlight on the bottom and right.
// Its inside is left untouched, so it can surround another control.
class TBevel : public QWidget {
    Q_OBJECT

public:
    explicit TBevel(QWidget* parent = nullptr);

    // Zoomed, each edge is `zoom` pixels wide, as the frame drawn that many times as large.
    void SetZoom(int zoom);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_edge = 1;
};
