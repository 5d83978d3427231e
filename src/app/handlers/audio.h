#pragma once
// Handlers of the project's audio volume and mute.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::audio {

void toggle_mute(AppState& state);
// The project's volume (percent, rounded) and mute go to the preview player, when there is one.
void apply_audio_to_player(AppState& state);

}  // namespace corvanta::app::handlers::audio
