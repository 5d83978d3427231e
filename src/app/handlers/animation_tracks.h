#pragma once
// Handlers of the timeline's animation tracks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::animation_tracks {

// A removed track or clip takes the selection inside it along: the selection is the editor's.
void remove_animation_track(AppState& state, std::uint64_t track_id);
void toggle_track_collapsed(EditorViewState& editor, std::uint64_t track_id);
void remove_animation_clip(AppState& state, std::uint64_t clip_id);
// The timeline's rows of the animation tracks, the selected clip marked.
[[nodiscard]] std::vector<ui::timeline::AnimationTrackRow> animation_track_rows(const Document& document,
                                                                                const EditorViewState& editor);
// The timeline's rows of the animation tracks, built again.
void rebuild_animation_rows(EditorViewState& editor, const Document& document);

}  // namespace corvanta::app::handlers::animation_tracks
