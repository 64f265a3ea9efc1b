/*
 * Turns a run's signals into two calls on a window: begin when a run starts to be followed,
 * catchUp when its place should be read again. RunChanged keeps track of whether a run is
 * followed, and Reached catches up at once or through the single-shot timer. Each catchUp passes
 * the Following() check, so a timeout after the run's end does nothing.
 */
#include "run_follower.h"

#include "run_control.h"

#include <QWidget>

RunFollower::RunFollower(QWidget& window, int paceMs, std::function<void()> begin,
                         std::function<void()> catchUp)
    : QObject(&window), m_window(window), m_begin(std::move(begin)), m_catchUp(std::move(catchUp)) {
    m_pace.setSingleShot(true);
    m_pace.setInterval(paceMs);
    connect(&m_pace, &QTimer::timeout, this, &RunFollower::CatchUp);
}

void RunFollower::Follow(const RunControl& run, bool pacedMoves) {
    if (m_run == &run)
        return;
    if (m_run)
        disconnect(m_run, nullptr, this, nullptr);
    m_run = &run;
    m_following = false;
    connect(m_run, &RunControl::changed, this, &RunFollower::RunChanged);
    for (auto moved : {&RunControl::positionChanged, &RunControl::shownStateChanged})
        connect(m_run, moved, this, pacedMoves ? &RunFollower::Reached : &RunFollower::CatchUp);
    connect(m_run, &RunControl::frameReached, this, &RunFollower::Reached);
    // The last place, read while the run's log is still there.
    connect(m_run, &RunControl::ending, this, &RunFollower::CatchUp);
    connect(m_run, &QObject::destroyed, this, [this] {
        m_run = nullptr;
        m_following = false;
    });
    // The run may already be under way, with no changed signal to come.
    RunChanged();
}

void RunFollower::RunChanged() {
    if (!m_run)
        return;
    if (!m_run->Running()) {
        m_following = false;
        return;
    }
    // changed also comes on a pause or resume; only the first one begins the window.
    if (!m_following) {
        m_following = true;
        m_begin();
    }
    CatchUp();
}

void RunFollower::Reached() {
    if (!Following())
        return;
    // A move asked for while paused is shown at once; a run at its pace at the pace of reading.
    if (m_run->Running() && !m_run->Paused()) {
        // A timer already going is not restarted: at a pace of 100 ms, frames 10 ms apart share
        // one timeout, which shows the latest, instead of putting it off again and again.
        if (m_window.isVisible() && !m_pace.isActive())
            m_pace.start();
        return;
    }
    CatchUp();
}

void RunFollower::CatchUp() {
    if (Following())
        m_catchUp();
}
