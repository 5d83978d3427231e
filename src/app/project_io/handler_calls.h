#pragma once
// Editing, import and playback handlers that applying a project calls, where no handler header
// of their own declares them (a handler that has one is declared there alone, so a changed
// signature cannot leave a second declaration behind).
#include <optional>
#include <string>

#include "app/handlers/audio.h"
#include "app/handlers/embedded_telemetry.h"
#include "app/handlers/menu_events.h"
#include "app/handlers/strava.h"
#include "app/handlers/telemetry.h"
#include "app/state/app_state.h"
#include "project/conversions.h"
#include "telemetry/track.h"
#include "telemetry/track_manager.h"

namespace corvanta::app::handlers {
void rebuild_kelvo_overlays(AppState& state);
void refresh_all_derived_profiles(AppState& state);
// The preview canvas's values at a timeline position, the sample there among them: the one
// writer of the sample the views read (`overlay_canvas.current_sample`).
void refresh_overlay_canvas_at(AppState& state, double position);
// The same while the preview plays: a ride without its normalized-power series builds up its live
// normalized and average power from the power under the playhead.
void refresh_playing_overlays(AppState& state, double position);
void rebuild_route_map_paths(AppState& state);
// The active track's route covered by a timeline span, as fractions of its length.
struct RouteRange {
    bool valid = false;
    float start = 0.0f;
    float end = 1.0f;
};
RouteRange route_range_for_span(const Document& document, double start, double end);
namespace overlay {
void apply_active_clip_video_info(AppState& state);
}
namespace preset {
void apply_font_family(AppState& state, std::optional<std::string> family, std::optional<std::uint16_t> weight);
}
namespace project {
// Deletes the current project's autosave file, if there is one.
void remove_autosave_file(ProjectLifecycleState& lifecycle);
}  // namespace project
namespace telemetry::load {
void rebuild_route_profile(AppState& state, const corvanta::telemetry::TelemetryTrack& track);
}
}  // namespace corvanta::app::handlers

namespace corvanta::app::embedded_telemetry {
void add_embedded_gps_track(AppState& state, ClipId clip, const Path& path, telemetry::TelemetryTrack track,
                            project::conversions::EmbeddedGps::Source source);
void install_embedded_track(AppState& state, telemetry::TelemetryTrackEntry entry);
}  // namespace corvanta::app::embedded_telemetry
