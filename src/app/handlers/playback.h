#pragma once
#include "app/message/playback_message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::playback::platforms {

// Carries out one PlaybackMessage; the task of the playback tick, else the empty task.
Task handle_playback_message(AppState& state, PlaybackMessage message);

}  // namespace corvanta::app::handlers::playback::platforms
