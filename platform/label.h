#pragma once

#include <QLabel>

// A caption that sizes itself to its text, keeping its top-left corner.
class TLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};
