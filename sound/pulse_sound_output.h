#pragma once

#include "sound_output.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

// The sound output through libpulse, which reaches PulseAudio or PipeWire's PulseAudio service.
// Every Start connects anew, so that a server that went away and came back is found again. The
// stream is fed from libpulse's own thread as the server asks, so that it plays on while the
// window's thread sleeps through a step's pause; the window's calls only hand it samples under
// a lock. With nothing to play the stream is corked, so that neither the program nor the
// server spends anything on silence.
class PulseSoundOutput : public SoundOutput {
public:
    PulseSoundOutput() = default;
    ~PulseSoundOutput() override;
    PulseSoundOutput(const PulseSoundOutput&) = delete;
    PulseSoundOutput& operator=(const PulseSoundOutput&) = delete;

    void Start(FaultHandler onFault) override;
    void Stop() override;
    void Play(std::vector<float> samples) override;
    void Silence() override;

private:
    static void ContextChanged(pa_context* context, void* self);
    static void StreamChanged(pa_stream* stream, void* self);
    static void StreamWants(pa_stream* stream, std::size_t bytes, void* self);

    void OpenStream();
    // Uncorks the stream and writes at once, if samples wait. With the mainloop's lock held.
    void Resume();
    // Writes up to `bytes` of the waiting samples, then silence; corks the stream once it has
    // played silence for a while. In libpulse's thread, or with its lock held.
    void Feed(std::size_t bytes);
    void Fail(const std::string& reason);

    // Made by Start, freed by Stop; used under the mainloop's lock.
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    FaultHandler m_onFault;
    bool m_ready = false;
    bool m_corked = true;
    // Silence written since the last samples, in samples.
    std::size_t m_idle = 0;

    std::mutex m_lock;
    std::vector<float> m_waiting;
    std::size_t m_next = 0;
    // The end of the step before, faded out under the start of the next one.
    std::vector<float> m_tail;
};
