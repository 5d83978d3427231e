/*
 * Creates, dissolves and changes clip groups, handing the list work to the timeline's group
 * functions and writing membership and offset directly where a group is looked up by id.
 */
#include "app/edits/clip_groups.h"

#include "timeline/groups.h"

namespace corvanta::app::edits {

namespace {

// Points into the timeline's group list, so it is good only until that list changes; null for an
// unknown id.
corvanta::timeline::ClipGroup* find_group(Document& document, std::uint64_t id) {
    for (auto& g : document.timeline.groups)
        if (g.id == id) return &g;
    return nullptr;
}

}  // namespace

void create_group(DocumentEdit& edit, std::vector<ClipId> clips) {
    edit.record("Create Group");
    (void)corvanta::timeline::groups::create_group(edit.document.timeline, std::move(clips));
}

void ungroup(DocumentEdit& edit, std::uint64_t group) {
    edit.record("Ungroup");
    (void)corvanta::timeline::groups::ungroup(edit.document.timeline, group);
}

void add_to_group(DocumentEdit& edit, ClipId clip, std::uint64_t group) {
    edit.record("Add to Group");
    auto& timeline = edit.document.timeline;
    // Keeps a clip in at most one group: moving it to another takes a removal first.
    if (!corvanta::timeline::find_clip(timeline, clip) || corvanta::timeline::group_index_of_clip(timeline, clip)) return;
    if (auto* g = find_group(edit.document, group)) g->clip_ids.push_back(clip);
}

void remove_from_group(DocumentEdit& edit, ClipId clip) {
    edit.record("Remove from Group");
    (void)corvanta::timeline::groups::remove_clip_from_group(edit.document.timeline, clip);
}

void set_group_offset(DocumentEdit& edit, std::uint64_t group, double seconds) {
    edit.record("Set Group Offset");
    // An unknown group leaves the timeline as it was.
    if (auto* g = find_group(edit.document, group)) g->telemetry_offset_seconds = seconds;
}

}  // namespace corvanta::app::edits
