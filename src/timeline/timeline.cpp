#include "timeline/timeline.h"

#include <algorithm>

namespace corvanta::timeline {

const Clip* find_clip(const Timeline& timeline, ClipId id) noexcept {
    for (const Clip& c : timeline.clips)
        if (c.id == id) return &c;
    return nullptr;
}

Clip* find_clip(Timeline& timeline, ClipId id) noexcept {
    return const_cast<Clip*>(find_clip(static_cast<const Timeline&>(timeline), id));
}

std::optional<std::size_t> group_index_of_clip(const Timeline& timeline, ClipId id) noexcept {
    for (std::size_t i = 0; i < timeline.groups.size(); ++i) {
        const auto& ids = timeline.groups[i].clip_ids;
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) return i;
    }
    return std::nullopt;
}

double video_duration(const Timeline& timeline) noexcept { return timeline.clips.empty() ? 0.0 : timeline.clips.back().end(); }

const Clip* clip_at_time(const Timeline& timeline, double t) noexcept {
    for (const Clip& c : timeline.clips)
        if (c.timeline_start <= t && t < c.timeline_start + c.duration) return &c;
    return nullptr;
}

}  // namespace corvanta::timeline
