#include "pulse_sound_output.h"

#include <algorithm>
#include <cmath>
#include <pulse/pulseaudio.h>
#include <utility>

namespace {

constexpr int SampleRate = 48000;
constexpr std::size_t FrameBytes = sizeof(std::int16_t);
// The server's buffer: what a step's sound waits behind before it is heard. Small enough for
// the picture's pace, large enough to ride out a busy moment of the window.
constexpr std::uint32_t BufferMs = 20;
constexpr std::uint32_t RequestMs = 5;
// Silence this long after the last sound corks the stream: longer than any step's pause and
// the window's work between two steps, so that a run keeps its stream running.
constexpr std::size_t CorkAfter = SampleRate / 4;
// What a step had left when the next one came fades out over 5 ms, the next one's start rising
// under it.
constexpr std::size_t CrossFade = 5 * SampleRate / 1000;

std::uint32_t Bytes(std::uint32_t ms) {
    return ms * SampleRate / 1000 * FrameBytes;
}

std::int16_t ToSample(float s) {
    return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}

} // namespace

PulseSoundOutput::~PulseSoundOutput() {
    Stop();
}

void PulseSoundOutput::Start(FaultHandler onFault) {
    Stop();
    m_onFault = std::move(onFault);
    m_ready = false;
    m_corked = true;
    m_loop = pa_threaded_mainloop_new();
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "sortvis");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "sortvis");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "sortvis");
    m_context =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "sortvis", properties);
    pa_proplist_free(properties);
    pa_context_set_state_callback(m_context, &PulseSoundOutput::ContextChanged, this);
    pa_threaded_mainloop_lock(m_loop);
    // Never starts a server of its own: no answer is a fault the window reports.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        Fail("no sound server answers");
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_start(m_loop);
}

void PulseSoundOutput::Stop() {
    Silence();
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    m_onFault = {};
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

void PulseSoundOutput::Play(std::vector<float> samples) {
    {
        const std::lock_guard lock(m_lock);
        // What the step before had left fades out under this one's start, which rises from
        // zero itself: one step runs into the next without a gap or a click.
        m_tail.assign(m_waiting.begin() + static_cast<std::ptrdiff_t>(m_next), m_waiting.end());
        m_waiting = std::move(samples);
        m_next = 0;
        const std::size_t fade = std::min<std::size_t>(m_tail.size(), CrossFade);
        m_tail.resize(fade);
        m_waiting.resize(std::max(m_waiting.size(), fade), 0.0f);
        for (std::size_t n = 0; n < fade; ++n)
            m_waiting[n] += m_tail[n] * static_cast<float>(fade - n) / static_cast<float>(fade);
    }
    if (!m_loop)
        return;
    // At once, not at the server's next request.
    pa_threaded_mainloop_lock(m_loop);
    Resume();
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseSoundOutput::Resume() {
    if (!m_ready || !m_stream)
        return;
    {
        const std::lock_guard lock(m_lock);
        if (m_next >= m_waiting.size())
            return;
    }
    if (m_corked) {
        // The silence left from before the cork would play first.
        if (pa_operation* flushed = pa_stream_flush(m_stream, nullptr, nullptr))
            pa_operation_unref(flushed);
        m_corked = false;
        if (pa_operation* uncorked = pa_stream_cork(m_stream, 0, nullptr, nullptr))
            pa_operation_unref(uncorked);
    }
    m_idle = 0;
    if (const std::size_t writable = pa_stream_writable_size(m_stream);
        writable != static_cast<std::size_t>(-1))
        Feed(writable);
}

void PulseSoundOutput::Silence() {
    const std::lock_guard lock(m_lock);
    m_waiting.clear();
    m_next = 0;
}

void PulseSoundOutput::ContextChanged(pa_context* context, void* self) {
    auto* output = static_cast<PulseSoundOutput*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        output->OpenStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        output->Fail(output->m_ready ? "the connection to the sound server was lost"
                                     : "no sound server answers");
        break;
    default:
        break;
    }
}

void PulseSoundOutput::OpenStream() {
    const pa_sample_spec format{PA_SAMPLE_S16LE, SampleRate, 1};
    pa_proplist* properties = pa_proplist_new();
    // As the desktop's mixer shows the stream.
    pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, "Sorting sounds");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "animation");
    m_stream =
        pa_stream_new_with_proplist(m_context, "Sorting sounds", &format, nullptr, properties);
    pa_proplist_free(properties);
    if (!m_stream) {
        Fail("the sound server refused the stream");
        return;
    }
    pa_stream_set_state_callback(m_stream, &PulseSoundOutput::StreamChanged, this);
    pa_stream_set_write_callback(m_stream, &PulseSoundOutput::StreamWants, this);
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = Bytes(BufferMs);
    // Plays as soon as anything is written, and goes on through an underrun.
    buffer.prebuf = 0;
    buffer.minreq = Bytes(RequestMs);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    if (pa_stream_connect_playback(m_stream, nullptr, &buffer, flags, nullptr, nullptr) < 0)
        Fail("the sound server refused the stream");
}

void PulseSoundOutput::StreamChanged(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseSoundOutput*>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        output->m_ready = true;
        output->m_corked = true;
        // A step may have come while the stream was being opened.
        output->Resume();
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        output->Fail(output->m_ready ? "the connection to the sound server was lost"
                                     : "the sound server refused the stream");
        break;
    default:
        break;
    }
}

void PulseSoundOutput::StreamWants(pa_stream*, std::size_t bytes, void* self) {
    static_cast<PulseSoundOutput*>(self)->Feed(bytes);
}

void PulseSoundOutput::Feed(std::size_t bytes) {
    if (!m_stream || m_corked || bytes < FrameBytes)
        return;
    std::vector<std::int16_t> out(bytes / FrameBytes, 0);
    std::size_t count;
    {
        const std::lock_guard lock(m_lock);
        count = std::min(out.size(), m_waiting.size() - m_next);
        for (std::size_t n = 0; n < count; ++n)
            out[n] = ToSample(m_waiting[m_next + n]);
        m_next += count;
    }
    m_idle = count == out.size() ? 0 : m_idle + out.size() - count;
    pa_stream_write(m_stream, out.data(), out.size() * FrameBytes, nullptr, 0, PA_SEEK_RELATIVE);
    if (m_idle >= CorkAfter) {
        m_corked = true;
        pa_operation* corked = pa_stream_cork(m_stream, 1, nullptr, nullptr);
        if (corked)
            pa_operation_unref(corked);
    }
}

void PulseSoundOutput::Fail(const std::string& reason) {
    m_ready = false;
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (const FaultHandler onFault = std::exchange(m_onFault, {}))
        onFault(reason);
}
