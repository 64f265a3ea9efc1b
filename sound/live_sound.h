#pragma once

#include "module.h"
#include "sound_output.h"
#include "step_synth.h"

#include <QString>
#include <memory>
#include <span>

// The window's sound: the synthesizer's steps played through the sound module, which is
// loaded the first time sound is turned on and then kept for the program's life.
class LiveSound {
public:
    LiveSound();
    ~LiveSound();
    LiveSound(const LiveSound&) = delete;
    LiveSound& operator=(const LiveSound&) = delete;

    // Opens the stream, loading the module first if need be. Returns false with the reason
    // when the module cannot be had; a fault of the server comes later through `onFault`, from
    // any thread, and the caller then turns the sound off.
    bool TurnOn(SoundOutput::FaultHandler onFault, QString* reason);
    void TurnOff();
    bool On() const { return m_on; }

    // The sound of a step lasting `pauseMs`, from now on.
    void PlayStep(std::span<const TonePair> comparisons, int pauseMs);
    void Silence();

private:
    TModule m_module;
    // Destroyed before the module it comes from.
    std::unique_ptr<SoundOutput> m_output;
    StepSynth m_synth;
    bool m_on = false;
};
