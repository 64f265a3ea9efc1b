#pragma once

#include <QWidget>

// A sunken one-pixel frame: shadow on the top and left edges, highlight on the bottom and right.
// Its inside is left untouched, so it can surround another control.
class TBevel : public QWidget {
    Q_OBJECT

public:
    explicit TBevel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
