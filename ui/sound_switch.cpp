/*
 * Keeps a checkable menu action and the sound output in step. Both a failed start and a fault
 * during play end in Fault, which unchecks the action, and that runs Toggled(false), so the output
 * is turned off on every path.
 */
#include "sound_switch.h"

#include "live_sound.h"

#include <QAction>
#include <QWidget>
#include <cstdio>
#include <string>

SoundSwitch::SoundSwitch(QWidget* owner, LiveSound& sound) : m_sound(sound) {
    m_action = new QAction("Sound", owner);
    m_action->setCheckable(true);
    m_action->setShortcut(Qt::Key_S);
    m_action->setShortcutContext(Qt::WindowShortcut);
    connect(m_action, &QAction::toggled, this, &SoundSwitch::Toggled);
    owner->addAction(m_action);
}

void SoundSwitch::Toggled(bool on) {
    if (!on) {
        m_sound.TurnOff();
        return;
    }
    QString reason;
    // A fault comes from the output's own thread; it is handled here at the next events.
    const bool started = m_sound.TurnOn(
        [this](const std::string& why) {
            QMetaObject::invokeMethod(
                this, [this, why] { Fault(QString::fromStdString(why)); }, Qt::QueuedConnection);
        },
        &reason);
    if (!started)
        Fault(reason);
}

void SoundSwitch::Fault(const QString& reason) {
    // A queued fault can arrive after the user has unchecked the item; it is then dropped without
    // a line.
    if (!m_action->isChecked())
        return;
    std::fprintf(stderr, "sortvis: no sound output: %s\n", qPrintable(reason));
    std::fflush(stderr);
    m_action->setChecked(false);
}
