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
    m_running = true;
    m_paused = m_stepAsked = m_stopAsked = m_stopped = false;
    emit changed();
    try {
        sort();
    } catch (const RunStopped&) {
        m_stopped = true;
        const auto shown = m_history.State(m_shown);
        std::copy(shown.begin(), shown.end(), values.begin());
    }
    emit ending();
    m_running = false;
    m_paused = false;
    m_history.Clear();
    m_shown = 0;
    emit changed();
}

void RunControl::Record([[maybe_unused]] std::span<const std::int32_t> values,
                        const SortCounts& counts) {
    m_history.Record(counts);
    assert(values.empty() || std::ranges::equal(values, m_history.State(m_history.LastStep())));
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
        m_history.DropAfter(m_shown);
        emit positionChanged();
    }
    emit changed();
}

bool RunControl::Closing() {
    return Application->Terminated();
}

void RunControl::ShowLive() {
    if (m_shown == m_history.LastStep())
        return;
    m_shown = m_history.LastStep();
    emit shownStateChanged();
}
