// The digest the table tests compare before and after a message: the project a save writes and
// the editor's view state. Kept apart from the runner so neither file is costly to compile.
#include <fmt/format.h>

#include "app/project_io/apply_project.h"
#include "app/state/app_shell_state.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/kelvo_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "app/state/sync_view_state.h"
#include "app_editing/message_effects.h"
#include "compositor/overlay_records/kelvo_records.h"
#include "project/project.h"

namespace corvanta::app::message_effects {

namespace {

// Flattens an AppState into one long string, so two states can be compared as text. observable
// starts with the project text, adds selection, timeline and window state itself, then appends a
// labelled section from each of the helpers for export, camera, sync, panels, services and
// inspector. The helpers only read the state and return text, so their order matters only for the
// layout of the string. Many members enter as a presence flag or a size, so a change inside such a
// member shows only when it appears, vanishes or alters the count.
template <class T>
std::string opt(const std::optional<T>& v) {
    if (!v) return "-";
    // The first branch that fits wins: a type's own to_string comes before fmt, and paths are
    // turned into strings before fmt is tried. The last branch covers types with no text form. It
    // writes a plus sign, so for them the digest tells filled from empty but not one held value
    // from another.
    if constexpr (requires { v->to_string(); })
        return v->to_string();
    else if constexpr (std::is_same_v<T, std::filesystem::path>)
        return v->string();
    else if constexpr (requires { fmt::format("{}", *v); })
        return fmt::format("{}", *v);
    else
        return "+";
}

std::string export_dialog(const AppState& s) {
    const auto& d = s.export_session.dialog;
    // Opening or closing the dialog swaps this dash for the full list of values. The early return
    // also guards the dereferences of d below.
    if (!d) return "-";
    // job_state adds only the index of the alternative it holds, so a step from one job state to
    // another shows while new data within the same state does not. The three size members are
    // reduced to whether they are filled. Enums are cast to int so that fmt gets a plain number. A
    // field added here needs one more placeholder in the format string.
    return fmt::format("{} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {}", d->file_name, opt(d->output_folder),
                       d->job_state.value.index(), d->use_trim_points, d->advanced_options_expanded, d->hardware_acceleration,
                       d->include_map, static_cast<int>(d->map_orientation), d->separate_comparison, d->preserve_hdr,
                       static_cast<int>(d->format), static_cast<int>(d->quality), static_cast<int>(d->quality_level),
                       static_cast<int>(d->overlay_fps), d->speed, d->measured_size.has_value(), d->size_sample.has_value(),
                       d->size_unmeasured.has_value());
}

std::string camera(const AppState& s) {
    const auto& c = s.camera;
    // over_picture is read only after move_drag is known to be filled. It prints false both with
    // no drag and with a drag outside the picture; the has_value flag just before it tells the two
    // apart.
    return fmt::format("{} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {}", static_cast<int>(c.selection.kind), c.selection.clip,
                       c.selection.shot, c.steer_mode, c.half_speed, c.picture.pointer_down, c.picture.needs_new_shot,
                       c.picture.last.has_value(), c.picture_menu.open, c.picture_menu.items.size(), c.move_drag.has_value(),
                       c.move_drag && c.move_drag->over_picture, c.move_preview.has_value(), c.copied_shot.has_value(),
                       static_cast<int>(s.camera.default_shot_move), s.camera.previewed_move.has_value());
}

std::string sync(const AppState& s) {
    // The map centre prints as two numbers joined by a comma, or as a dash when unset. The last
    // value joins two images with a logical or: if the overview image is already held, the arrival
    // of the point image leaves it true, so only the step between no image and some image shows.
    return fmt::format(
        "{} {} {} {} {} {} {} {} {} {}", s.sync_view.video_time, s.sync_view.ride_time, static_cast<int>(s.sync_view.map_style),
        s.sync_view.map_center ? fmt::format("{},{}", s.sync_view.map_center->first, s.sync_view.map_center->second) : "-",
        s.sync_view.point_view, static_cast<int>(s.sync_view.graph_metric), s.sync_view.map_zoom, s.sync_view.map_loading,
        s.sync_view.picked_point.has_value(), s.sync_view.overview_image.has_value() || s.sync_view.point_image.has_value());
}

std::string panels(const AppState& s) {
    const auto& p = s.editor.presets;
    // Collections are given by size: user presets, collapsed categories, expanded tracks,
    // parameter drafts and the preset library. The open inspector sections of video and telemetry
    // clips are added into one number, so two and one print the same 3 as one and two. Text inputs
    // go in whole, so each typed character shows.
    return fmt::format(
        "presets {} {} {} {} {} {} {} {} {}|sidebar {} {} {} {} {} {} {} {} {} {} {} {} {}|athletes {} {} {}|segments {}|kelvo "
        "{} "
        "{} {} {} {}",
        p.name_input, p.description_input, p.save_dialog_open, p.user_presets.size(), opt(p.open_menu), opt(p.fading_menu),
        p.pending_deletion.has_value(), s.editor.preset_follow_up, s.editor.preset_library_closing, s.editor.left_sidebar_width,
        s.editor.right_sidebar_width, s.editor.sidebar_resize.has_value(), s.editor.list_drag.has_value(),
        opt(s.editor.list_drag_x), opt(s.editor.list_drag_y), s.editor.list_viewport.has_value(),
        s.editor.expanded_overlay_entry.has_value(), s.editor.collapsed_categories.size(),
        s.editor.inspector_open_sections.video_clip.size() + s.editor.inspector_open_sections.telemetry_clip.size(),
        opt(s.editor.selected_animation_track), s.editor.collapsed_animation_tracks.size(), s.editor.expanded_track_ids.size(),
        s.editor.athletes_expanded, s.editor.athlete_rename.has_value(), s.editor.athlete_name_edit,
        static_cast<int>(s.document.segment_filter), opt(s.kelvo.preset_save), s.kelvo.preset_name_input,
        s.kelvo.preset_description_input, s.kelvo.parameter_drafts.size(), s.kelvo.preset_library.size());
}

std::string services(const AppState& s) {
    const auto& st = s.strava.connection;
    // The service counts only as present or absent, and a missing replace question prints as
    // activity 0. The text is built by two format calls; the bar closing the first keeps the
    // connection values apart from the general ones.
    return fmt::format("{} {} {} {} {} {} {} {} {}|", static_cast<int>(st.kind), st.error, st.loading_activities, st.year,
                       st.month, st.page, opt(st.selected_activity), s.strava.service != nullptr,
                       s.strava.replace_question ? s.strava.replace_question->activity_id : 0) +
           fmt::format("{} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {}", s.duration_seconds, opt(s.active_video_path),
                       static_cast<int>(s.playback.state), s.editor.timecode_editing, s.editor.timecode_input,
                       s.playback.audio_volume, s.playback.audio_muted, s.shell.update_status.index(), s.shell.show_update_dialog,
                       s.shell.show_whats_new, s.shell.update_check_user_initiated, s.shell.show_legal_dialog,
                       s.lifecycle.show_crash_notice, s.lifecycle.show_recovery_prompt,
                       s.lifecycle.export_stop_question.has_value(), s.lifecycle.pending_unsaved_action.has_value(),
                       s.strava.loading, opt(s.export_session.output_folder), s.editor.telemetry_export_as_csv);
}

// Both halves are needed: starting an edit without typing changes only the flag, and typing in an
// open field changes only the text.
std::string entry(const EntryField& f) { return fmt::format("{}:{}", f.editing, f.input); }
// The element is included so that moving the open editor from one element to another shows even
// when the text stays the same.
std::string editor(const InlineNumberEditor& e) { return fmt::format("{}:{}:{}", e.open, opt(e.element), e.text); }

// The inspector's open entry fields, the animation library, the tour and the window's hints.
std::string inspector(const AppState& s) {
    std::string out;
    // The loop walks pointers to the fields, so no EntryField is copied. The fields print without
    // names, so their place in this list is what identifies them in the digest.
    for (const EntryField* f :
         {&s.editor.ftp_input, &s.editor.rider_weight_input, &s.editor.gauge_max_input, &s.editor.np_gauge_max_input,
          &s.editor.max_speed_input, &s.editor.max_hr_input, &s.editor.race_goal_time_input, &s.editor.race_distance_input})
        out += entry(*f) + " ";
    out += s.editor.mini_map_rotation_text + " " + editor(s.editor.neon_speed_editor) + " " + editor(s.editor.power_surge_editor);
    const auto& lib = s.editor.animation_library;
    const auto& tour = s.editor.tour_manager;
    const auto anchor = tour.anchor();
    // The anchor was fetched once into a local, so the test for a value and the four coordinates
    // come from the same result. Without an anchor the section prints a dash.
    out += fmt::format("|library {} {} {} {} {}|tour {} {} {}|hints {} {}|window {} {}", lib.open, lib.category, lib.search,
                       opt(lib.hovered), opt(lib.selected), tour.active_tour(), tour.step_index(),
                       anchor ? fmt::format("{},{},{},{}", anchor->x, anchor->y, anchor->width, anchor->height) : "-",
                       s.editor.show_auto_sync_hint, s.editor.show_auto_sync_failure_hint, s.shell.window_width,
                       s.shell.window_height);
    // The signature stands beside the picture count, so a new signature shows even when the number
    // of pictures is unchanged. Rigs, failed recordings and aligned recordings appear by count
    // alone.
    out += fmt::format("|pictures {} {}|360 {} {} {}", s.camera.move_pictures.size(), s.camera.last_move_pictures_signature,
                       s.camera.rigs.size(), s.camera.failed_recordings.size(), s.camera.aligned_recordings.size());
    return out;
}

}  // namespace

std::string observable(const AppState& s) {
    auto record = project_io::build_project(s);
    // Without this reset, two digests of an untouched state could differ merely because time
    // passed between the builds.
    record.created_at = record.modified_at = {};  // stamped with the clock at every build
    // A record that cannot be turned into text gives a fixed word instead of ending the digest.
    // The view state after it is still compared, but two such records look alike in this part.
    std::string out = project::project_to_text(record).value_or("unsaved");
    const auto& tc = s.editor.timeline_canvas;
    // Optional items print a dash or, for the context menu, an entry count of 0. The status notice
    // is compared by its text, so showing the same text again leaves the digest as it was.
    // Placeholders and arguments pair up by position across the joined string pieces, so an
    // insertion must be made at the same place in both.
    out += fmt::format(
        "|sel {} {} {} {}|clips {}|menu {}|removal {}|view {} {} {}|playhead {} {}|tc sel {} bars {} "
        "segs {} {}|anim {}|sync {}|notice {}|track {}|modals {} {} {} {} {} {}|sidebars {} {} {}|drawers {} {}|layout {} "
        "{}|screen {}",
        opt(s.editor.selected_overlay),
        s.editor.selected_clip ? fmt::format("{}:{}", static_cast<int>(s.editor.selected_clip->kind), s.editor.selected_clip->id)
                               : "-",
        s.editor.selected_animation_clip
            ? fmt::format("{}:{}", s.editor.selected_animation_clip->first, s.editor.selected_animation_clip->second)
            : "-",
        opt(s.editor.selected_telemetry_track), s.editor.selected_clips.size(),
        s.editor.timeline_context_menu ? s.editor.timeline_context_menu->entries.size() : 0,
        s.editor.pending_clip_removal ? fmt::format("{}", s.editor.pending_clip_removal->clip) : "-", tc.pixels_per_second,
        tc.scroll_offset, tc.fit_request_, s.playhead_time, s.playback.is_scrubbing, tc.selection.clips.size(),
        tc.overlay_bars.size(), tc.segments.size(), tc.segments_collapsed, tc.animation_tracks.size(), s.sync_view.modal_open,
        s.editor.status_notice ? s.editor.status_notice->text : "-", opt(s.document.track_manager.primary_track_id),
        s.editor.settings_modal_open, s.editor.keyboard_shortcuts_visible, s.editor.show_about_dialog,
        s.editor.animation_library.open, s.editor.presets.save_dialog_open, s.lifecycle.show_unsaved_dialog,
        s.editor.left_sidebar_collapsed, s.editor.right_sidebar_collapsed, s.editor.left_panel, s.editor.add_overlay_drawer_open,
        s.editor.preset_library_open, s.editor.layout_editing, s.editor.animation_editing, static_cast<int>(s.screen));
    // The segment overlays' switches no project file holds.
    const auto& theme = s.document.segment_theme;
    // The animation id is read only when a lottie is held; otherwise a dash takes its place, which
    // also avoids a dereference of nothing.
    out += fmt::format("|segment theme {} {} {}", theme.progress.show_ghost_bar, static_cast<int>(theme.result.celebration.kind),
                       theme.result.celebration.lottie ? theme.result.celebration.lottie->animation_id : "-");
    // Each section gets a label, so a differing digest shows which part of the state moved.
    out += "|export " + export_dialog(s) + "|camera " + camera(s) + "|sync " + sync(s) + "|" + panels(s) + "|services " +
           services(s) + "|inspector " + inspector(s);
    return out;
}

}  // namespace corvanta::app::message_effects
