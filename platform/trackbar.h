#pragma once

#include <QSlider>

// A slider whose thumb has a set length across the channel. The arrow keys move it by its
// single step, clicks beside the thumb and the page keys by its page step.
class TTrackBar : public QSlider {
    Q_OBJECT
    Q_PROPERTY(int thumbLength READ thumbLength WRITE setThumbLength)

public:
    explicit TTrackBar(QWidget* parent = nullptr);

    int thumbLength() const { return m_thumbLength; }
    void setThumbLength(int length);

private:
    int m_thumbLength = 20;
};
