/*
 * Scales windows by whole factors from a remembered design. Each following window owns a helper
 * object that records its geometry, fonts and layout margins at level 1, then listens for the
 * program-wide level to change. A key action computes a new level, the shared object clamps,
 * announces and stores it, and every helper lays its window out again from the recorded design.
 * The design has to be read before the first scaling, or sizes already enlarged would be taken for
 * designed ones.
 */
#include "zoom.h"

#include "bevel.h"
#include "form.h"
#include "label.h"
#include "paintbox.h"
#include "trackbar.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QLayout>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <map>

namespace {

QSettings Settings() {
    return QSettings("sortvis", "sortvis");
}

constexpr const char* ZoomKey = "view/zoom";

// A font is sized either in pixels or in points; pixelSize() is -1 for one set in points, so the
// size that is really set is the one multiplied.
QFont Scaled(const QFont& designed, int level) {
    QFont font = designed;
    if (designed.pixelSize() > 0)
        font.setPixelSize(designed.pixelSize() * level);
    else
        font.setPointSizeF(designed.pointSizeF() * level);
    return font;
}

QRect Scaled(const QRect& designed, int level) {
    return {designed.topLeft() * level, designed.size() * level};
}

QMargins Scaled(const QMargins& designed, int level) {
    return designed * level;
}

// What a window looked like at zoom 1, and how it is drawn at the level it follows.
class WindowZoom : public QObject {
public:
    explicit WindowZoom(QWidget& window) : QObject(&window), m_window(window) {
        setObjectName(Name);
        ReadDesign(m_window.size());
        // Just the fonts set on a control itself are recorded. The other controls inherit the
        // window's font and follow when Apply() changes that one.
        for (QWidget* child : Controls())
            if (child->testAttribute(Qt::WA_SetFont))
                m_fonts[child] = child->font();
        // The window's layout and those inside it; a control's own layouts are its own.
        for (QLayout* layout : m_window.findChildren<QLayout*>())
            if (layout->parentWidget() == &m_window)
                m_layouts[layout] = {layout->contentsMargins(), layout->spacing()};
        m_font = m_window.font();
        // The helper is a child of the window, so it is deleted with it, and Qt then drops this
        // connection.
        connect(&TZoom::Program(), &TZoom::changed, this, &WindowZoom::Apply);
    }

    static constexpr const char* Name = "sortvisZoom";

    // The window's controls where they stand now, and `size`, are its design at zoom 1.
    void ReadDesign(QSize size) {
        m_size = size;
        // Equal limits mark a window of fixed size; Apply() must then move the limits too, not
        // just resize.
        m_fixed = m_window.minimumSize() == m_window.maximumSize();
        // Controls may have come or gone since the last reading, so the places are collected from
        // scratch.
        m_places.clear();
        for (QWidget* child : Controls()) {
            Design& design = m_places[child];
            design.place = child->geometry();
            if (auto* slider = qobject_cast<TTrackBar*>(child))
                design.thumb = slider->thumbLength();
            if (auto* button = qobject_cast<QAbstractButton*>(child))
                design.icon = button->iconSize();
        }
    }

    // Every size is computed from the design, not from what is on screen, so changes of level do
    // not add up. A control designed at (10, 20), 80 × 25, stands at (30, 60), 240 × 75, at level
    // 3 and returns exactly at level 1.
    void Apply(int level) {
        m_level = level;
        // Fonts come before the controls' places: a caption's size hint below is measured in the
        // font it has by then.
        m_window.setFont(Scaled(m_font, level));
        for (const auto& [widget, font] : m_fonts)
            widget->setFont(Scaled(font, level));
        for (const auto& [layout, spacing] : m_layouts) {
            layout->setContentsMargins(Scaled(spacing.margins, level));
            // A negative spacing stands for no single value, as with a grid whose gaps across and
            // down differ, and is left alone.
            if (spacing.between >= 0)
                layout->setSpacing(spacing.between * level);
        }
        for (const auto& [widget, design] : m_places) {
            // A control in a layout goes where the layout puts it; a caption takes the size of
            // its text.
            if (auto* label = qobject_cast<TLabel*>(widget)) {
                label->move(design.place.topLeft() * level);
                label->resize(label->sizeHint());
            } else if (!InLayout(*widget)) {
                widget->setGeometry(Scaled(design.place, level));
            }
            if (auto* plot = qobject_cast<TPaintBox*>(widget))
                plot->SetZoom(level);
            if (auto* bevel = qobject_cast<TBevel*>(widget))
                bevel->SetZoom(level);
            if (auto* slider = qobject_cast<TTrackBar*>(widget))
                slider->setThumbLength(design.thumb * level);
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                button->setIconSize(design.icon * level);
        }
        // A fixed window's limits would hold a plain resize() back to the old size; setFixedSize()
        // moves both limits along.
        if (m_fixed)
            m_window.setFixedSize(m_size * level);
        else
            m_window.resize(m_size * level);
        // A window that grew stays on the screen, shown or still to be placed.
        if (auto* form = qobject_cast<TForm*>(&m_window))
            form->MoveOnScreen(form->isVisible() ? form->frameGeometry().topLeft() : form->pos());
    }

