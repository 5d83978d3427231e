#pragma once
// The one record of everything the editor knows while it runs, in slices that each belong to one
// part of the editor (the document, the project's lifecycle, the views, playback, the services...).
// Boot builds it, the update function and its handlers change it on the UI thread, the view and the
// subscriptions read it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/document/document_state.h"
#include "app/message/payload_types.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/segment_overlay/state.h"
#include "preferences/app_preferences.h"
#include "telemetry/track.h"
#include "timeline/clip.h"

namespace corvanta::maps {
namespace raster_service {
class RasterTileService;  // held by pointer: the state's destructor (app_state.cpp) sees it whole
}
using raster_service::RasterTileService;
}  // namespace corvanta::maps

namespace corvanta::app {

// The views' and services' slices: a file that reads one includes its header, so a new field in a
// slice recompiles the files that use it, not every file that sees the state.
struct AppShellState;
struct ProjectLifecycleState;
struct EditorViewState;
struct SyncViewState;
struct CameraEditState;
struct StravaSessionState;
struct TileMapState;
struct ExportSessionState;
struct PlaybackSession;
struct KelvoState;
struct DerivedProfiles;
struct AutoSyncRuns;

using MonoClock = std::chrono::steady_clock;
using OverlayCanvas = compositor::overlay::OverlayCanvas;
using OverlayLayout = compositor::layout::OverlayLayout;
using SegmentOverlayTheme = compositor::segment_overlay::SegmentOverlayTheme;
using SegmentOverlayState = compositor::segment_overlay::state::SegmentOverlayState;

// ---- editor loop -------------------------------------------------------------------------
enum class Screen : std::uint8_t { Welcome = 0, Editor = 1 };

// The state's own values, moved as one (the slices move beside them in app_state.cpp).
struct AppStateValues {
    preferences::AppPreferences preferences;
    Document document;
    // Where the playhead stands, the segments it is inside, and the active clip's picture width.
    double playhead_time = 0.0;
    std::vector<std::size_t> active_segment_indices;
    std::uint32_t video_width = 1920;

    // The preview's drawing of the document's overlays: its settings are shown from the document
    // after every message (handlers::show_document); the rest is the playhead's values, the
    // selection, the edit modes and the drawing caches.
    OverlayCanvas overlay_canvas{compositor::layout::OverlayLayout::empty()};
    SegmentOverlayState segment_overlay;

    // Project apply: the active clip's file and the segments-on-import choice of a user's load.
    std::optional<Path> active_video_path;
    std::optional<bool> pending_segment_visibility;
    // Set while a project is applied: a first track completes the project's layout instead of
    // switching the telemetry overlays on.
    bool keep_project_layout = false;

    // The editor loop: the screen shown, the notice counter, the timeline's playable length, and
    // the clock (tests set their own). The sample at the playhead is the preview canvas's
    // (`overlay_canvas.current_sample`).
    Screen screen = Screen::Welcome;
    std::uint64_t notice_sequence = 0;
    double duration_seconds = 0.0;
    std::function<MonoClock::time_point()> now = [] { return MonoClock::now(); };
};

struct AppState : AppStateValues {
    // Made, moved and destroyed out of line (app_state.cpp), where the slices are whole; a move
    // moves the slices' contents, so the references keep naming slices the state owns.
    AppState();
    AppState(AppState&&);
    AppState& operator=(AppState&&);
    ~AppState();

private:
    struct Slices;
    std::unique_ptr<Slices> slices_;  // made before the references below

public:
    AppShellState& shell;
    ProjectLifecycleState& lifecycle;
    EditorViewState& editor;
    SyncViewState& sync_view;
    CameraEditState& camera;  // the 360 recordings, Shots, steering and Moves
    StravaSessionState& strava;
    TileMapState& tile_map;
    ExportSessionState& export_session;
    PlaybackSession& playback;
    KelvoState& kelvo;
    DerivedProfiles& derived_profiles;  // what is derived from the tracks
    AutoSyncRuns& auto_sync;            // clips matched against the ride on a worker

    bool is_playing() const;
    const timeline::Clip* find_clip(ClipId id) const;
};

}  // namespace corvanta::app
