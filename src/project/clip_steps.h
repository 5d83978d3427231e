#pragma once
// Per-record steps of saving the timeline.
#include <cstddef>
#include <cstdint>

#include "project/timeline_records.h"

namespace corvanta::project::timeline {

// A clip record kept from a load whose media was missing, written again unchanged but for its
// id: the first id no placed clip uses, plus its position among the kept records written.
[[nodiscard]] ProjectClip unplaced_clip_record(const ProjectClip& kept, std::uint64_t first_free_id, std::size_t position);

}  // namespace corvanta::project::timeline
