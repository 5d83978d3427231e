#pragma once
// The part of File > Open that runs off the UI thread: the file read, its rides restored and
// printed, its clips opened once, so that applying it on the UI thread is quick.
#include <memory>
#include <optional>
#include <vector>

#include "app/project_io/apply_project.h"
#include "project/conversions.h"
#include "project/project.h"

namespace corvanta::app::project_io {

struct OpenedProjectFile {
    std::filesystem::path path;
    tl::expected<project::LoadedProject, project::ProjectError> loaded = tl::unexpected(project::ProjectError::io(""));
    // One per stored track of the multi-track section, restored (none when a track cannot be).
    std::shared_ptr<std::vector<project::conversions::TrackLoad>> tracks;
    // One per clip, in the project's order: whether its file is there and opens.
    std::shared_ptr<const std::vector<ClipCheck>> clips;
};

// Reads the project file, restores its tracks and checks its clips with `open` (none: the clips
// are checked as the project is applied). Any thread.
[[nodiscard]] OpenedProjectFile read_project_file(const std::filesystem::path& path,
                                                  const project::conversions::TrackLoadServices& services,
                                                  const ClipOpener& open = {});

}  // namespace corvanta::app::project_io
