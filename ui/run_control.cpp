#include "run_control.h"

#include "application.h"

#include <QCoreApplication>
#include <algorithm>
#include <cassert>

RunControl::RunControl(QObject* parent) : QObject(parent) {}

void RunControl::Run(const char* algorithm, std::span<std::int32_t> values,
                     const std::function<void()>& sort) {
    m_algorithm = algorithm;
    m_history.Start(values);
    m_shown = 0;
    m_frame.reset();
    m_liveFrame.reset();
    m_running = true;
    m_paused = m_stepAsked = m_stopAsked = m_stopped = false;
    emit changed();
    try {
        sort();
        // The events after the last frame of a finer mode still change what the run ends on.
        if (m_by != StepBy::Steps && m_frameHandler &&
            ShownEvents() != m_history.Log().EventCount())
            RecordFrame();
    } catch (const RunStopped&) {
        m_stopped = true;
        const auto shown = ShownState();
        std::copy(shown.begin(), shown.end(), values.begin());
    }
    emit ending();
    m_running = false;
    m_paused = false;
    m_history.Clear();
    m_shown = 0;
    m_frame.reset();
    m_liveFrame.reset();
    emit changed();
}

void RunControl::Record([[maybe_unused]] std::span<const std::int32_t> values,
                        const SortCounts& counts) {
    m_history.Record(counts);
    assert(values.empty() || std::ranges::equal(values, m_history.State(m_history.LastStep())));
    // In a finer mode a step's end is no frame: the frame on screen stays.
    if (m_by != StepBy::Steps)
        return;
    m_frame.reset();
    m_liveFrame.reset();
    m_shown = m_history.LastStep();
    // A step taken while paused makes the step before it one to go back to.
    if (m_paused)
        emit changed();
    emit stepRecorded();
}

bool RunControl::Hold() {
    while (m_paused && !m_stepAsked && !m_stopAsked && !Closing())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (m_stopAsked)
        throw RunStopped{};
    if (m_paused && Closing()) {
        // A close request lets the run finish at its pace.
        m_paused = false;
        ShowLive();
        emit positionChanged();
        emit changed();
    }
    const bool step = m_stepAsked;
    m_stepAsked = false;
    return step;
}

void RunControl::TogglePause() {
    if (!CanPause())
        return;
    m_paused = !m_paused;
    // The run goes on from its latest step, whatever step is on screen.
    if (!m_paused)
        ShowLive();
    emit positionChanged();
    emit changed();
}

void RunControl::StepForward() {
    if (!CanStepForward() || Closing())
        return;
    if (m_by != StepBy::Steps || m_frame) {
        StepForwardByEvents();
        return;
    }
    if (m_shown < m_history.LastStep()) {
        ++m_shown;
        emit shownStateChanged();
        emit positionChanged();
        emit changed();
    } else {
        m_stepAsked = true;
    }
}

void RunControl::StepBack() {
    if (!CanStepBack() || Closing())
        return;
    if (m_by != StepBy::Steps || m_frame) {
        StepBackByEvents();
        return;
    }
    --m_shown;
    emit shownStateChanged();
    emit positionChanged();
    emit changed();
}

void RunControl::Stop() {
    if (!CanStop())
        return;
    m_stopAsked = true;
    // The run ends on the step on screen, which becomes its last, and no longer waits.
    if (m_paused) {
        m_paused = false;
        if (m_frame) {
            m_history.DropAfterEvents(*m_frame);
            m_liveFrame = m_frame;
            m_liveBy = m_frameBy;
            m_shown = m_history.LastStep();
        } else {
            m_history.DropAfter(m_shown);
            m_liveFrame.reset();
        }
        emit positionChanged();
    }
    emit changed();
}

bool RunControl::Closing() {
    return Application->Terminated();
}

void RunControl::ShowLive() {
    if (m_liveFrame) {
        if (m_frame == m_liveFrame && m_frameBy == m_liveBy)
            return;
        m_frame = m_liveFrame;
        m_frameBy = m_liveBy;
        emit shownStateChanged();
        return;
    }
    if (!m_frame && m_shown == m_history.LastStep())
        return;
    m_frame.reset();
    m_shown = m_history.LastStep();
    emit shownStateChanged();
}

