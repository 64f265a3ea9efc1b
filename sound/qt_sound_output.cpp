/*
 * Plays mono 16-bit sound at 48 kHz from a thread of its own. Start, Stop and Play queue work to
 * that thread, where it runs in the order it was queued, after the call may already have returned.
 * Samples cross over in m_waiting and m_next under m_lock; Feed, run by a timer and after each
 * Play, copies them to the sink and pads with zeros. A sink fault goes to Fail, which closes the
 * stream before telling the caller.
 */
#include "qt_sound_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int SampleRate = 48000;
// The server's buffer: what a step's sound waits behind before it is heard. Small enough for
// the picture's pace, large enough to ride out a busy moment of the feeding thread.
constexpr int BufferMs = 20;
constexpr int FeedIntervalMs = 5;

std::string SinkReason(QAudio::Error error) {
    switch (error) {
    case QAudio::OpenError:
        return "the sound server refused the stream";
    case QAudio::IOError:
        return "the stream could not be written";
    case QAudio::FatalError:
        return "the connection to the sound server was lost";
    default:
        return "the stream stopped";
    }
}

} // namespace

QtSoundOutput::QtSoundOutput() {
    m_thread.setObjectName("sortvis sound");
    moveToThread(&m_thread);
    m_thread.start();
}

QtSoundOutput::~QtSoundOutput() {
    // Waits until the sink and timer are deleted in their own thread, while its event loop still
    // runs; called from m_thread itself, this would deadlock.
    QMetaObject::invokeMethod(this, &QtSoundOutput::Close, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void QtSoundOutput::Start(FaultHandler onFault) {
    QMetaObject::invokeMethod(
        this,
        [this, onFault = std::move(onFault)] {
            m_onFault = onFault;
            Open();
        },
        Qt::QueuedConnection);
}

void QtSoundOutput::Stop() {
    // Waiting samples go at once, but the sink closes only when the queued call runs; a Start made
    // after this is queued behind it and opens a new sink.
    Silence();
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_onFault = {};
            Close();
        },
        Qt::QueuedConnection);
}

void QtSoundOutput::Play(std::vector<float> samples) {
    {
        const std::lock_guard lock(m_lock);
        m_waiting = std::move(samples);
        m_next = 0;
    }
    // At once, not at the next tick.
    QMetaObject::invokeMethod(this, &QtSoundOutput::Feed, Qt::QueuedConnection);
}

void QtSoundOutput::Silence() {
    const std::lock_guard lock(m_lock);
    m_waiting.clear();
    m_next = 0;
}

void QtSoundOutput::Open() {
    if (m_sink)
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        Fail("no sound server answers");
        return;
    }
    QAudioFormat format;
    format.setSampleRate(SampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sink = new QAudioSink(device, format, this);
    // bytesForDuration takes microseconds: 20 ms is 960 samples, or 1920 bytes.
    m_sink->setBufferSize(static_cast<qsizetype>(format.bytesForDuration(BufferMs * 1000)));
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && m_sink && m_sink->error() != QAudio::NoError)
            Fail(SinkReason(m_sink->error()));
    });
    m_device = m_sink->start();
    if (!m_device) {
        Fail(m_sink ? SinkReason(m_sink->error()) : "the stream could not be opened");
        return;
    }
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &QtSoundOutput::Feed);
    m_timer->start(FeedIntervalMs);
    Feed();
}

void QtSoundOutput::Close() {
    delete m_timer;
    m_timer = nullptr;
    m_device = nullptr;
    if (m_sink) {
        QAudioSink* sink = std::exchange(m_sink, nullptr);
        // Disconnected first, so that stopping on purpose does not reach the state handler that
        // calls Fail.
        sink->disconnect(this);
        sink->stop();
        delete sink;
    }
}

void QtSoundOutput::Feed() {
    if (!m_device || !m_sink)
        return;
    const qsizetype frames = m_sink->bytesFree() / static_cast<qsizetype>(sizeof(std::int16_t));
    if (frames <= 0)
        return;
    // With 480 bytes free and 100 samples waiting, 240 samples are written: the 100, then 140
    // zeros.
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames), 0);
    {
        const std::lock_guard lock(m_lock);
        // m_next stays within m_waiting's size, as both change together under the lock, so the
        // subtraction cannot wrap.
        const std::size_t count = std::min(out.size(), m_waiting.size() - m_next);
        for (std::size_t n = 0; n < count; ++n)
            out[n] = static_cast<std::int16_t>(
                std::lround(std::clamp(m_waiting[m_next + n], -1.0f, 1.0f) * 32767.0f));
        m_next += count;
    }
    m_device->write(reinterpret_cast<const char*>(out.data()),
                    static_cast<qint64>(out.size() * sizeof(std::int16_t)));
}

void QtSoundOutput::Fail(const std::string& reason) {
    Close();
    // Emptied before the call, so a second fault after the same Start reports nothing. The handler
    // runs in m_thread.
    if (const FaultHandler onFault = std::exchange(m_onFault, {}))
        onFault(reason);
}
