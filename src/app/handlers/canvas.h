#pragma once
// Handler of the pointer messages of the preview's overlay canvas.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/canvas_message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::overlay {

Task handle_canvas_message(AppState& state, CanvasMessage message);

}  // namespace corvanta::app::handlers::overlay
