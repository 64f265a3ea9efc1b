/*
 * Keeps two frames of a run, the live one and the one on screen, which part only when a paused run
 * is stepped back. Start comes first, since it sets the frame rule that Advance and the steps ask
 * for the next or previous end. Resuming and closing bring the screen to the live frame, while a
 * stop brings the live frame to the screen.
 */
#include "run_player.h"

void RunPlayer::Start(const FrameRule& frames, StepBy by) {
    m_frames = &frames;
    m_by = by;
    // The start is no frame of a finer mode: nothing has happened yet.
    m_shown = m_live = Frame{};
    m_running = true;
    m_paused = m_closing = m_stopped = false;
}

void RunPlayer::End() {
    m_running = false;
    m_paused = false;
    m_closing = false;
}

void RunPlayer::Reach(std::size_t at) {
    m_shown = m_live = Frame{at, m_by};
}

bool RunPlayer::Advance() {
    const auto next = m_frames->After(m_live.at, m_by);
    if (!next)
        return false;
    Reach(*next);
    return true;
}

bool RunPlayer::TogglePause() {
    if (!CanPause())
        return false;
    m_paused = !m_paused;
    // The run goes on from its live frame, whatever frame is on screen.
    if (!m_paused)
        m_shown = m_live;
    return true;
}

bool RunPlayer::StepForward() {
    if (!CanStepForward() || m_closing || m_shown.at >= m_live.at)
        return false;
    const auto next = m_frames->After(m_shown.at, m_by);
    // After a change of mode the next end may lie past the live frame: shown at 10, live at 14 and
    // a next end of 20 gives 14.
    Show(next && *next < m_live.at ? *next : m_live.at);
    return true;
}

bool RunPlayer::StepBack() {
    if (!CanStepBack() || m_closing)
        return false;
    Show(m_frames->Before(m_shown.at, m_by));
    return true;
}

bool RunPlayer::Stop() {
    if (!CanStop())
        return false;
    m_stopped = true;
    m_paused = false;
    m_live = m_shown;
    return true;
}

bool RunPlayer::Close() {
    if (!m_running || m_closing)
        return false;
    m_closing = true;
    if (m_paused) {
        m_paused = false;
        m_shown = m_live;
    }
    return true;
}

void RunPlayer::Show(std::size_t at) {
    m_shown = at == m_live.at ? m_live : Frame{at, m_by};
}

std::size_t RunPlayer::ShownStart() const {
    return m_shown.at > 0 ? m_frames->Before(m_shown.at, m_shown.by) : 0;
}

RunPosition RunPlayer::Position() const {
    if (!m_frames)
        return {};
    // Both numbers are counted in the shown frame's mode, so that they can be compared.
    return {m_frames->Number(m_shown.at, m_shown.by), m_frames->Number(m_live.at, m_shown.by),
            m_paused, m_shown.by};
}
