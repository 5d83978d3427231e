#pragma once
// The part of File > Open that runs off the UI thread: the file read, its rides restored and
// printed, so that applying it on the UI thread is quick.
#include <memory>
#include <optional>
#include <vector>

#include "project/conversions.h"
#include "project/project.h"

namespace corvanta::app::project_io {

struct OpenedProjectFile {
    std::filesystem::path path;
    tl::expected<project::LoadedProject, project::ProjectError> loaded = tl::unexpected(project::ProjectError::io(""));
    // One per stored track of the multi-track section, restored (none when a track cannot be).
    std::shared_ptr<std::vector<std::optional<telemetry::TelemetryTrackEntry>>> tracks;
};

// Reads the project file and restores its tracks. Any thread.
[[nodiscard]] OpenedProjectFile read_project_file(const std::filesystem::path& path,
                                                  const project::conversions::TrackLoadServices& services);

}  // namespace corvanta::app::project_io
