#pragma once
// The one record of everything the editor knows while it runs. Boot builds it, the update
// function and its handlers change it on the UI thread, the view and the subscriptions read it.
#include <chrono>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <string>
#include <tuple>
#include <vector>

#include "app/message/payload_types.h"
#include "app/camera_moves/move_library.h"
#include "app/pending_types.h"
#include "app/state/animation_library_state.h"
#include "app/state/camera_edit_state.h"
#include "app/state/export_session_state.h"
#include "app/state/kelvo_state.h"
#include "app/state/strava_session_state.h"
#include "app/state/style_edit_state.h"
#include "app/state/sync_view_state.h"
#include "app/state/tile_map_state.h"
#include "app/steps/project_state.h"
#include "app/segments/strava_segment.h"
#include "app/player/video_player.h"
#include "app/ui_animations.h"
#include "app/undo/undo_manager.h"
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
#include "app/state/derived_profiles.h"
#include "app/state/map_composition.h"
#include "app/state/playback_session.h"
#include "ui/timeline/canvas_state.h"
#include "timeline/clip.h"
#include "timeline/steering.h"
#include "timeline/sync_confidence.h"
#include "timeline/timeline.h"
#include "ui/tour.h"

namespace corvanta::maps {
namespace raster_service {
class RasterTileService;  // held by pointer: the state's destructor (app_state.cpp) sees it whole
}
using raster_service::RasterTileService;
}

namespace corvanta::app::project_io {
struct Document;
}

namespace corvanta::app {

using MonoClock = std::chrono::steady_clock;
using OverlayCanvas = compositor::overlay::OverlayCanvas;
using OverlayLayout = compositor::layout::OverlayLayout;
using SegmentOverlayTheme = compositor::segment_overlay::SegmentOverlayTheme;
using SegmentOverlayState = compositor::segment_overlay::state::SegmentOverlayState;

// The autosave found at start: its path and a text that begins "Last saved: ".
struct AutosaveRecovery {
    Path path;
    std::string saved_text;
};

// The open sections of the clip inspectors, by key; not saved with the project.
struct InspectorSectionSets {
    std::set<std::string> video_clip;
    std::set<std::string> telemetry_clip;
};

enum class SidebarSide : std::uint8_t { Left, Right };
struct SidebarResize {
    SidebarSide side = SidebarSide::Left;
    float start_width = 0;
    std::optional<float> start_x;
};

// An entry field of the inspector: its text and whether it is being edited.
struct EntryField {
    std::string input;
    bool editing = false;
};

// A small number editor opened on one element of the inspector.
struct InlineNumberEditor {
    bool open = false;
    std::optional<ElementId> element;
    std::string text;
};

// ---- editor loop -------------------------------------------------------------------------
enum class Screen : std::uint8_t { Welcome = 0, Editor = 1 };

// What the unsaved-changes question continues with once it is answered.
struct UnsavedChangesAction {
    enum class Kind : std::uint8_t { NewProject, CloseWindow, OpenProject };
    Kind kind = Kind::NewProject;
    std::optional<Path> project;  // OpenProject: the project to open
};

// The single clip selected on the timeline: a video clip, or the telemetry clip.
struct SelectedClip {
    enum class Kind : std::uint8_t { Video, Telemetry };
    Kind kind = Kind::Video;
    ClipId id = 0;  // the video clip; unused for the telemetry clip
    bool operator==(const SelectedClip&) const = default;
};

// The layout preset library: the Save Preset dialog, the user presets as last listed, the
// overflow menus and the deletion waiting for its answer.
struct PresetLibraryState {
    std::string name_input, description_input;
    bool save_dialog_open = false;
    std::vector<compositor::layout::LayoutPreset> user_presets;
    std::optional<std::string> open_menu, fading_menu;  // preset ids
    std::optional<std::pair<std::string, std::string>> pending_deletion;  // id, name
};

// The timeline's open context menu: its entries and where it opens, in window coordinates.
struct TimelineContextMenu {
    std::vector<ui::timeline::TimelineMenuEntry> entries;
    float x = 0, y = 0;
};

// The clip whose removal waits for the user's answer.
struct PendingClipRemoval {
    std::string filename;
    ClipId clip = 0;
};

struct AppState {
    // Made, moved and destroyed out of line (app_state.cpp): implicit, every file that made, moved
    // or dropped a state compiled the teardown of each of its members again (and the Kelvo lists
    // hold types this header leaves out).
    AppState();
    AppState(AppState&&);
    AppState& operator=(AppState&&);
    ~AppState();

