#pragma once
// The one record of everything the editor knows while it runs, in slices that each belong to one
// part of the editor (the document, the project's lifecycle, the views, playback, the services...).
// Boot builds it, the update function and its handlers change it on the UI thread, the view and the
// subscriptions read it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "app/animation_library/animation_library_state.h"
#include "app/camera_moves/move_library.h"
#include "app/document/document_state.h"
#include "app/maps/map_composition.h"
#include "app/message/payload_types.h"
#include "app/pending_types.h"
#include "app/player/video_player.h"
#include "app/segment_list/strava_segment.h"
#include "app/state/app_shell_state.h"
#include "app/state/auto_sync_runs.h"
#include "app/state/camera_edit_state.h"
#include "app/state/derived_profiles.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/kelvo_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "app/state/style_edit_state.h"
#include "app/state/sync_view_state.h"
#include "app/state/tile_map_state.h"
#include "app/steps/project_state.h"
#include "app/ui_animations/ui_animations.h"
#include "app/updater/updater.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/drawing/font_discovery.h"
#include "compositor/layout/layout_preset.h"
#include "compositor/segment_overlay/state.h"
#include "core/channel.h"
#include "preferences/app_preferences.h"
#include "project/animation_tracks.h"
#include "project/project.h"
#include "telemetry/track.h"
#include "telemetry/track_manager.h"
#include "timeline/clip.h"
#include "timeline/steering.h"
#include "timeline/sync_confidence.h"
#include "timeline/timeline.h"
#include "ui/timeline/canvas_state.h"
#include "ui/tour.h"

namespace corvanta::maps {
namespace raster_service {
class RasterTileService;  // held by pointer: the state's destructor (app_state.cpp) sees it whole
}
using raster_service::RasterTileService;
}  // namespace corvanta::maps

namespace corvanta::app {

using MonoClock = std::chrono::steady_clock;
using OverlayCanvas = compositor::overlay::OverlayCanvas;
using OverlayLayout = compositor::layout::OverlayLayout;
using SegmentOverlayTheme = compositor::segment_overlay::SegmentOverlayTheme;
using SegmentOverlayState = compositor::segment_overlay::state::SegmentOverlayState;

// ---- editor loop -------------------------------------------------------------------------
enum class Screen : std::uint8_t { Welcome = 0, Editor = 1 };

struct AppState {
    // Made, moved and destroyed out of line (app_state.cpp): implicit, every file that made, moved
    // or dropped a state compiled the teardown of each of its members again (and the Kelvo lists
    // hold types this header leaves out).
    AppState();
    AppState(AppState&&);
    AppState& operator=(AppState&&);
    ~AppState();

    preferences::AppPreferences preferences;
    AppShellState shell;
    ProjectLifecycleState lifecycle;

    Document document;
    // Where the playhead stands, the segments it is inside, and the active clip's picture width.
    double playhead_time = 0.0;
    std::vector<std::size_t> active_segment_indices;
    std::uint32_t video_width = 1920;

    // The preview's drawing of the document's overlays: its settings are shown from the document
    // after every message (handlers::show_document); the rest is the playhead's values, the
    // selection, the edit modes and the drawing caches.
    OverlayCanvas overlay_canvas{compositor::layout::OverlayLayout::empty()};
    EditorViewState editor;
    SyncViewState sync_view;
    CameraEditState camera;  // the 360 recordings, Shots, steering and Moves

    StravaSessionState strava;
    TileMapState tile_map;
    SegmentOverlayState segment_overlay;
    ExportSessionState export_session;
    PlaybackSession playback;

    // Project apply: the active clip's file and the segments-on-import choice of a user's load.
    std::optional<Path> active_video_path;
    std::optional<bool> pending_segment_visibility;
    // Set while a project is applied: a first track completes the project's layout instead of
    // switching the telemetry overlays on.
    bool keep_project_layout = false;
    KelvoState kelvo;

    // The editor loop: the screen shown, the notice counter, what is derived from the tracks, the
    // timeline's playable length, and the clock (tests set their own). The sample at the playhead
    // is the preview canvas's (`overlay_canvas.current_sample`).
    Screen screen = Screen::Welcome;
    std::uint64_t notice_sequence = 0;
    DerivedProfiles derived_profiles;
    AutoSyncRuns auto_sync;         // clips matched against the ride on a worker
    double duration_seconds = 0.0;  // the playable length of the timeline
    std::function<MonoClock::time_point()> now = [] { return MonoClock::now(); };

    bool is_playing() const { return playback.state == PlaybackState::Playing; }
    const timeline::Clip* find_clip(ClipId id) const;
};

}  // namespace corvanta::app
