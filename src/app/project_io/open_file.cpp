#include "app/project_io/open_file.h"

#include "app/project_io/apply_steps.h"

namespace corvanta::app::project_io {

OpenedProjectFile read_project_file(const std::filesystem::path& path, const project::conversions::TrackLoadServices& services,
                                    const ClipOpener& open) {
    OpenedProjectFile out;
    out.path = path;
    out.loaded = project::Project::load(path);
    if (!out.loaded) return out;
    if (open) {
        // One after the other: a player takes tens of milliseconds and much memory to open, and
        // the window answers meanwhile. In software: no hardware decoder or OpenGL context is made
        // for a player that is let go at once.
        const auto& clips = out.loaded->project.timeline.clips;
        auto checks = std::make_shared<std::vector<ClipCheck>>();
        checks->reserve(clips.size());
        for (const auto& clip : clips) checks->push_back(check_clip(clip, open, true, true));
        out.clips = std::move(checks);
    }
    if (!out.loaded->project.telemetry_v2 || out.loaded->project.telemetry_v2->tracks.empty()) return out;
    auto tracks = steps::restore_stored_tracks(*out.loaded->project.telemetry_v2, services);
    out.tracks = std::make_shared<std::vector<project::conversions::TrackLoad>>(std::move(tracks));
    return out;
}

}  // namespace corvanta::app::project_io
