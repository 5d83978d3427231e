#pragma once
// Options of the preview player that differ between the editor and tests.
#include <string>

namespace corvanta::video::mpv {

struct PlayerOptions {
    // libmpv's "ao": PulseAudio, else ALSA; tests use "null".
    std::string audio_output = "pulse,alsa";
};

}  // namespace corvanta::video::mpv
