#include "run_control.h"

#include "application.h"

#include <algorithm>
#include <utility>

namespace {

enum CursorOf : std::size_t { ShownCursor, BeforeCursor, LiveCursor, EndCursor, Cursors };

} // namespace

RunControl::RunControl(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    // The pause is the animation's clock.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RunControl::Next);
    m_askedStep.setSingleShot(true);
    connect(&m_askedStep, &QTimer::timeout, this, &RunControl::TakeAskedStep);
}

void RunControl::Play(const char* algorithm, RunLog log) {
    m_log = std::move(log);
    Begin(algorithm, m_logFrames);
}

void RunControl::PlayFrames(const char* algorithm, std::size_t last) {
    m_log.Clear();
    m_countedFrames.SetLast(last);
    Begin(algorithm, m_countedFrames);
}

void RunControl::Begin(const char* algorithm, const FrameRule& frames) {
    m_algorithm = algorithm;
    m_cursors.clear();
    m_player.Start(frames, m_player.By());
    emit changed();
    Next();
}

void RunControl::Next() {
    if (!Running() || Paused())
        return;
    // Closing the program ends a run that does not play on to its end at once.
    if (Application->Terminated() && !m_player.Closing()) {
        Stop();
        return;
    }
    if (!m_player.Advance()) {
        Finish();
        return;
    }
    m_sinceReached.start();
    m_awaitingShow = true;
    // A frame reached while paused, by a step forward, makes the one before it one to go
    // back to.
    if (Paused())
        emit changed();
    emit frameReached();
    Wait();
}

void RunControl::Wait() {
    if (!Running() || Paused())
        return;
    const qint64 left = std::max<qint64>(0, m_pause() - m_sinceReached.elapsed());
    m_timer.start(static_cast<int>(left));
}

void RunControl::PauseChanged() {
    if (m_timer.isActive())
        Wait();
}

void RunControl::FrameShown() {
    if (!std::exchange(m_awaitingShow, false) || !m_timer.isActive())
        return;
    m_sinceReached.start();
    Wait();
}

void RunControl::PlayToTheEnd() {
    TakeAskedStep();
    const bool paused = Paused();
    const bool wasLive = m_player.ShowsLive();
    if (!m_player.Close())
        return;
    Application->KeepOpen(true);
    emit changed();
    if (!paused)
        return;
    // A paused run goes on from its live frame, which has had its pause: the next frame comes
    // at once.
    if (!m_player.Advance()) {
        if (!wasLive)
            emit shownStateChanged();
        emit positionChanged();
        Finish();
        return;
    }
    m_sinceReached.start();
    m_awaitingShow = true;
    emit frameReached();
    Wait();
}

void RunControl::Finish() {
    m_timer.stop();
    m_askedStep.stop();
    m_stepAsked = false;
    emit ending();
    const bool keptOpen = m_player.Closing();
    m_player.End();
    m_log.Clear();
    m_cursors.clear();
    emit changed();
    emit ended();
    if (keptOpen)
        Application->KeepOpen(false);
}

void RunControl::TogglePause() {
    TakeAskedStep();
    const bool wasLive = m_player.ShowsLive();
    if (!m_player.TogglePause())
        return;
    if (Paused()) {
        m_timer.stop();
    } else {
        // The run goes on from its live frame, whatever frame is on screen, after a pause.
        if (!wasLive)
            emit shownStateChanged();
        m_sinceReached.start();
        Wait();
    }
    emit positionChanged();
    emit changed();
}

void RunControl::StepForward() {
    TakeAskedStep();
    if (!CanStepForward() || m_player.Closing())
        return;
    if (!m_player.StepForward()) {
        // At the live frame: the run reaches its next one once this key is handled, and stays
        // paused.
        m_stepAsked = true;
        m_askedStep.start(0);
        return;
    }
    emit shownStateChanged();
    emit positionChanged();
    emit changed();
}

void RunControl::TakeAskedStep() {
    if (!std::exchange(m_stepAsked, false))
        return;
    m_askedStep.stop();
    if (!Running())
        return;
    if (!m_player.Advance()) {
        Finish();
        return;
    }
    emit changed();
    emit frameReached();
}

void RunControl::StepBack() {
    TakeAskedStep();
    if (!m_player.StepBack())
        return;
    emit shownStateChanged();
    emit positionChanged();
    emit changed();
}

void RunControl::Stop() {
    TakeAskedStep();
    const bool paused = Paused();
    if (!m_player.Stop())
        return;
    // The run ends on the frame on screen, which becomes its last.
    if (paused)
        emit positionChanged();
    Finish();
}

std::span<const std::int32_t> RunControl::StateAt(std::size_t events, std::size_t cursor) const {
    if (m_cursors.empty())
        m_cursors.assign(Cursors, RunCursor(m_log));
    m_cursors[cursor].MoveTo(events);
    return m_cursors[cursor].State();
}

std::span<const std::int32_t> RunControl::ShownState() const {
    return StateAt(ShownEvents(), ShownCursor);
}

std::span<const std::int32_t> RunControl::StateBefore() const {
    if (ShownEvents() == 0)
        return {};
    return StateAt(ShownFrameStart(), BeforeCursor);
}

std::span<const std::int32_t> RunControl::LiveState() const {
    return StateAt(m_player.LiveEnd(), LiveCursor);
}

std::span<const std::int32_t> RunControl::EndState() const {
    return Stopped() ? ShownState() : StateAt(m_log.EventCount(), EndCursor);
}
