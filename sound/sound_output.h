#pragma once

#include <functional>
#include <string>
#include <vector>

// The desktop's sound, as the window uses it: a stream that plays silence until it is given
// samples, and plays each batch from the moment it comes. The sound module implements it, so
// that the window loads the sound server's libraries only once sound is turned on.
class SoundOutput {
public:
    using FaultHandler = std::function<void(const std::string& reason)>;

    virtual ~SoundOutput() = default;

    // Opens the stream without waiting for the server. A fault, then or at any later time, is
    // reported once through `onFault`, from any thread; the stream is then closed.
    virtual void Start(FaultHandler onFault) = 0;
    // Closes the stream; Start opens it again.
    virtual void Stop() = 0;
    // Mono samples from -1 to 1 at 48 kHz, played from now on in place of any not yet played.
    virtual void Play(std::vector<float> samples) = 0;
    // Drops whatever has not been played yet.
    virtual void Silence() = 0;
};

// The sound module's one entry: a new output, owned by the caller.
using SoundOutputEntry = SoundOutput*();
inline constexpr const char* SoundOutputEntryName = "sortvis_sound_output";
