#pragma once
// Handler of the 360 camera messages (Shots, moves, lens, steering).
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::camera {

Task handle_camera_message(AppState& state, CameraMessage message);

}  // namespace corvanta::app::handlers::camera
