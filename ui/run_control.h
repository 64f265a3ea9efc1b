#pragma once

#include "run_history.h"
#include "run_position.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <span>

// Thrown out of a step to end the run; the sort unwinds, its recursion included.
struct RunStopped {};

// What the user can do with a running sort: pause and resume it, go one step forward or back
// through the states it has shown, and stop it. The sort calls Record() and Hold() at each of
// its steps; the keys and the menu call the slots.
class RunControl : public QObject {
    Q_OBJECT

public:
    explicit RunControl(QObject* parent = nullptr);

    // Runs `sort`, which sorts `values` in place, until it returns or is stopped. A stop leaves
    // in `values` the state on screen, which may be an earlier step than the sort's latest.
    void Run(const char* algorithm, std::span<std::int32_t> values,
             const std::function<void()>& sort);

    // What the sort's meter tells every event of the run, which is kept in the run's log.
    RunObserver* Observer() { return &m_history; }
    const RunLog& Log() const { return m_history.Log(); }
    // Ends a step of the sort with the events logged so far; that live step is then the one on
    // screen. `values`, the sort's array, is what the log already holds, or empty for a run
    // that logs no events.
    void Record(std::span<const std::int32_t> values, const SortCounts& counts);
    // Called once the step is on screen. While paused it waits for events; it returns true
    // when the user asked for exactly one more step, false when the run goes on at its pace.
    // Throws RunStopped when the run is to end.
    bool Hold();

    bool Running() const { return m_running; }
    bool Paused() const { return m_paused; }
    // Whether the last run ended by a stop rather than by the sort's own end.
    bool Stopped() const { return m_stopped; }
    // Whether a stop has been asked and the run is about to end.
    bool Stopping() const { return m_stopAsked; }
    const char* Algorithm() const { return m_algorithm; }

    RunPosition Position() const { return {m_shown, m_history.LastStep(), m_paused}; }
    std::span<const std::int32_t> ShownState() const { return m_history.State(m_shown); }
    // The state of the step before the one on screen; none at the start or outside a run.
    std::span<const std::int32_t> StateBefore() const {
        return m_shown > 0 ? m_history.State(m_shown - 1) : std::span<const std::int32_t>();
    }
    const SortCounts& ShownCounts() const { return m_history.Counts(m_shown); }

    bool CanPause() const { return m_running && !Closing(); }
    bool CanStepForward() const { return m_paused; }
    bool CanStepBack() const { return m_paused && m_shown > 0; }
    bool CanStop() const { return m_running; }

public slots:
    void TogglePause();
    void StepForward();
    void StepBack();
    void Stop();

signals:
    // What the user can do has changed.
    void changed();
    // The title is to show another position of the run.
    void positionChanged();
    // Another recorded state is to be drawn.
    void shownStateChanged();
    // The sort has ended a step, which Position() names.
    void stepRecorded();
    // The run is over, by its end or a stop; its log is still there, to be read a last time.
    void ending();

private:
    static bool Closing();
    void ShowLive();

    RunHistory m_history;
    const char* m_algorithm = "";
    std::int64_t m_shown = 0;
    bool m_running = false;
    bool m_paused = false;
    bool m_stepAsked = false;
    bool m_stopAsked = false;
    bool m_stopped = false;
};
