#pragma once
// The timeline's clip groups: each change is an undo step, taken before the change is tried (a step
// that changed nothing is dropped when its message ends).
#include <cstdint>
#include <vector>

#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

void create_group(DocumentEdit& edit, std::vector<ClipId> clips);
void ungroup(DocumentEdit& edit, std::uint64_t group);
// A clip already in a group, or one the timeline does not hold, is left where it is.
void add_to_group(DocumentEdit& edit, ClipId clip, std::uint64_t group);
void remove_from_group(DocumentEdit& edit, ClipId clip);
void set_group_offset(DocumentEdit& edit, std::uint64_t group, double seconds);

}  // namespace corvanta::app::edits
