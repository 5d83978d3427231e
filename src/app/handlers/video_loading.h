/*
 * Declares the import of picked paths into the state; an empty optional changes nothing and yields
 * Task::none().
 */
#pragma once
// Import of picked videos.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::video_loading {

Task handle_video_files_selected(AppState& state, std::optional<PathList> paths);

}  // namespace corvanta::app::video_loading
