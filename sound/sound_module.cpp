// The sound module: the sound server's library, loaded only once sound is turned on.
#include "module.h"
#include "pulse_sound_output.h"

SORTVIS_MODULE();

SORTVIS_MODULE_ENTRY SoundOutput* sortvis_sound_output() {
    return new PulseSoundOutput;
}
