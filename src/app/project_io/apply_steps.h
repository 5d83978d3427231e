#pragma once
// The steps of apply_project, one file each.
#include "app/project_io/apply_project.h"

namespace corvanta::app::project_io::steps {

inline constexpr std::string_view kTarget = "corvanta::app::project_io";
inline constexpr std::string_view kPlayDebug = "play_debug";

// Steps 2 to 5: sport, display and rider settings, styles and Kelvo lists, layout, segment theme.
void restore_settings(AppState& state, const project::Project& project);
// What the window is told of the rides as they are restored: why one was refused, what was left
// out of one.
struct RideNotes {
    std::vector<std::string> refused;
    std::vector<std::string> warned;
};
// Step 8: managed tracks, the current telemetry, switch points and Strava segments.
[[nodiscard]] RideNotes restore_telemetry(AppState& state, const project::Project& project, const ApplyServices& services);

// The managed tracks of the multi-track section, one per stored track (why not, for one that
// cannot be rebuilt). Reads files; any thread.
[[nodiscard]] std::vector<project::conversions::TrackLoad> restore_stored_tracks(
    const project::ProjectTelemetryV2& v2, const project::conversions::TrackLoadServices& services);

// The segment list of the project's Strava section; sets nothing else.
void restore_segments(AppState& state, const strava::ProjectStrava& section);

}  // namespace corvanta::app::project_io::steps
