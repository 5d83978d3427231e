#include "app/handlers/document_views.h"

#include <algorithm>

#include "app/handlers/animation_tracks.h"
#include "app/handlers/export_dialog.h"
#include "app/handlers/menu_events.h"
#include "app/handlers/overlay_rows.h"
#include "app/handlers/refresh.h"
#include "app/handlers/styles.h"
#include "app/segments/segment_tracking.h"
#include "app/state/app_shell_state.h"
#include "app/state/athlete_rows.h"
#include "app/state/editor_view_state.h"
#include "app/state/track_queries.h"
#include "timeline/camera_lane_rows.h"

namespace corvanta::app::handlers {

namespace {

bool holds_element(const Document& document, const ElementId& id) {
    const auto& elements = document.overlay.layout.elements;
    return std::any_of(elements.begin(), elements.end(), [&](const auto& e) { return e.id == id; });
}

bool holds_animation_clip(const Document& document, const WordPair& track_and_clip) {
    for (const auto& t : document.animation_tracks.tracks)
        if (t.id == track_and_clip.first)
            return std::any_of(t.clips.begin(), t.clips.end(), [&](const auto& c) { return c.id == track_and_clip.second; });
    return false;
}

bool has_telemetry(const Document& document) {
    return !document.track_manager.entries.empty() || document.telemetry_track.has_value();
}

// A selection naming what the document no longer holds (a removed clip, an overlay an undo took
// away) goes: the inspector then shows what is there instead of a "not found".
void drop_gone_selections(AppState& state) {
    auto& ed = state.editor;
    auto& canvas = state.overlay_canvas;
    if (ed.selected_overlay && !holds_element(state.document, *ed.selected_overlay)) {
        ed.selected_overlay.reset();
        refresh_arrange_menu(state);
    }
    if (canvas.selected_overlay && !holds_element(state.document, *canvas.selected_overlay))
        canvas.set_selected_overlay(std::nullopt);
    if (ed.expanded_overlay_entry && !holds_element(state.document, *ed.expanded_overlay_entry))
        ed.expanded_overlay_entry.reset();

    if (ed.selected_clip) {
        const bool gone = ed.selected_clip->kind == SelectedClip::Kind::Video ? !state.find_clip(ed.selected_clip->id)
                                                                              : !has_telemetry(state.document);
        if (gone) ed.selected_clip.reset();
    }
    const auto clip_gone = [&](ClipId id) { return !state.find_clip(id); };
    std::erase_if(ed.selected_clips, clip_gone);
    auto& picked = ed.timeline_canvas.selection;
    if (std::erase_if(picked.clips, clip_gone) > 0) {
        if (picked.anchor && clip_gone(*picked.anchor))
            picked.anchor = picked.clips.empty() ? std::nullopt : std::optional<ClipId>(picked.clips.front());
        ed.timeline_canvas.clear_cache();
    }

    if (ed.selected_animation_clip && !holds_animation_clip(state.document, *ed.selected_animation_clip)) {
        ed.selected_animation_clip.reset();
        canvas.set_selected_animation_clip(std::nullopt);
        canvas.set_selected_animation_track(std::nullopt);
    }
    if (ed.selected_telemetry_track && !state.document.track_manager.find(*ed.selected_telemetry_track))
        ed.selected_telemetry_track.reset();
}

// The timeline's rows as the document has them; a row set that already agrees keeps the drawing.
void show_rows(AppState& state) {
    auto& tc = state.editor.timeline_canvas;
    const auto& doc = state.document;
    const auto& clips = doc.timeline.clips;
    const auto lane = corvanta::timeline::camera::build_camera_lane_rows(clips);
    if (corvanta::ui::timeline::video_clip_rows(clips, &doc.clip_sync_status) != tc.clip_rows || lane.shots != tc.camera_shots ||
        lane.clips != tc.camera_clips)
        tc.set_clips(clips, &doc.clip_sync_status);
    if (tc.groups != doc.timeline.groups) tc.set_groups(doc.timeline.groups);
    if (tc.active_clip != doc.active_clip) tc.set_active_clip(doc.active_clip);
    if (tc.export_start != doc.in_point || tc.export_end != doc.out_point) tc.set_export_range(doc.in_point, doc.out_point);
    if (auto bars = overlay_bar_rows(doc, state.editor.selected_overlay); bars != tc.overlay_bars)
        tc.set_overlay_bars(std::move(bars));
    animation_tracks::rebuild_animation_rows(state.editor, doc);
    segment_tracking::sync_segments_to_timeline(state);
    // The telemetry rows mark the active ride and the selected one, whichever handler changed
    // either; the rows themselves are rebuilt only when the tracks change.
    if (mark_athlete_rows(tc.telemetry_tracks, doc.track_manager.active_track_id, state.editor.selected_telemetry_track))
        tc.clear_cache();
}

// The sport the primary ride's file names: a ride has its own, apart from the project's choice.
std::optional<corvanta::telemetry::SportType> primary_ride_sport(const Document& document) {
    if (const auto* entry = effective_primary_entry(document)) return entry->track.sport;
    if (const auto& legacy = document.telemetry_track) return legacy->sport;
    return std::nullopt;
}

// The preview's animation players draw the document's tracks, its segment elements wait for the
// document's segments, and its readouts scale by the project's sport and the primary ride's.
void show_preview(AppState& state) {
    const auto& doc = state.document;
    auto& canvas = state.overlay_canvas;
    if (canvas.animation_tracks != doc.animation_tracks.tracks) canvas.set_animation_tracks(doc.animation_tracks.tracks);
    canvas.set_has_segments(!doc.segments.empty());
    const auto project_sport = corvanta::telemetry::sport_byte(doc.project_sport_type);
    const auto ride_sport = corvanta::telemetry::sport_byte(primary_ride_sport(doc));
    if (canvas.activity_sport != project_sport || canvas.track_sport != ride_sport) {
        canvas.activity_sport = project_sport;
        canvas.track_sport = ride_sport;
        canvas.invalidate();
    }
    // Its texts keep to the least size of the file File > Export writes.
    const auto [fw, fh] = export_::dialog::opening_export_frame_size(state);
    canvas.set_file_frame(fw > 0 && fh > 0 ? std::optional(compositor::drawing::SizeF{float(fw), float(fh)}) : std::nullopt);
    // and the picture it lays them out in is the shape that file gives the clip shown.
    if (const auto* clip = doc.active_clip ? state.find_clip(*doc.active_clip) : nullptr)
        set_canvas_video_size(state, clip->resolution.width, clip->resolution.height);
    // The route maps' trim and the Exported Range scopes follow the clips, groups and offsets under
    // the In/Out range, whichever edit moved them, as the export reads them.
    refresh_export_range(state);
}

}  // namespace

void show_overlay_settings(AppState& state) {
    const auto& family = state.document.overlay.styles.custom_font_family;
    const auto& known = state.shell.system_font_families;
    const bool installed =
        !family || (known && std::any_of(known->begin(), known->end(), [&](const auto& f) { return f.name == *family; }));
    state.overlay_canvas.show_settings(state.document.overlay, installed);
}

void show_document(AppState& state) {
    show_overlay_settings(state);
    show_preview(state);
    segment_tracking::show_segment_theme(state);
    drop_gone_selections(state);  // first: the rows mark what is selected
    show_rows(state);
    handlers::ui::styles::show_mini_map_rotation(state);
}

}  // namespace corvanta::app::handlers
