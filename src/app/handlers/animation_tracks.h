#pragma once
// Handlers of the timeline's animation tracks.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::animation_tracks {

void add_animation_track(AppState& state);
void remove_animation_track(AppState& state, std::uint64_t track_id);
void change_track_color(AppState& state, std::uint64_t track_id, Rgb color);
void toggle_track_visibility(AppState& state, std::uint64_t track_id);
void toggle_track_lock(AppState& state, std::uint64_t track_id);
void select_animation_clip(AppState& state, WordPair clip);
void remove_animation_clip(AppState& state, std::uint64_t clip_key);
void sync_animation_tracks(AppState& state, WordPair clip);

}  // namespace corvanta::app::handlers::animation_tracks
