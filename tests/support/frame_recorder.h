#pragma once

#include "Unit1.h"
#include "values.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <functional>
#include <vector>

// What the plot of a window shows now, as the window itself would paint it.
inline QImage GrabPlot(TForm1& form) {
    return form.grab(form.PaintBox1->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Watches the plot of a window: one record per repaint that reaches it, with the state of the
// window's controls at that moment. During a run every repaint is one step's frame. It also
// counts the changes of the plot's tooltip.
class FrameRecorder : public QObject {
public:
    struct Frame {
        ValueArray values;
        bool randomEnabled;
        bool startEnabled;
        bool selectorEnabled;
        bool windowVisible;
        int pause;
        qint64 msecs;
        QString title;
        QString hint;
    };

    explicit FrameRecorder(TForm1& form) : m_form(form) {
        form.PaintBox1->installEventFilter(this);
        m_clock.start();
    }

    std::vector<Frame> frames;
    int hintChanges = 0;
    // Called after each frame is recorded, with its index.
    std::function<void(std::size_t)> onFrame;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTipChange)
            ++hintChanges;
        if (event->type() == QEvent::Paint) {
            frames.push_back({Values, m_form.BitBtn1->isEnabled(), m_form.BitBtn2->isEnabled(),
                              m_form.ComboBox1->isEnabled(), m_form.isVisible(),
                              m_form.TrackBar1->value(), m_clock.elapsed(), m_form.windowTitle(),
                              m_form.PaintBox1->toolTip()});
            if (onFrame)
                onFrame(frames.size() - 1);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1& m_form;
    QElapsedTimer m_clock;
};