    // Preferences, project file and recovery
    preferences::AppPreferences preferences;
    std::optional<Path> project_path;
    bool has_unsaved_changes = false;
    // The document last saved or opened, taken at the first message; null after that for work no
    // file holds (a recovered autosave).
    std::shared_ptr<const project_io::Document> saved_document;
    bool saved_document_taken = false;
    // The undo steps of the gesture or command under way, and the document before the first.
    struct OpenUndoStep {
        std::shared_ptr<const project_io::Document> before;
        std::size_t pushes = 0;
    };
    std::optional<OpenUndoStep> open_undo_step;
    std::optional<AutosaveRecovery> pending_autosave_recovery;
    bool show_recovery_prompt = false;
    bool show_crash_notice = false;
    float window_width = 1400, window_height = 900;  // the size the window opens at
    std::unique_ptr<updater::Updater> updater;
    std::shared_ptr<updater::EventChannel> updater_events;  // drained by the updater poll
    UpdateStatus update_status;
    bool show_update_dialog = false;
    bool update_check_user_initiated = false;  // the dialog shows every result, not only a found update
    bool native_menu_installed = false;
    bool show_legal_dialog = false;
    bool show_whats_new = false;
    std::optional<std::string> whats_new_version;
    // The font catalogue of the pickers: null until discovery has run, then families in order.
    std::shared_ptr<const std::vector<compositor::font_discovery::FontFamilyEntry>> system_font_families;
    // Close flow: the unsaved-changes dialog and the window waiting for it.
    bool show_unsaved_dialog = false;
    std::optional<std::uint64_t> pending_close_window;
    // New Project or a close that waits for the answer to "An export is running".
    std::optional<UnsavedChangesAction> export_stop_question;

    // Project model
    timeline::Timeline timeline;  // clips and clip groups
    std::optional<ClipId> active_clip;
    telemetry::TrackManager track_manager;
    std::optional<telemetry::TelemetryTrack> telemetry_track;  // the primary track of older projects
    double playhead_time = 0.0;
    double telemetry_offset = 0.0;
    std::vector<strava_types::StravaSegment> segments;
    std::vector<std::size_t> active_segment_indices;
    bool segments_collapsed = false;
    UndoManager undo_manager;
    std::optional<SportType> project_sport_type;
    std::uint8_t segment_view = 0;
    std::uint32_t video_width = 1920;
    bool tracks_merged = false;

    // Editor views
    OverlayCanvas overlay_canvas{compositor::layout::overlay_layout::no_telemetry_default_layout()};
    ui::timeline::TimelineCanvas timeline_canvas;
    std::optional<ElementId> selected_overlay;
    std::optional<WordPair> selected_animation_clip;  // (track id, clip id)
    bool layout_editing = false, animation_editing = false;
    float left_sidebar_width = 280, right_sidebar_width = 240;
    bool left_sidebar_collapsed = false, right_sidebar_collapsed = false;
    std::uint8_t left_panel = 0;
    // Telemetry tracks panel: the rows showing their details, and the track whose clip is selected.
    std::set<TelemetryTrackId> expanded_track_ids;
    std::optional<TelemetryTrackId> selected_telemetry_track;
    std::optional<SidebarResize> sidebar_resize;
    // A closing drawer stays drawn until its animation has faded.
    bool add_overlay_drawer_open = false, add_overlay_drawer_closing = false;
    bool preset_library_open = false, preset_follow_up = false, preset_library_closing = false;
    std::optional<SelectedClip> selected_clip;
    std::vector<ClipId> selected_clips;  // picked together, in the order picked, no repeats
    std::optional<TimelineContextMenu> timeline_context_menu;
    InspectorSectionSets inspector_open_sections;
    std::optional<StatusNotice> status_notice;
    bool continuous_edit_snapshot_taken = false;
    bool show_auto_sync_hint = false, show_auto_sync_failure_hint = false;
    EntryField ftp_input, rider_weight_input, gauge_max_input, np_gauge_max_input, max_speed_input, max_hr_input,
        race_goal_time_input, race_distance_input;
    std::string mini_map_rotation_input = "0";
    // The last Strava FTP sync's outcome ("FTP set to 250W", "Syncing from Strava..."); none before any.
    std::optional<std::string> ftp_sync_status;
    bool telemetry_export_as_csv = false;
    AnimationLibraryState animation_library;
    std::map<std::string, PreviewImage> animation_thumbnails;  // by library animation id
    bool keyboard_shortcuts_visible = false;
    bool show_about_dialog = false;
    bool athletes_expanded = false;
    bool sidebar_option_flag = false;
    // The angular side gauge's two inline number editors.
    InlineNumberEditor neon_speed_editor, power_surge_editor;
    StyleEditState style_edit;
    UiAnimations ui_animations;
    ui::TourManager tour_manager;
    SyncViewState sync_view;
    // Overlay-list drag
    std::optional<OverlayListDrag> list_drag;
    std::optional<ElementId> expanded_overlay_entry;  // the row whose stacking menu is open
    std::set<std::uint8_t> collapsed_categories;      // key 0: the active overlays section is folded
    // Animations panel
    std::optional<std::uint64_t> selected_animation_track;
    std::set<std::uint64_t> collapsed_animation_tracks;
    // Compare panel: the athlete whose name is being edited, and the editor's text
    std::optional<TelemetryTrackId> athlete_rename;
    std::string athlete_name_edit;
    std::optional<float> list_drag_x, list_drag_y;
    std::optional<ListViewport> list_viewport;
    PresetLibraryState presets;
    bool settings_modal_open = false;
    CameraEditState camera;  // the 360 recordings, Shots, steering and Moves

