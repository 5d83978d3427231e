/*
 * Answers questions about a timeline by scanning its clips or groups in list order, the first
 * match winning. Returned pointers and indexes refer into its vectors, so they hold only until
 * those are edited.
 */
#include "timeline/timeline.h"

#include <algorithm>

#include "core/numeric.h"

namespace corvanta::timeline {

const Clip* find_clip(const Timeline& timeline, ClipId id) noexcept {
    for (const Clip& c : timeline.clips)
        if (c.id == id) return &c;
    return nullptr;
}

Clip* find_clip(Timeline& timeline, ClipId id) noexcept {
    // Casting const away is valid because the timeline came in as non-const.
    return const_cast<Clip*>(find_clip(static_cast<const Timeline&>(timeline), id));
}

const ClipGroup* group_of(std::span<const ClipGroup> groups, ClipId id) noexcept {
    for (const ClipGroup& g : groups)
        if (std::find(g.clip_ids.begin(), g.clip_ids.end(), id) != g.clip_ids.end()) return &g;
    return nullptr;
}

std::optional<std::size_t> group_index_of_clip(const Timeline& timeline, ClipId id) noexcept {
    const ClipGroup* g = group_of(timeline.groups, id);
    if (!g) return std::nullopt;
    // The span views timeline.groups itself, so the pointer difference is the index.
    return static_cast<std::size_t>(g - timeline.groups.data());
}

double video_duration(const Timeline& timeline) noexcept { return timeline.clips.empty() ? 0.0 : timeline.clips.back().end(); }

const Clip* clip_at_time(const Timeline& timeline, double t) noexcept {
    // With clips over 0 to 5 and 5 to 8, t = 5 belongs to the second; NaN matches none.
    for (const Clip& c : timeline.clips)
        if (c.timeline_start <= t && t < c.timeline_start + c.duration) return &c;
    return nullptr;
}

double shown_tenth_seconds(double length) noexcept {
    if (!(length > 0)) return 0.0;
    return std::round(std::fmin(length, 1e15) * 10.0) / 10.0;
}

// Rounding twice matters: 9.46 becomes 9.5 and then 10, where rounding once would give 9.
std::int64_t shown_whole_seconds(double length) noexcept { return round_half_away_i64(shown_tenth_seconds(length)); }

}  // namespace corvanta::timeline
