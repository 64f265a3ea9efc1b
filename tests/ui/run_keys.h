#pragma once

#include "run_control.h"

#include <QTimer>

// One of the run's keys as the tests' tables write them: P pause or resume, < back, > forward,
// S stop.
inline void PressRunKey(RunControl& run, char key) {
    switch (key) {
    case 'P':
        run.TogglePause();
        break;
    case '<':
        run.StepBack();
        break;
    case '>':
        run.StepForward();
        break;
    case 'S':
        run.Stop();
        break;
    }
}

// Stops a run left waiting for 20 s, so that a case that would hang it fails instead.
class RunGuard {
public:
    explicit RunGuard(RunControl& run) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this, &run] {
            m_waitedTooLong = true;
            run.Stop();
        });
        m_timer.start(20000);
    }

    bool WaitedTooLong() const { return m_waitedTooLong; }

private:
    QTimer m_timer;
    bool m_waitedTooLong = false;
};
