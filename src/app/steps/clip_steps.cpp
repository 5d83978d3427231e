/*
 * Filters a list of clip ids down to those whose clip still exists and has no telemetry sync time.
 */
#include "app/steps/clip_steps.h"

#include <algorithm>

namespace corvanta::app::reframe {

std::vector<timeline::ClipId> unsynced_clip_ids(std::span<const timeline::ClipId> ids, std::span<const timeline::Clip> clips) {
    std::vector<timeline::ClipId> kept;
    for (const timeline::ClipId id : ids) {
        const auto it = std::find_if(clips.begin(), clips.end(), [id](const timeline::Clip& c) { return c.id == id; });
        // An id repeated in the input is repeated in the result.
        if (it != clips.end() && !it->telemetry_sync_time) kept.push_back(id);
    }
    return kept;
}

}  // namespace corvanta::app::reframe
