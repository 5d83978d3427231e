/*
 * Copies a kept clip record and renumbers it: with first free id 12, position 2 becomes 14.
 */
#include "project/clip_steps.h"

namespace corvanta::project::timeline {

ProjectClip unplaced_clip_record(const ProjectClip& kept, std::uint64_t first_free_id, std::size_t position) {
    ProjectClip record = kept;
    record.id = first_free_id + position;
    return record;
}

}  // namespace corvanta::project::timeline
