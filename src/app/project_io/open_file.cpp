#include "app/project_io/open_file.h"

#include "app/project_io/apply_steps.h"

namespace corvanta::app::project_io {

OpenedProjectFile read_project_file(const std::filesystem::path& path, const project::conversions::TrackLoadServices& services) {
    OpenedProjectFile out;
    out.path = path;
    out.loaded = project::Project::load(path);
    if (!out.loaded || !out.loaded->project.telemetry_v2 || out.loaded->project.telemetry_v2->tracks.empty()) return out;
    auto tracks = steps::restore_stored_tracks(*out.loaded->project.telemetry_v2, services);
    out.tracks = std::make_shared<std::vector<std::optional<telemetry::TelemetryTrackEntry>>>(std::move(tracks));
    return out;
}

}  // namespace corvanta::app::project_io
