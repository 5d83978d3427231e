#pragma once
// A preview that fails to render is reopened on a more compatible pipeline: OpenGL with hardware
// decoding, then OpenGL with software decoding, then libmpv's software renderer. When nothing is
// left the player stops rendering and the user is told once.
#include <string>

#include "app/state/app_state.h"

namespace corvanta::app::handlers::playback::platforms {

void handle_preview_render_failure(AppState& state, std::string error);

}  // namespace corvanta::app::handlers::playback::platforms
