/*
 * Lets each slider decide its own thumb length: a private proxy style asks the slider for that one
 * metric and passes the others on to the base style.
 */
#include "trackbar.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

// The application's style, but with the thumb as long across the channel as its slider asks.
class ThumbLengthStyle : public QProxyStyle {
public:
    // A proxy style owns its base and would take over the application's own style, so it gets a
    // new one of the same name.
    ThumbLengthStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_SliderControlThickness) {
            if (const auto* trackBar = qobject_cast<const TTrackBar*>(widget))
                return trackBar->thumbLength();
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    auto* style = new ThumbLengthStyle;
    // setStyle() does not take ownership; as the parent, the slider deletes the style.
    style->setParent(this);
    setStyle(style);
}

void TTrackBar::setThumbLength(int length) {
    m_thumbLength = length;
    // The thumb's length affects the size hint as well as the picture, so the layout is told
    // before the repaint.
    updateGeometry();
    update();
}
