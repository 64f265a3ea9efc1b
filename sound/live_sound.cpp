/*
 * Creates the sound output from its module on the first successful TurnOn, reuses it on later
 * ones, and renders steps into it only while m_on is set.
 */
#include "live_sound.h"

LiveSound::LiveSound() : m_module(QStringLiteral("sound")) {}

LiveSound::~LiveSound() = default;

bool LiveSound::TurnOn(SoundOutput::FaultHandler onFault, QString* reason) {
    if (m_on)
        return true;
    if (!m_output) {
        if (!m_module.Load(reason))
            return false;
        auto* create = m_module.Entry<SoundOutputEntry>(SoundOutputEntryName, reason);
        if (!create)
            return false;
        m_output.reset(create());
    }
    // Set before Start, since a fault may be reported before Start returns, and a TurnOff made in
    // answer would do nothing with m_on still false.
    m_on = true;
    m_output->Start(std::move(onFault));
    return true;
}

void LiveSound::TurnOff() {
    if (!m_on)
        return;
    m_on = false;
    m_output->Stop();
}

void LiveSound::PlayStep(std::span<const TonePair> comparisons, int pauseMs) {
    if (m_on)
        m_output->Play(m_synth.Render(comparisons,
                                      static_cast<std::size_t>(pauseMs) * StepSynth::SamplesPerMs,
                                      StepSynth::LiveTail));
}

void LiveSound::Silence() {
    if (m_on)
        m_output->Silence();
}
