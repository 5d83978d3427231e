/*
 * Edits the group list held in a Timeline. Creating and restoring append to it, ungrouping and
 * taking out a clip erase from it, and the clips themselves are left alone. Member lists shorter
 * than two are refused, skipped or erased on the way.
 */
#include "timeline/groups.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/log.h"

namespace corvanta::timeline::groups {
namespace {

bool in_any_group(const Timeline& timeline, ClipId id) { return group_of(timeline.groups, id) != nullptr; }

std::string first_free_name(const Timeline& timeline) {
    // Names freed by removed groups are used again: with "Group 1" and "Group 3" present, n stops
    // at 2.
    for (std::uint64_t n = 1;; ++n) {
        std::string name = "Group " + std::to_string(n);
        const bool taken =
            std::any_of(timeline.groups.begin(), timeline.groups.end(), [&](const ClipGroup& g) { return g.name == name; });
        if (!taken) return name;
    }
}

}  // namespace

bool create_group(Timeline& timeline, std::vector<ClipId> ids) {
    if (ids.size() < 2) return false;
    // Each id is checked before the counter or the list is touched, so a refusal leaves the
    // timeline as it was.
    for (ClipId id : ids)
        if (!find_clip(timeline, id) || in_any_group(timeline, id)) return false;

    ClipGroup group;
    group.id = timeline.next_group_id++;
    group.name = first_free_name(timeline);
    // The count is taken before the push, so with six colours the seventh group, at size 6, gets
    // index 0 again.
    group.color = std::string(group_palette[timeline.groups.size() % group_palette.size()]);
    group.clip_ids = std::move(ids);
    group.telemetry_offset_seconds = 0.0;
    timeline.groups.push_back(std::move(group));
    return true;
}

void restore_group(Timeline& timeline, ClipGroup stored) {
    std::erase_if(stored.clip_ids, [&](ClipId id) { return find_clip(timeline, id) == nullptr; });
    if (stored.clip_ids.size() < 2) {
        log::warn("corvanta::timeline::groups", "Skipping group with fewer than 2 valid clips group_id={} group_name={}",
                  stored.id, stored.name);
        return;
    }
    // id + 1 would wrap at the top of the range; the counter then stays at the top
    if (timeline.next_group_id <= stored.id)
        timeline.next_group_id = stored.id == std::numeric_limits<std::uint64_t>::max() ? stored.id : stored.id + 1;
    // The group keeps its stored id. A counter of 3 and a stored id of 7 leave the counter at 8,
    // so the next created group gets a different id.
    timeline.groups.push_back(std::move(stored));
}

bool ungroup(Timeline& timeline, std::uint64_t group_id) {
    const auto it =
        std::find_if(timeline.groups.begin(), timeline.groups.end(), [&](const ClipGroup& g) { return g.id == group_id; });
    if (it == timeline.groups.end()) return false;
    timeline.groups.erase(it);
    return true;
}

bool remove_clip_from_group(Timeline& timeline, ClipId clip_id) {
    const auto index = group_index_of_clip(timeline, clip_id);
    if (!index) return false;
    auto& ids = timeline.groups[*index].clip_ids;
    std::erase(ids, clip_id);
    // This can destroy the vector `ids` refers to, so `ids` must not be read afterwards.
    if (ids.size() < 2) timeline.groups.erase(timeline.groups.begin() + static_cast<std::ptrdiff_t>(*index));
    return true;
}

}  // namespace corvanta::timeline::groups
