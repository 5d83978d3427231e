#pragma once
// The edits of the segment result options (ghost bar, hold time) and of the lottie overlay's
// playback (its mode, its window moved to the playhead).
#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

void toggle_ghost_bar(DocumentEdit& edit);
// The hold time in seconds; its slider springs between the 3 s, 5 s and 10 s stops.
void change_result_hold_duration(DocumentEdit& edit, float value);
// The first lottie overlay's playback mode; nothing without one.
void set_lottie_playback_mode(DocumentEdit& edit, LottiePlaybackMode mode);
// The first lottie overlay's timed window starts at the playhead, its length kept.
void move_animation_to_playhead(DocumentEdit& edit);

}  // namespace corvanta::app::edits
