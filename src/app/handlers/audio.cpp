#include "app/handlers/audio.h"

#include <cmath>

#include "app/handlers/steer.h"
#include "app/state/playback_session.h"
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
    state.playback.player->set_mute(state.playback.audio_muted || steer::half_speed_applies(state.camera, state.document));
}

// Whole state: half-speed steering (the camera and the active clip) keeps the player muted.
void toggle_mute(AppState& state) {
    state.playback.audio_muted = !state.playback.audio_muted;
    apply_audio_to_player(state);
    log::debug(kTarget, "Toggled audio mute muted={}", state.playback.audio_muted);
}

}  // namespace corvanta::app::handlers::audio
