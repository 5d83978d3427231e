#include "timeline/groups.h"

#include <algorithm>

namespace corvanta::timeline::groups {

bool remove_clip_from_group(Timeline& timeline, ClipId clip_id) {
    const auto index = group_index_of_clip(timeline, clip_id);
    if (!index) return false;
    auto& ids = timeline.groups[*index].clip_ids;
    std::erase(ids, clip_id);
    if (ids.size() < 2) timeline.groups.erase(timeline.groups.begin() + static_cast<std::ptrdiff_t>(*index));
    return true;
}

}  // namespace corvanta::timeline::groups
