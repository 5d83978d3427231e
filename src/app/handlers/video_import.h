#pragma once
// Video files picked in the open dialog become clips on the timeline; the first becomes the
// preview.
#include <optional>

#include "app/handlers/video_loading.h"
#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::video_loading {

// Pauses the preview (playback state Paused) before a file dialog opens.
void pause_for_dialog(PlaybackSession& playback);

// The player of the program: libmpv when built in, else the clock-driven stand-in.
PlayerOpener default_player_opener();

}  // namespace corvanta::app::video_loading
