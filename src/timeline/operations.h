#pragma once
// Edits of the clip list. They never fail: an unknown id is a no-op and a refusal is a false or
// empty result. Callers push their undo snapshot before calling them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "timeline/timeline.h"

namespace corvanta::timeline::operations {

// Places every clip: one pass in list order, start = running sum of gaps and durations.
void recompute_positions(Timeline& timeline) noexcept;

// Appends a clip after the last one and returns its new id. An unusable fps becomes 30 with a
// warning. Positions are not recomputed: the new clip starts at the current end.
ClipId timeline_append(Timeline& timeline, std::filesystem::path path, std::string filename, std::uint32_t width,
                       std::uint32_t height, double fps, double duration, std::int32_t rotation, bool flip_horizontal,
                       bool flip_vertical);

// Takes the clip out (leaving its group first); later clips close up by its gap and duration.
std::optional<Clip> remove_clip(Timeline& timeline, ClipId id);

// Whether t lies strictly inside the clip under it, so that a split there leaves two pieces.
bool can_split_at(const Timeline& timeline, double t) noexcept;

// Splits the clip at timeline time t, strictly inside it. The second part gets a new id, follows
// the first, joins its group and starts without 360 settings.
bool split_clip(Timeline& timeline, ClipId id, double t);

// Moves the clip so that `target` is its index in the resulting order; gaps travel with clips.
void move_clip_to_index(Timeline& timeline, ClipId id, std::size_t target);

// Moves the clip to the slot of drop time t and starts it at t when t is not before the end of
// the clips in front of it, else right after them.
void move_clip_to_time(Timeline& timeline, ClipId id, double t);
// Whether that move changes the timeline: a clip already starting at t, or one that cannot come
// before the clip ahead of it, stays where it is.
[[nodiscard]] bool move_to_time_changes(const Timeline& timeline, ClipId id, double t);

// Empties clips and groups and restarts both id counters at 0.
void clear_timeline(Timeline& timeline) noexcept;

}  // namespace corvanta::timeline::operations