void RunControl::FrameObserver::Seen(const RunEvent& event) {
    m_run.m_history.Seen(event);
    if (m_run.m_running && m_run.m_by != StepBy::Steps && EndsFrame(m_run.m_by, event.kind) &&
        m_run.m_frameHandler)
        m_run.RecordFrame();
}

void RunControl::FrameObserver::Partitions(std::int32_t lo, std::int32_t hi) {
    m_run.m_history.Partitions(lo, hi);
}

void RunControl::RecordFrame() {
    m_frame = m_liveFrame = m_history.Log().EventCount();
    m_frameBy = m_liveBy = m_by;
    if (m_paused)
        emit changed();
    emit stepRecorded();
    m_frameHandler();
}

RunPosition RunControl::Position() const {
    if (!m_frame)
        return {m_shown, m_history.LastStep(), m_paused};
    return {FrameNumber(*m_frame, m_frameBy), FrameNumber(LiveEvents(), m_frameBy), m_paused,
            m_frameBy};
}

std::span<const std::int32_t> RunControl::ShownState() const {
    return m_frame ? m_history.StateAt(*m_frame) : m_history.State(m_shown);
}

std::span<const std::int32_t> RunControl::StateBefore() const {
    if (m_frame)
        return *m_frame > 0 ? m_history.StateAt(PreviousFrameEnd(*m_frame, m_frameBy))
                            : std::span<const std::int32_t>();
    return m_shown > 0 ? m_history.State(m_shown - 1) : std::span<const std::int32_t>();
}

SortCounts RunControl::ShownCounts() const {
    return m_frame ? m_history.Log().CountsAfter(*m_frame) : m_history.Counts(m_shown);
}

std::size_t RunControl::ShownEvents() const {
    return m_frame ? *m_frame : m_history.End(m_shown);
}

std::size_t RunControl::ShownFrameStart() const {
    if (m_frame)
        return PreviousFrameEnd(*m_frame, m_frameBy);
    return m_shown > 0 ? m_history.End(m_shown - 1) : 0;
}

std::size_t RunControl::LiveEvents() const {
    return m_liveFrame ? *m_liveFrame : m_history.End(m_history.LastStep());
}

std::int64_t RunControl::FrameNumber(std::size_t events, StepBy by) const {
    const SortCounts counts = m_history.Log().CountsAfter(events);
    switch (by) {
    case StepBy::Steps:
        return counts.steps;
    case StepBy::Moves:
        return counts.swaps + counts.writes;
    case StepBy::Comparisons:
        return counts.comparisons + counts.bitTests;
    }
    return 0;
}

std::size_t RunControl::NextFrameEnd(std::size_t events) const {
    const std::size_t live = LiveEvents();
    if (m_by == StepBy::Steps) {
        const std::int64_t step = m_history.StepsWithin(events) + 1;
        return step <= m_history.LastStep() ? std::min(m_history.End(step), live) : live;
    }
    const RunLog& log = m_history.Log();
    for (std::size_t k = events; k < live; ++k)
        if (EndsFrame(m_by, log.Event(k).kind))
            return k + 1;
    return live;
}

std::size_t RunControl::PreviousFrameEnd(std::size_t events, StepBy by) const {
    if (events == 0)
        return 0;
    if (by == StepBy::Steps)
        return m_history.End(m_history.StepsWithin(events - 1));
    const RunLog& log = m_history.Log();
    for (std::size_t k = events - 1; k > 0; --k)
        if (EndsFrame(by, log.Event(k - 1).kind))
            return k;
    return 0;
}

void RunControl::ShowFrame(std::size_t events) {
    if (m_liveFrame && events == *m_liveFrame) {
        m_frame = events;
        m_frameBy = m_liveBy;
    } else if (m_by == StepBy::Steps) {
        m_frame.reset();
        m_shown = m_history.StepsWithin(events);
    } else {
        m_frame = events;
        m_frameBy = m_by;
    }
    emit shownStateChanged();
    emit positionChanged();
    emit changed();
}

void RunControl::StepForwardByEvents() {
    const std::size_t at = ShownEvents();
    if (at >= LiveEvents())
        m_stepAsked = true;
    else
        ShowFrame(NextFrameEnd(at));
}

void RunControl::StepBackByEvents() {
    ShowFrame(PreviousFrameEnd(ShownEvents(), m_by));
}
