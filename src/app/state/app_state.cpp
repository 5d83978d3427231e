/*
 * Builds, moves and destroys the editor's state, with the slices held in one heap block and
 * reached through reference members. Each constructor makes the block first and then binds every
 * reference into it, so that order of members must stay. Both moves carry over the contents of the
 * block and leave the block itself where it is.
 */
#include "app/state/app_state.h"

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
#include "app/state/sync_view_state.h"
#include "app/state/tile_map_state.h"
#include "compositor/overlay_records/kelvo_records.h"
#include "export/service/export_service.h"
#include "maps/raster_service.h"

namespace corvanta::app {

struct AppState::Slices {
    AppShellState shell;
    ProjectLifecycleState lifecycle;
    EditorViewState editor;
    SyncViewState sync_view;
    CameraEditState camera;
    StravaSessionState strava;
    TileMapState tile_map;
    ExportSessionState export_session;
    PlaybackSession playback;
    KelvoState kelvo;
    DerivedProfiles derived_profiles;
    AutoSyncRuns auto_sync;
};

// The state's references, each to its slice of `slices_`.
#define CV_SLICE_REFERENCES                                                                                                     \
    shell(slices_->shell), lifecycle(slices_->lifecycle), editor(slices_->editor), sync_view(slices_->sync_view),               \
        camera(slices_->camera), strava(slices_->strava), tile_map(slices_->tile_map), export_session(slices_->export_session), \
        playback(slices_->playback), kelvo(slices_->kelvo), derived_profiles(slices_->derived_profiles),                        \
        auto_sync(slices_->auto_sync)

// The canvas starts from an empty layout, so it is given the new document's overlay settings here,
// before any message has run.
AppState::AppState() : slices_(std::make_unique<Slices>()), CV_SLICE_REFERENCES {
    overlay_canvas.show_settings(document.overlay);
}

// The base move takes only the AppStateValues part, so `other.slices_` is still whole when its
// contents are moved into a new block. `other` keeps its own block, and its references stay valid.
AppState::AppState(AppState&& other)
    : AppStateValues(std::move(other)), slices_(std::make_unique<Slices>(std::move(*other.slices_))), CV_SLICE_REFERENCES {}

#undef CV_SLICE_REFERENCES

AppState& AppState::operator=(AppState&& other) {
    // References cannot be bound again, so the slices are assigned in place; taking over the
    // other's pointer would free the block they name.
    AppStateValues::operator=(std::move(other));
    *slices_ = std::move(*other.slices_);
    return *this;
}

AppState::~AppState() = default;

bool AppState::is_playing() const { return playback.state == PlaybackState::Playing; }

}  // namespace corvanta::app
