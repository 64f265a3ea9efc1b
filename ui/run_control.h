#pragma once

#include "run_history.h"
#include "run_position.h"
#include "step_by.h"

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

// Thrown out of a step to end the run; the sort unwinds, its recursion included.
struct RunStopped {};

// What the user can do with a running sort: pause and resume it, go one step forward or back
// through the states it has shown, and stop it. The sort calls Record() and Hold() at each of
// its steps; the keys and the menu call the slots. In a finer mode than the sort's steps, each
// event that ends a frame is shown on its own: the observer hands it to the frame handler,
// which shows it and calls Hold() as a step does, and a step forward or back goes by one such
// frame.
class RunControl : public QObject {
    Q_OBJECT

public:
    explicit RunControl(QObject* parent = nullptr);

    // Runs `sort`, which sorts `values` in place, until it returns or is stopped. A stop leaves
    // in `values` the state on screen, which may be an earlier step than the sort's latest.
    void Run(const char* algorithm, std::span<std::int32_t> values,
             const std::function<void()>& sort);

    // What the sort's meter tells every event of the run, which is kept in the run's log.
    RunObserver* Observer() { return &m_observer; }
    // Called in a finer mode once an event that ends a frame is logged, and once more at the
    // run's end when its last events end no frame; that frame is then the one on screen.
    void SetFrameHandler(std::function<void()> handler) { m_frameHandler = std::move(handler); }
    // How far a frame goes; a change during a run holds from the next frame on.
    void SetStepBy(StepBy mode) { m_by = mode; }
    StepBy By() const { return m_by; }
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

    RunPosition Position() const;
    std::span<const std::int32_t> ShownState() const;
    // The state of the frame before the one on screen; none at the start or outside a run.
    std::span<const std::int32_t> StateBefore() const;
    SortCounts ShownCounts() const;
    // Whether the frame on screen is one event's frame of a finer mode, which mode, and the
    // events up to it; a step's frame ends where the step ends.
    bool ShowsEventFrame() const { return m_frame.has_value(); }
    StepBy ShownBy() const { return m_frame ? m_frameBy : StepBy::Steps; }
    std::size_t ShownEvents() const;
    // The events before the frame on screen: where the frame before it ends.
    std::size_t ShownFrameStart() const;

    bool CanPause() const { return m_running && !Closing(); }
    bool CanStepForward() const { return m_paused; }
    bool CanStepBack() const { return m_paused && (m_frame ? *m_frame > 0 : m_shown > 0); }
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
    // Logs every event and, in a finer mode, shows each that ends a frame.
    class FrameObserver : public RunObserver {
    public:
        explicit FrameObserver(RunControl& run) : m_run(run) {}
        void Seen(const RunEvent& event) override;
        void Partitions(std::int32_t lo, std::int32_t hi) override;
        bool WantsPlaces() const override { return true; }
        void At(const SortPlace& place) override { m_run.m_history.At(place); }

    private:
        RunControl& m_run;
    };

    static bool Closing();
    void ShowLive();
    // The sort has reached a frame of a finer mode, after all its events logged so far.
    void RecordFrame();
    // Where the sort waits: after these events.
    std::size_t LiveEvents() const;
    // The frame count at `events` in mode `by`: its comparisons or its moves.
    std::int64_t FrameNumber(std::size_t events, StepBy by) const;
    // The end of the frame after, or before, the one ending at `events`, in the current mode.
    std::size_t NextFrameEnd(std::size_t events) const;
    std::size_t PreviousFrameEnd(std::size_t events, StepBy by) const;
    // Shows the frame of the current mode that ends at `events`.
    void ShowFrame(std::size_t events);
    void StepForwardByEvents();
    void StepBackByEvents();

    RunHistory m_history;
    FrameObserver m_observer{*this};
    std::function<void()> m_frameHandler;
    StepBy m_by = StepBy::Steps;
    // The event frame on screen and its mode; none while a step's frame is.
    std::optional<std::size_t> m_frame;
    StepBy m_frameBy = StepBy::Steps;
    // The event frame the sort waits in, and its mode; none while it waits at a step.
    std::optional<std::size_t> m_liveFrame;
    StepBy m_liveBy = StepBy::Steps;
    const char* m_algorithm = "";
    std::int64_t m_shown = 0;
    bool m_running = false;
    bool m_paused = false;
    bool m_stepAsked = false;
    bool m_stopAsked = false;
    bool m_stopped = false;
};
