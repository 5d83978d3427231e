#pragma once
// The edits of the segment result options (ghost bar, hold time, celebration), of the lottie
// overlay's playback (its mode, its window moved to the playhead) and of the library animations
// put on the celebration, the lottie overlay or a track. The editor loads an animation into the
// preview's players and reads its length before it asks for one of these.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

void toggle_ghost_bar(DocumentEdit& edit);
// The hold time in seconds; its slider springs between the 3 s, 5 s and 10 s stops.
void change_result_hold_duration(DocumentEdit& edit, float value);
// The first lottie overlay's playback mode; nothing without one.
void set_lottie_playback_mode(DocumentEdit& edit, LottiePlaybackMode mode);
// The first lottie overlay's timed window starts at the playhead, its length kept.
void move_animation_to_playhead(DocumentEdit& edit);

// The library animation the celebration switch puts on.
inline constexpr std::string_view kCelebrationAnimation = "success";
// Whether the mode plays a lottie celebration.
[[nodiscard]] bool has_celebration(const compositor::segment_overlay::CelebrationMode& mode);
// The celebration goes off (`off`), else plays kCelebrationAnimation to the right of the card
// when the preview could load it (`loaded`).
void switch_celebration(DocumentEdit& edit, bool off, bool loaded);
// The celebration plays `id`, keeping the place and size of the one it replaces.
void change_celebration_animation(DocumentEdit& edit, std::string id);
// The first lottie overlay plays `id` once, shown from the playhead for `duration` seconds;
// nothing without one.
void change_overlay_animation(DocumentEdit& edit, std::string id, double duration);
// A clip of `id` on the track at the playhead, `duration` seconds long and played once.
void add_library_clip(DocumentEdit& edit, std::uint64_t track_id, std::string id, double duration);

}  // namespace corvanta::app::edits
