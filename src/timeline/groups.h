#pragma once
// Clip groups: named, coloured sets of at least two clips sharing a telemetry offset.
#include <array>
#include <string_view>
#include <vector>

#include "timeline/timeline.h"

namespace corvanta::timeline::groups {

inline constexpr std::array<std::string_view, 6> group_palette = {"#4DB3F2", "#B373E6", "#59CC99",
                                                                  "#E68CA6", "#D9B34D", "#80BFD9"};

// Creates "Group n" (first free n) from at least two clips that are on the timeline and in no
// group. False, with nothing changed, otherwise.
bool create_group(Timeline& timeline, std::vector<ClipId> ids);

// Adds a group read from a project whose member ids are already mapped to current clip ids.
// Members not on the timeline are dropped; a group left with fewer than two is skipped with a
// warning.
void restore_group(Timeline& timeline, ClipGroup stored);

// Removes the first group with the id; the clips stay on the timeline.
bool ungroup(Timeline& timeline, std::uint64_t group_id);

// Takes the clip out of the first group listing it; a group left with fewer than two members
// is removed. True when the clip was in a group.
bool remove_clip_from_group(Timeline& timeline, ClipId clip_id);

}  // namespace corvanta::timeline::groups
