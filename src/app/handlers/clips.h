#pragma once
// Handlers that open the video file dialogs.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::clips {

Task request_open_video_dialog(PlaybackSession& playback);
Task request_add_clip_dialog(PlaybackSession& playback);

}  // namespace corvanta::app::handlers::clips
