#pragma once

#include <QObject>

class LiveSound;
class QAction;
class QString;
class QWidget;

// The plot menu's "Sound", with its key S: on or off, in a run or not. Where the output cannot
// be had, or fails later, the item unchecks itself with one line on stderr, and the run goes on
// silent.
class SoundSwitch : public QObject {
    Q_OBJECT

public:
    // The item goes onto `owner`'s menu and turns `sound` on and off.
    SoundSwitch(QWidget* owner, LiveSound& sound);

    QAction* Action() const { return m_action; }

private:
    void Toggled(bool on);
    void Fault(const QString& reason);

    LiveSound& m_sound;
    QAction* m_action = nullptr;
};
