#pragma once

#include "run_position.h"
#include "step_by.h"

#include <cstddef>
#include <cstdint>

// What the user does with a run on the screen, apart from how it is shown: pause and resume
// it, go one frame forward or back through the frames it has played, and stop it. The run
// plays its frames one by one up to the live frame, the latest it has reached; paused, the
// frame on screen may be an earlier one. Frames end where a FrameRule has them, in the mode
// chosen when each is reached: a change of mode holds from the next frame on.
class RunPlayer {
public:
    // A run over `frames`, which outlive it, at its start: frame 0 shown and live.
    void Start(const FrameRule& frames, StepBy by);
    // The run is over, by its end or a stop.
    void End();

    void SetStepBy(StepBy by) { m_by = by; }
    StepBy By() const { return m_by; }

    // The run has reached a new frame, which ends at `at`: it is live and shown, also while
    // paused.
    void Reach(std::size_t at);
    // Reaches the frame after the live one; false at the run's end, when there is none.
    bool Advance();

    // Each returns whether it changed what is shown or what the user can do.
    bool TogglePause();
    // While paused: the frame after the one on screen, up to the live frame. At the live frame
    // it changes nothing and returns false: the run is to reach its next frame.
    bool StepForward();
    bool StepBack();
    // Ends the run on the frame on screen, which becomes the live one.
    bool Stop();
    // A close request lets the run play on to its end: a paused run resumes from its live
    // frame, and pausing and stepping are over.
    bool Close();

    bool Running() const { return m_running; }
    bool Paused() const { return m_paused; }
    bool Closing() const { return m_closing; }
    // Whether the last run ended by a stop rather than at its end.
    bool Stopped() const { return m_stopped; }

    bool CanPause() const { return m_running && !m_closing; }
    bool CanStepForward() const { return m_paused; }
    bool CanStepBack() const { return m_paused && m_shown.at > 0; }
    bool CanStop() const { return m_running; }
    // Whether the frame on screen is the live one.
    bool ShowsLive() const { return m_shown.at == m_live.at && m_shown.by == m_live.by; }

    RunPosition Position() const;
    // Where the frame on screen ends, and where the one before it ends; the mode it was
    // reached in.
    std::size_t ShownEnd() const { return m_shown.at; }
    std::size_t ShownStart() const;
    StepBy ShownBy() const { return m_shown.by; }
    std::size_t LiveEnd() const { return m_live.at; }

private:
    struct Frame {
        std::size_t at = 0;
        StepBy by = StepBy::Steps;
    };
    // Shows the frame ending at `at`: the live one when it ends there, else one of the mode.
    void Show(std::size_t at);

    const FrameRule* m_frames = nullptr;
    StepBy m_by = StepBy::Steps;
    Frame m_shown;
    Frame m_live;
    bool m_running = false;
    bool m_paused = false;
    bool m_closing = false;
    bool m_stopped = false;
};
