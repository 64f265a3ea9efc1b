#pragma once

#include "sound_output.h"

#include <QObject>
#include <QThread>
#include <QTimer>
#include <memory>
#include <mutex>

class QAudioSink;
class QIODevice;

// The sound output through Qt Multimedia's QAudioSink, which reaches PulseAudio, or PipeWire's
// PulseAudio service, through libpulse. The sink lives in a thread of its own, so that it is
// fed while the window's thread sleeps through a step's pause; the window's calls only hand it
// samples under a lock.
class QtSoundOutput : public QObject, public SoundOutput {
    Q_OBJECT

public:
    QtSoundOutput();
    ~QtSoundOutput() override;

    void Start(FaultHandler onFault) override;
    void Stop() override;
    void Play(std::vector<float> samples) override;
    void Silence() override;

private slots:
    void Open();
    void Close();
    // Tops the server's buffer up: the waiting samples first, then silence.
    void Feed();

private:
    void Fail(const std::string& reason);

    QThread m_thread;
    // Made and used in m_thread only.
    QAudioSink* m_sink = nullptr;
    QIODevice* m_device = nullptr;
    QTimer* m_timer = nullptr;
    FaultHandler m_onFault;

    std::mutex m_lock;
    std::vector<float> m_waiting;
    std::size_t m_next = 0;
};
