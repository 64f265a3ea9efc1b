#pragma once

#include "run_log.h"
#include "run_player.h"
#include "run_position.h"
#include "step_by.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

// Plays a run on a window: a run already sorted to its end into its log, or a number of
// frames counted alone, such as a race's. Each frame is held for the pause, then the next is
// reached; the keys and the menu pause and resume it, step through the frames it has played,
// and stop it. In a finer mode than the sort's steps each frame ends with one event.
class RunControl : public QObject {
    Q_OBJECT

public:
    explicit RunControl(QObject* parent = nullptr);

    // Plays `log`, the whole run of `algorithm`, from its start; its first frame is reached at
    // once. A run with no frame ends here.
    void Play(const char* algorithm, RunLog log);
    // Plays frames 1 to `last`, counted alone, the same way; they have no log.
    void PlayFrames(const char* algorithm, std::size_t last);

    // The pause after each frame, in milliseconds, read afresh as each frame is reached.
    void SetPause(std::function<int()> pause) { m_pause = std::move(pause); }
    // The pause has changed: the frame on screen holds for the new one, counted from when it
    // was reached.
    void PauseChanged();
    // The frame last reached has been painted. Its pause counts again from now, so that a
    // paint held up on a busy machine never shortens the time the frame is seen; a frame that
    // is never painted (the window hidden) still holds for its pause from when it was reached.
    void FrameShown();
    // The program is closing: the run plays on to its end, then the program ends. Without this
    // a close of the program ends the run at once.
    void PlayToTheEnd();

    // How far a frame goes; a change during a run holds from the next frame on.
    void SetStepBy(StepBy mode) { m_player.SetStepBy(mode); }
    StepBy By() const { return m_player.By(); }
    const RunLog& Log() const { return m_log; }

    bool Running() const { return m_player.Running(); }
    bool Paused() const { return m_player.Paused(); }
    // Whether the last run ended by a stop rather than at its end.
    bool Stopped() const { return m_player.Stopped(); }
    const char* Algorithm() const { return m_algorithm; }

    RunPosition Position() const { return Running() ? m_player.Position() : RunPosition{}; }
    // The state of the frame on screen, of the frame before it (none at the start), and of the
    // live frame; a logged run's only.
    std::span<const std::int32_t> ShownState() const;
    std::span<const std::int32_t> StateBefore() const;
    std::span<const std::int32_t> LiveState() const;
    // The state the run ends on: the frame on screen after a stop, else every event's.
    std::span<const std::int32_t> EndState() const;
    SortCounts ShownCounts() const { return m_log.CountsAfter(ShownEvents()); }
    // Whether the frame on screen is one event's frame of a finer mode, and the events up to
    // it; a step's frame ends where the step ends.
    bool ShowsEventFrame() const { return m_player.ShownBy() != StepBy::Steps; }
    std::size_t ShownEvents() const { return m_player.ShownEnd(); }
    // The events before the frame on screen: where the frame before it ends.
    std::size_t ShownFrameStart() const { return m_player.ShownStart(); }

    bool CanPause() const { return m_player.CanPause(); }
    bool CanStepForward() const { return m_player.CanStepForward(); }
    bool CanStepBack() const { return m_player.CanStepBack(); }
    bool CanStop() const { return m_player.CanStop(); }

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
    // Another frame the run has played is to be drawn.
    void shownStateChanged();
    // The run has reached a new frame, which Position() names; it is on screen.
    void frameReached();
    // The run is over, by its end or a stop; its log is still there, to be read a last time.
    void ending();
    // The run is over and its log gone.
    void ended();

private:
    void Begin(const char* algorithm, const FrameRule& frames);
    // Reaches the next frame, or ends the run at its end.
    void Next();
    // Holds the frame on screen for the pause, counted from when it was reached.
    void Wait();
    void Finish();
    // Reaches the frame that a step forward at the live frame asked for, if one did.
    void TakeAskedStep();
    std::span<const std::int32_t> StateAt(std::size_t events, std::size_t cursor) const;

    RunLog m_log;
    LogFrames m_logFrames{m_log};
    CountedFrames m_countedFrames;
    RunPlayer m_player;
    // The states on screen, before it and live, each kept by a cursor of its own.
    mutable std::vector<RunCursor> m_cursors;
    const char* m_algorithm = "";
    std::function<int()> m_pause = [] { return 0; };
    QTimer m_timer;
    // A step forward at the live frame reaches the next frame once the key has been handled,
    // and any key after it acts on that frame, as when the sort itself took the step.
    QTimer m_askedStep;
    bool m_stepAsked = false;
    QElapsedTimer m_sinceReached;
    // Whether the frame last reached has yet to be painted.
    bool m_awaitingShow = false;
};
