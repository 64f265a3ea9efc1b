#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;
class RunControl;

// Follows a run for a window that shows its place, as the code window and "The run in words"
// do: from a run's start, through pauses, steps back and forward and a stop, to its end, and
// again from the next run's start. Paused, a frame is shown at once; while the run goes at its
// pace, at most every `paceMs` and only while the window is in view.
class RunFollower : public QObject {
    Q_OBJECT

public:
    // `begin` starts the window over for a new run; `catchUp` shows the place the run has on
    // screen. Each is called only while a run is followed.
    RunFollower(QWidget& window, int paceMs, std::function<void()> begin,
                std::function<void()> catchUp);

    // The run followed from now on, which may be under way. With `pacedMoves`, moves asked for
    // in the run's position are paced as its frames are; otherwise they are shown at once.
    void Follow(const RunControl& run, bool pacedMoves);
    const RunControl* Run() const { return m_run; }
    // Whether a run is under way and followed since its start.
    bool Following() const { return m_run && m_following; }

private:
    void RunChanged();
    void Reached();
    void CatchUp();

    QWidget& m_window;
    std::function<void()> m_begin;
    std::function<void()> m_catchUp;
    const RunControl* m_run = nullptr;
    bool m_following = false;
    QTimer m_pace;
};
