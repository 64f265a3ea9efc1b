/*
 * Chooses how classic controls appear to assistive technology, by class name. A top-level form
 * gets an interface whose child methods all work from one filtered list, so that counts and
 * indices agree with the bevels gone.
 */
#include "accessible.h"

#include "bevel.h"

#include <QAccessibleWidget>

namespace {

// A form, with the bevels among its controls left out.
class TFormAccessible : public QAccessibleWidget {
public:
    explicit TFormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(Controls().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QAccessibleInterface*> controls = Controls();
        return index >= 0 && index < controls.size() ? controls[index] : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        // The list holds non-const pointers, hence the cast; a bevel or a stranger gives -1.
        return static_cast<int>(Controls().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    QList<QAccessibleInterface*> Controls() const {
        QList<QAccessibleInterface*> controls;
        // The calls name the base class because the overrides here build on this list, and calling
        // them would recurse without end.
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* control = QAccessibleWidget::child(i);
            if (control && !qobject_cast<TBevel*>(control->object()))
                controls << control;
        }
        return controls;
    }
};

} // namespace

QAccessibleInterface* AccessibleControl(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // A form embedded in another widget is no window, so it falls through to null.
    if (className == "TForm" && widget->isWindow())
        return new TFormAccessible(widget);
    if (className == "TPaintBox")
        return new QAccessibleWidget(widget, QAccessible::Canvas);
    return nullptr;
}
