#pragma once
// What the editor's views keep between messages: the timeline's view, the selections, the
// sidebars, panels and drawers, the inspector's entry fields and number editors, the open menus and
// dialogs, the animations of the views and the tour. Nothing here is saved with the project.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/animation_library/animation_library_state.h"
#include "app/message/payload_types.h"
#include "app/pending_types.h"
#include "app/state/style_edit_state.h"
#include "app/ui_animations/ui_animations.h"
#include "compositor/layout/layout_preset.h"
#include "ui/timeline/canvas_state.h"
#include "ui/timeline/menu_entry.h"
#include "ui/tour.h"

namespace corvanta::app {

// The open sections of the clip inspectors, by key; not saved with the project.
struct InspectorSectionSets {
    enum class Kind : std::uint8_t { VideoClip = 0, TelemetryClip = 1 };
    std::set<std::string> video_clip;
    std::set<std::string> telemetry_clip;

    [[nodiscard]] bool is_open(Kind kind, std::string_view name) const {
        return (kind == Kind::VideoClip ? video_clip : telemetry_clip).contains(std::string(name));
    }
    // Closes an open section, opens a closed one.
    void toggle(Kind kind, std::string name) {
        auto& set = kind == Kind::VideoClip ? video_clip : telemetry_clip;
        if (!set.erase(name)) set.insert(std::move(name));
    }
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
    std::optional<std::string> open_menu, fading_menu;                    // preset ids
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

struct EditorViewState {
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
    // Lasting notices the shown one covers, the newest last: each comes back when the one over it
    // goes.
    std::vector<StatusNotice> notices_behind;
    bool show_auto_sync_hint = false, show_auto_sync_failure_hint = false;
    EntryField ftp_input, rider_weight_input, gauge_max_input, np_gauge_max_input, max_speed_input, max_hr_input,
        race_goal_time_input, race_distance_input;
    std::string mini_map_rotation_text = "0";
    // The angle that text was last written for.
    float mini_map_rotation_shown = 0.0f;
    // The last Strava FTP sync's outcome ("FTP set to 250W", "Syncing from Strava..."); none before any.
    std::optional<std::string> ftp_sync_status;
    bool telemetry_export_as_csv = false;
    AnimationLibraryState animation_library;
    std::map<std::string, PreviewImage> animation_thumbnails;  // by library animation id
    bool keyboard_shortcuts_visible = false;
    bool show_about_dialog = false;
    bool athletes_expanded = false;
    // The angular side gauge's two inline number editors.
    InlineNumberEditor neon_speed_editor, power_surge_editor;
    StyleEditState style_edit;
    UiAnimations ui_animations;
    ui::TourManager tour_manager;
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
    std::optional<PendingClipRemoval> pending_clip_removal;
    bool timecode_editing = false;
    std::string timecode_input;
};

}  // namespace corvanta::app