    int Level() const { return m_level; }

private:
    // The controls of the window's form; what they hold inside, they lay out themselves.
    QList<QWidget*> Controls() const {
        // A dialog that belongs to the window is also its direct child, but it is a window with a
        // size of its own, so it is left out.
        QList<QWidget*> controls;
        for (QWidget* child : m_window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow())
                controls << child;
        return controls;
    }

    bool InLayout(const QWidget& widget) const {
        const QWidget* parent = widget.parentWidget();
        return parent && parent->layout() && parent->layout()->indexOf(&widget) >= 0;
    }

    // A control's place, and what else must grow with it. The thumb and icon keep their defaults
    // for other kinds of control; Apply() reads each after the same cast that ReadDesign() made.
    struct Design {
        QRect place;
        int thumb = 0;
        QSize icon;
    };
    struct Spacing {
        QMargins margins;
        int between = -1;
    };

    QWidget& m_window;
    QSize m_size;
    bool m_fixed = false;
    QFont m_font;
    int m_level = TZoom::Fewest;
    std::map<QWidget*, Design> m_places;
    std::map<QWidget*, QFont> m_fonts;
    std::map<QLayout*, Spacing> m_layouts;
};

// WindowZoom has no Q_OBJECT, so its type alone would match any child object; the name is what
// picks it out. Null means that the window does not follow the zoom.
WindowZoom* ZoomOf(QWidget& window) {
    return window.findChild<WindowZoom*>(WindowZoom::Name, Qt::FindDirectChildrenOnly);
}

} // namespace

TZoom& TZoom::Program() {
    static TZoom zoom;
    return zoom;
}

// An unchanged level emits nothing, which spares the windows a new layout. The level is stored
// before the signal, so a slot that asks Level() gets the new one.
void TZoom::Use(int level) {
    level = std::clamp(level, Fewest, Most);
    if (level == m_level)
        return;
    m_level = level;
    emit changed(level);
}

// Stores the clamped m_level, not the argument: zooming out at level 1 passes 0, and 1 is what
// gets written.
void TZoom::Set(int level) {
    Use(level);
    Settings().setValue(ZoomKey, m_level);
}

// The settings can be edited by hand: text that is no number gives Fewest, and a 9 gives Most, 4.
int TZoom::Kept() {
    bool ok = false;
    const int level = Settings().value(ZoomKey, Fewest).toInt(&ok);
    return ok ? std::clamp(level, Fewest, Most) : Fewest;
}

// Tries levels downwards. For a design of 400 × 300, a frame adding 10 × 40 and an area of 1280 ×
// 800, level 3 needs 1210 × 940 and is too high, level 2 needs 810 × 640 and is returned. Fewest
// is returned without a test, so it may not fit.
int TZoom::Fitting(int level, QSize designed, QSize frame, QSize available) {
    for (; level > Fewest; --level)
        if (designed.width() * level + frame.width() <= available.width() &&
            designed.height() * level + frame.height() <= available.height())
            return level;
    return Fewest;
}

// A second call for the same window does nothing, as reading the design again could take enlarged
// sizes for it. The new helper belongs to the window. At level 1 the window already stands as
// designed and needs no scaling.
void FollowZoom(QWidget& window) {
    if (ZoomOf(window))
        return;
    auto* zoom = new WindowZoom(window);
    if (TZoom::Program().Level() != TZoom::Fewest)
        zoom->Apply(TZoom::Program().Level());
}

// The order matters: the new places must be recorded before Apply(), which would otherwise put the
// controls back where the earlier design had them.
void ZoomLaidOut(QWidget& window, QSize designed) {
    WindowZoom* zoom = ZoomOf(window);
    if (!zoom) {
        window.setFixedSize(designed);
        return;
    }
    zoom->ReadDesign(designed);
    zoom->Apply(zoom->Level());
}

void AddZoomActions(QWidget& owner) {
    auto* separator = new QAction(&owner);
    separator->setSeparator(true);
    owner.addAction(separator);
    auto add = [&](const QString& text, const QList<QKeySequence>& keys, auto level) {
        auto* action = new QAction(text, &owner);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // The level is worked out when the action fires, from the level and window of that moment.
        // With `owner` as context, the connection ends when the owner is destroyed, so the
        // captured reference does not outlive it.
        QObject::connect(action, &QAction::triggered, &owner, [&owner, level] {
            TZoom& zoom = TZoom::Program();
            zoom.Set(level(zoom.Level(), owner.window()));
        });
        owner.addAction(action);
    };
    add("Zoom in", {QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")},
        [](int level, QWidget* window) {
            // Only as far as the window still fits its screen: its buttons stay in reach.
            const QScreen* screen = window->screen();
            if (!screen || level >= TZoom::Most)
                return level;
            const QSize frame = window->frameGeometry().size() - window->size();
            // The window is drawn at `level` times its design, so 800 × 600 at level 2 gives back
            // 400 × 300. The frame does not scale and is passed separately.
            const QSize designed = window->size() / level;
            const int fitting =
                TZoom::Fitting(level + 1, designed, frame, screen->availableGeometry().size());
            // Fitting() may answer with less than the current level when the window is already too
            // large; zooming in must not shrink it.
            return std::max(level, fitting);
        });
    add("Zoom out", {QKeySequence("Ctrl+-")}, [](int level, QWidget*) { return level - 1; });
    add("Actual size", {QKeySequence("Ctrl+0")}, [](int, QWidget*) { return TZoom::Fewest; });
}
