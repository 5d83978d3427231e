#include "app/steps/clip_steps.h"

#include <algorithm>

namespace corvanta::app::reframe {

std::vector<timeline::ClipId> unsynced_clip_ids(std::span<const timeline::ClipId> ids,
                                                std::span<const timeline::Clip> clips) {
    std::vector<timeline::ClipId> kept;
    for (const timeline::ClipId id : ids) {
        const auto it = std::find_if(clips.begin(), clips.end(), [id](const timeline::Clip& c) { return c.id == id; });
        if (it != clips.end() && !it->telemetry_sync_time) kept.push_back(id);
    }
    return kept;
}

}  // namespace corvanta::app::reframe

namespace corvanta::app::handlers::sync {

std::vector<CascadeEntry> cascade_entries(std::span<const timeline::Clip> clips,
                                          const std::map<timeline::ClipId, project_io::ClipMetadata>& metadata,
                                          std::optional<timeline::ClipId> fresh) {
    std::vector<CascadeEntry> entries;
    entries.reserve(clips.size());
    for (const timeline::Clip& c : clips) {
        CascadeEntry e{c.id, std::nullopt, std::nullopt, c.telemetry_sync_time};
        if (const auto it = metadata.find(c.id); it != metadata.end()) {
            e.position = it->second.location;
            e.recording_time = it->second.recording_time;
        }
        if (fresh == c.id) e.sync_time.reset();
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace corvanta::app::handlers::sync
