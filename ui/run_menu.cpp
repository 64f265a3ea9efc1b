/*
 * Draws a menu with its keys named in words and holds the run paused while that menu is open.
 * Showing the menu pauses the run and sets m_resume; hiding it queues Resume. An item chosen in
 * between can clear m_resume through KeepRunAsChosen, and the run then stays as it is.
 */
#include "run_menu.h"

#include "program_window.h"
#include "run_control.h"

#include <QAction>
#include <QKeyEvent>
#include <QMetaEnum>
#include <algorithm>
#include <utility>

QString MenuKeyText(const QKeySequence& keys) {
    QStringList parts;
    for (int i = 0; i < keys.count(); ++i) {
        const QKeyCombination combination = keys[i];
        QString text = QKeySequence(combination).toString(QKeySequence::NativeText);
        // Qt's codes for keys such as Escape and the arrows lie far above 0x80, so these keep Qt's
        // text.
        const int key = combination.key();
        // Letters and digits read well; a lone mark of punctuation does not.
        if (key < 0x80 && !QChar(key).isLetterOrNumber() && !QChar(key).isSpace()) {
            // The enum gives "Key_Period" for a full stop: "Ctrl+." loses its last character and
            // gains the name without "Key_", which makes "Ctrl+Period".
            const QString name = QMetaEnum::fromType<Qt::Key>().valueToKey(key);
            if (name.startsWith("Key_"))
                text = text.chopped(1) + name.mid(4);
        }
        parts << text;
    }
    return parts.join(", ");
}

void KeyNamedMenu::FitNames() {
    // The width set for earlier items goes first, so that the menu can become narrower again.
    setMinimumWidth(0);
    m_keysWidth = 0;
    int shownWidth = 0;
    const QFontMetrics metrics(font());
    for (const QAction* action : actions()) {
        QStyleOptionMenuItem option;
        // The base class is called by name to measure Qt's own key text; the override would have
        // put the name there already.
        QMenu::initStyleOption(&option, action);
        const qsizetype tab = option.text.indexOf('\t');
        if (tab < 0)
            continue;
        shownWidth = std::max(shownWidth, metrics.horizontalAdvance(option.text.mid(tab + 1)));
        // The two widest texts may belong to different items: with 40 pixels for Qt's widest and
        // 70 for the widest name, the menu grows by 30.
        m_keysWidth =
            std::max(m_keysWidth, metrics.horizontalAdvance(MenuKeyText(action->shortcut())));
    }
    // The column Qt makes fits its own texts; the menu grows by what the names need more.
    if (m_keysWidth > shownWidth)
        setMinimumWidth(sizeHint().width() + m_keysWidth - shownWidth);
}

QStyleOptionMenuItem KeyNamedMenu::ItemOption(const QAction* action) const {
    QStyleOptionMenuItem option;
    initStyleOption(&option, action);
    return option;
}

void KeyNamedMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    const qsizetype tab = option->text.indexOf('\t');
    if (!action || tab < 0 || action->shortcut().isEmpty())
        return;
    option->text = option->text.left(tab + 1) + MenuKeyText(action->shortcut());
    option->reservedShortcutWidth = std::max(option->reservedShortcutWidth, m_keysWidth);
}

RunMenu::RunMenu(RunControl& run, QWidget* parent) : m_run(run), m_menu(new KeyNamedMenu(parent)) {
    if (!parent)
        m_own.reset(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &RunMenu::Shown);
    connect(m_menu, &QMenu::aboutToHide, this, &RunMenu::Hidden);
    m_menu->installEventFilter(this);
}

RunMenu::~RunMenu() = default;

void RunMenu::Open(const QPoint& where, const QList<QAction*>& items) {
    if (m_menu->isVisible())
        return;
    m_menu->clear();
    m_menu->addActions(items);
    // Needs the new items in place, and comes before popup() so that the menu opens at its full
    // width.
    m_menu->FitNames();
    m_menu->popup(where);
}

void RunMenu::KeepRunAsChosen() {
    m_resume = false;
}

void RunMenu::Keeps(QAction* action) {
    connect(action, &QAction::triggered, this, &RunMenu::KeepRunAsChosen);
}

bool RunMenu::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the key from QMenu, which would otherwise handle it as well.
    if (watched == m_menu && event->type() == QEvent::KeyPress &&
        TriggerMenuKey(*m_menu, *static_cast<QKeyEvent*>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}

void RunMenu::Shown() {
    // The run waits while the user reads the menu, and the title says so.
    if (m_run.CanPause() && !m_run.Paused()) {
        m_run.TogglePause();
        // Set only when this menu did the pausing; a run the user had paused stays paused after
        // closing.
        m_resume = true;
    }
}

void RunMenu::Hidden() {
    // Queued: a chosen item is triggered only after its menu has closed.
    if (m_resume)
        QMetaObject::invokeMethod(this, &RunMenu::Resume, Qt::QueuedConnection);
}

void RunMenu::Resume() {
    // If the menu is open again by now, the test stops before the exchange, and m_resume is kept
    // for the next closing.
    if (m_menu->isVisible() || !std::exchange(m_resume, false))
        return;
    // The run may have been resumed or have ended meanwhile, and a toggle would then not be a
    // resume.
    if (m_run.Paused())
        m_run.TogglePause();
}
