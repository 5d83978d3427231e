#pragma once
#include "app/message/playback_message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::playback::platforms {

// Carries out one PlaybackMessage; the task of the playback tick, else the empty task.
Task handle_playback_message(AppState& state, PlaybackMessage message);

// After an edit of the document, a paused preview shows what a seek to the playhead shows: the
// clip under it, or, out of a gap or past the end, the clip a seek lands on, with the playhead
// there; never a picture of a clip the edit moved away or removed.
void show_clip_under_playhead(AppState& state);

}  // namespace corvanta::app::handlers::playback::platforms
