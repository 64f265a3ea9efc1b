#include "hint.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QScreen>
#include <QStringList>
#include <QToolTip>
#include <QWidget>

namespace {

// The tooltip's text as it is shown on the control's screen.
QString Shown(const QWidget& control, const QString& text) {
    const QScreen* screen = control.screen();
    if (!screen || text.isEmpty())
        return text;
    // The tooltip's frame and margins take a few pixels on each side.
    constexpr int Margins = 24;
    return WrapAtCommas(text, QFontMetrics(QToolTip::font()),
                        screen->availableGeometry().width() - Margins);
}

// Where a tooltip shown without a pointer over the control goes: at the control's corner.
QPoint HintPlace(const QWidget& control) {
    const QPoint pointer = QCursor::pos();
    if (control.rect().contains(control.mapFromGlobal(pointer)))
        return pointer;
    return control.mapToGlobal(QPoint(0, 0));
}

// Shows the control's tooltips as SetHint does, for a pointer that rests on it too.
class HintFilter : public QObject {
public:
    static constexpr const char* Name = "sortvisHint";

    explicit HintFilter(QObject* parent) : QObject(parent) { setObjectName(Name); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* control = qobject_cast<QWidget*>(watched);
        if (!control || event->type() != QEvent::ToolTip || control->toolTip().isEmpty())
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), Shown(*control, control->toolTip()), control);
        return true;
    }
};

} // namespace

void SetHint(QWidget& control, const QString& text) {
    if (!control.findChild<QObject*>(HintFilter::Name, Qt::FindDirectChildrenOnly))
        control.installEventFilter(new HintFilter(&control));
    const QString shown = control.toolTip();
    if (shown == text)
        return;
    control.setToolTip(text);
    if (QToolTip::isVisible() && QToolTip::text() == Shown(control, shown))
        QToolTip::showText(HintPlace(control), Shown(control, text), &control);
}

QString WrapAtCommas(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    for (const QString& line : text.split('\n')) {
        if (metrics.horizontalAdvance(line) <= width) {
            lines << line;
            continue;
        }
        // Greedy: as many comma-ended pieces on a line as fit.
        QString current;
        qsizetype from = 0;
        while (from < line.size()) {
            const qsizetype comma = line.indexOf(',', from);
            const qsizetype end = comma < 0 ? line.size() : comma + 1;
            const QString piece = line.mid(from, end - from);
            if (!current.isEmpty() && metrics.horizontalAdvance(current + piece) > width) {
                lines << current;
                current.clear();
            }
            current += piece;
            from = end;
        }
        lines << current;
    }
    return lines.join('\n');
}
