#include "app/handlers/audio.h"

#include "app/handlers/steer.h"

#include <cmath>

#include "core/log.h"
#include "core/numeric.h"

namespace corvanta::app::handlers::audio {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::audio";
}

void apply_audio_to_player(AppState& state) {
    if (!state.playback.player) return;
    const double percent = std::fmin(std::fmax(static_cast<double>(state.playback.audio_volume) * 100.0, 0.0), 100.0);
    state.playback.player->set_volume(round_half_away_i32(percent));
    // Half-speed steering plays without sound.
    state.playback.player->set_mute(state.playback.audio_muted || steer::half_speed_applies(state));
}

void set_volume(AppState& state, float volume) {
    // A NaN volume would be written to the project and could not be read back.
    if (!std::isfinite(volume)) {
        log::warn(kTarget, "ignored a volume that is not a number");
        return;
    }
    state.playback.audio_volume = std::fmin(std::fmax(volume, 0.0f), 1.0f);
    apply_audio_to_player(state);
    log::debug(kTarget, "Set audio volume volume={}", state.playback.audio_volume);
}

void toggle_mute(AppState& state) {
    state.playback.audio_muted = !state.playback.audio_muted;
    apply_audio_to_player(state);
    log::debug(kTarget, "Toggled audio mute muted={}", state.playback.audio_muted);
}

void set_muted(AppState& state, bool muted) {
    state.playback.audio_muted = muted;
    apply_audio_to_player(state);
    log::debug(kTarget, "Set audio muted muted={}", state.playback.audio_muted);
}

}  // namespace corvanta::app::handlers::audio