    // Online services
    StravaSessionState strava;
    TileMapState tile_map;
    SegmentOverlayState segment_overlay;

    ExportSessionState export_session;

    PlaybackSession playback;


    // ---- Project apply and build ------------------------------------------------------
    // Clips of the loaded project whose files could not be opened; written back on save.
    std::vector<project::ProjectClip> kept_missing_clips;
    std::optional<Path> active_video_path;
    std::map<ClipId, project_io::ClipMetadata> clip_metadata;
    std::map<ClipId, timeline::SyncConfidence> clip_sync_status;  // of each clip's latest sync
    std::map<ClipId, telemetry::TelemetryTrack> embedded_gps_tracks;
    // The current single-track telemetry is telemetry_track with telemetry_offset; this is where
    // it came from.
    project_io::TelemetrySource telemetry_source;
    // The tracks as they were before the automatic merge (tracks_merged); shared with undo steps.
    std::shared_ptr<const telemetry::TrackManager> pre_merge_snapshot;
    std::map<telemetry::RiderId, project::RiderMetadata> rider_metadata;
    std::vector<project_io::RiderSwitchPoint> rider_switchpoints;
    double telemetry_duration = 0.0;
    project_io::TelemetryTrim telemetry_trim;
    project::SegmentFilter segment_filter = project::SegmentFilter::All;
    std::optional<bool> pending_segment_visibility;  // segments-on-import choice of a user's load
    // Set while a project is applied: a first track completes the project's layout instead of
    // switching the telemetry overlays on.
    bool keep_project_layout = false;
    project::overlay::KelvoOverlayList kelvo_overlays;
    project::overlay::KelvoClipList kelvo_timeline_clips;
    KelvoState kelvo;
    project::AnimationTrackStore animation_tracks;
    project_io::ProjectCarryOver project_carry_over;
    std::optional<MonoClock::time_point> last_autosave;  // of the last successful autosave

    // ---- editor loop: screen, notices, active video, preview players, project lifecycle ----
    Screen screen = Screen::Welcome;
    std::uint64_t notice_sequence = 0;
    std::optional<std::string> primary_telemetry_name;
    std::optional<Path> primary_telemetry_file;
    std::optional<telemetry::TelemetryPoint> current_sample;
    DerivedProfiles derived_profiles;
    double duration_seconds = 0.0;  // the playable length of the timeline
    std::optional<PendingClipRemoval> pending_clip_removal;
    bool timecode_editing = false;
    std::string timecode_input;
    std::optional<UnsavedChangesAction> pending_unsaved_action;
    bool continue_after_save_as = false;
    std::optional<Path> recovered_autosave;  // removed after the first save of the restored work
    std::function<MonoClock::time_point()> now = [] { return MonoClock::now(); };
    // Paths of the recent list that exist, refreshed by a task, never stat'ed by a view.
    std::set<Path> existing_recent_projects;
    // The tracks the newest undo snapshot shares; reused while the live tracks still match it.
    std::shared_ptr<const telemetry::TrackManager> undo_tracks_cache;
    std::string changelog_address;  // "https://..." of the release history; anything else opens nothing
    std::string support_email;      // shown by the crash notice; empty leaves its line out
    // The addresses of the three legal pages: settings with nothing built in; an empty or
    // non-web address opens nothing.
    struct LegalPages {
        std::string eula, privacy_policy, terms;
    } legal_pages;

    bool is_playing() const { return playback.state == PlaybackState::Playing; }
    const timeline::Clip* find_clip(ClipId id) const;
};

}  // namespace corvanta::app
