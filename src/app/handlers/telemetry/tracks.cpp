// The project's telemetry tracks: add from a file, remove, switch on and off, the primary track,
// the speed source, the merge of all enabled tracks and the order of clips by recording time.
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "app/edits/ride_overlays.h"
#include "app/edits/track_edits.h"
#include "app/embedded_telemetry/track_entries.h"
#include "app/handlers/derived_profiles.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/notices.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/sync.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/telemetry/malformed_notice.h"
#include "app/handlers/telemetry/parsed_files.h"
#include "app/handlers/telemetry/primary_track.h"
#include "app/handlers/undo.h"
#include "app/handlers/video_import.h"
#include "app/project_io/handler_calls.h"
#include "app/segments/segment_tracking.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/tasks/file_dialogs.h"
#include "compositor/layout/overlay_layout.h"
#include "core/log.h"
#include "crash/report_client.h"
#include "project/paths.h"
#include "telemetry/importers/parse_telemetry_file.h"

namespace corvanta::app::handlers::telemetry::tracks {

bool came_with_video(const corvanta::telemetry::TelemetryTrackEntry& e) {
    using Source = corvanta::telemetry::ProjectTelemetryTrackSource;
    return std::holds_alternative<Source::EmbeddedVideo>(e.source.kind) ||
           std::holds_alternative<Source::DjiMp4Metadata>(e.source.kind);
}

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::telemetry::tracks";
using Entry = corvanta::telemetry::TelemetryTrackEntry;
using Source = corvanta::telemetry::ProjectTelemetryTrackSource;

// Everything that was read from telemetry goes when the last track goes.
void clear_telemetry_readouts(AppState& state) {
    install_primary_copies(state);
    state.document.telemetry_offset = 0.0;
    auto& canvas = state.overlay_canvas;
    canvas.elevation_series.reset();
    canvas.route_series.reset();
    canvas.set_ride_progress(0.0F);
    state.editor.timeline_canvas.telemetry_offset = 0.0;
    state.playback.np_calculator = NpCalculator{};
    refresh_all_derived_profiles(state);
    compositor::layout::overlay_layout::disable_telemetry_overlays(state.document.overlay.layout);
    canvas.invalidate();
}

}  // namespace

// The dialog is a task of its own, and playback pauses while it is open.
Task request_add_track_dialog(PlaybackSession& playback) {
    video_loading::pause_for_dialog(playback);
    return tasks::dialog_task<Message>(tasks::add_telemetry_track_dialog(), [](std::optional<Path> path) {
        return Message::Track{TrackMessage::AddTelemetryTrack{std::move(path)}};
    });
}

namespace {

using Parse = corvanta::telemetry::ImportResult<corvanta::telemetry::TelemetryTrack>;

ParsedFiles& parsed_tracks() {
    static ParsedFiles tracks;
    return tracks;
}

void add_parsed_track(AppState& state, const Path& file, Parse parsed);

}  // namespace

// The parse runs on the task pool, and a file refused is a notice.
std::optional<Task> add_track_from_file(AppState& state, std::optional<Path> path) {
    if (!path) return std::nullopt;
    if (auto parsed = parsed_tracks().take(*path)) {
        add_parsed_track(state, *path, std::move(*parsed));
        return std::nullopt;
    }
    if (auto usable = corvanta::project::paths::check_importable_path(*path); !usable) {
        notices::set_lasting_notice(state, usable.error().message, NoticeKind::Error);
        return std::nullopt;
    }
    log::info(kTarget, "parsing {} off the UI thread", corvanta::project::paths::display_text(*path));
    return Task::perform([path = *path]() -> Message {
        parsed_tracks().put(path, parse_guarded(path));
        return Message::Track{TrackMessage::AddTelemetryTrack{path}};
    });
}

namespace {

// The take-over's notice with its Undo, the auto-sync asked for and a malformed file's notice are the
// editor's, and the primary track before it is the editor's query.
void add_parsed_track(AppState& state, const Path& file, Parse parsed) {
    if (!parsed) {
        notices::set_lasting_notice(state, corvanta::telemetry::import_error_message(parsed.error()), NoticeKind::Error);
        return;
    }
    auto& tm = state.document.track_manager;
    const Entry* previous_primary = effective_primary_entry(state.document);
    const std::optional<TelemetryTrackId> previous_id = previous_primary ? std::optional(previous_primary->id) : std::nullopt;
    const std::string previous_name = previous_primary ? previous_primary->name : std::string();
    const bool take_over = previous_primary && came_with_video(*previous_primary);

    const std::string name =
        file.has_filename() ? corvanta::project::paths::display_text(file.filename()) : std::string("Unknown");
    const auto partial_notice = partial_file_notice(parsed->import_warnings);
    auto entry =
        Entry::create(std::move(*parsed), Source{Source::File{corvanta::project::paths::display_text(file),
                                                              corvanta::telemetry::telemetry_extension(file).value_or("gpx")}});
    entry.color = embedded_telemetry::palette_color(tm.entries.size());
    double earliest = std::numeric_limits<double>::infinity();
    for (const auto& c : state.document.timeline.clips)
        if (c.timeline_start < earliest) earliest = c.timeline_start;  // a NaN start never wins
    if (std::isfinite(earliest)) entry.offset_seconds = earliest;
    const TelemetryTrackId id = tm.add_track(std::move(entry));
    edits::add_beside_merge(state.document, tm.entries.back());
    const bool only_track = tm.entries.size() == 1;

    if (take_over) {
        tm.primary_track_id = id;
        tm.active_track_id = id;  // the readouts follow the ride that took over
        notices::set_notice_with_action(
            state, tm.entries.back().name + " set as primary telemetry. " + previous_name + " kept as backup.",
            NoticeKind::Success, "Undo", Message::Track{TrackMessage::UndoSetPrimaryTrack{previous_id}});
    }
    const bool is_primary = only_track || take_over;
    if (is_primary) {
        install_primary_copies(state);
        state.document.primary_telemetry_name = name;
        const auto& track = tm.entries.back().track;
        state.document.project_sport_type = track.sport;
    }
    refresh_timeline_rows(state);
    try {
        refresh_display_averaging(state);
        if (is_primary) refresh_all_derived_profiles(state);
        if (only_track) edits::enable_ride_overlays(state.document.overlay.layout, state.document.project_sport_type);
        sync::auto_sync_on_import(state);
        refresh_overlay_canvas_at(state, state.playhead_time);  // the new ride fills what the others lack
        // Part of the file was left out: that outweighs how the clips synced.
        if (partial_notice) notices::set_notice(state, *partial_notice, NoticeKind::Warning);
    } catch (const std::exception& e) {
        log::event(log::Level::Error, kTarget, "Panic while adding telemetry track \u2014 file may be malformed",
                   {{"error", e.what()}});
        notices::set_lasting_notice(state, malformed_file_notice(state.shell), NoticeKind::Error);
    }
}

}  // namespace

// The segments the tracker follows, the tracks panel's open rows and the ride's readouts are the
// editor's.
void remove_track(AppState& state, TelemetryTrackId id) {
    const bool had_segments = std::any_of(state.document.segments.begin(), state.document.segments.end(),
                                          [&](const auto& s) { return s.source_track_id == id; });
    if (!edit_document(state, [&](edits::DocumentEdit& edit) { return edits::remove_track(edit, id); })) return;
    if (had_segments) segment_tracking::remove_segments_for_track(state, id);
    if (state.editor.selected_telemetry_track == id) state.editor.selected_telemetry_track.reset();
    state.editor.expanded_track_ids.erase(id);
    if (state.document.track_manager.entries.empty()) {
        clear_telemetry_readouts(state);
    } else {
        install_primary_copies(state);
        refresh_all_derived_profiles(state);
        refresh_averaged_readouts(state);
    }
    refresh_timeline_rows(state);
    refresh_overlay_canvas_at(state, state.playhead_time);  // the readouts leave the removed ride
}

// Its undo step moves the tracks out rather than copying them, and the merged ride is selected. A
// merged ride the admission step refuses leaves the tracks as they were (the step, changing
// nothing, is dropped as the gesture closes).
std::optional<std::string> merge_enabled(AppState& state, bool with_undo) {
    auto& tm = state.document.track_manager;
    const auto enabled = std::count_if(tm.entries.begin(), tm.entries.end(), [](const Entry& e) { return e.enabled; });
    if (enabled < 2) return std::nullopt;
    // The tracks as they were become the pre-merge set and the undo step's tracks as they are (no
    // copy of the long tracks); only the disabled ones, which keep their places, are copied back.
    auto snapshot = std::make_shared<const corvanta::telemetry::TrackManager>(std::move(tm));
    tm = corvanta::telemetry::TrackManager{};
    if (with_undo) undo::push_undo_snapshot_of_tracks(state, "Merge Telemetry", snapshot);
    auto merged = edits::merge_enabled_tracks(state.document, snapshot, embedded_telemetry::palette_color(0));
    if (!merged) {
        log::warn(kTarget, "merged ride refused: {}", merged.error().message);
        return std::move(merged.error().message);
    }
    for (const auto& e : snapshot->entries)
        if (e.enabled) state.editor.expanded_track_ids.erase(e.id);
    state.editor.selected_telemetry_track = *merged;
    refresh_after_primary_change(state);
    return std::nullopt;
}

void merge_tracks(AppState& state, bool with_undo) {
    if (auto refused = merge_enabled(state, with_undo)) notices::set_lasting_notice(state, *refused, NoticeKind::Error);
}

// The choice also selects the track in the editor, which the document does not hold.
void set_primary_track(AppState& state, TelemetryTrackId id) {
    const Entry* primary = effective_primary_entry(state.document);
    if (!primary || primary->id != id)
        edit_document(state, [&](edits::DocumentEdit& edit) { edits::set_primary_track(edit, id); });
    sidebar::clear_selection(state);
    state.editor.selected_telemetry_track = id;
}

// The take-over's notice that offered this goes with it.
void undo_set_primary_track(AppState& state, std::optional<TelemetryTrackId> id) {
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::undo_set_primary_track(edit, id); });
    notices::close_notice(state.editor);
}

void toggle_track_id_in_set(EditorViewState& editor, TelemetryTrackId id) {
    if (!editor.expanded_track_ids.erase(id)) editor.expanded_track_ids.insert(id);
}

// A merged ride is merged again (the tracks panel's rows with it), and the playhead, the player's
// place and the timeline's span follow the clips.
void auto_sort_by_time(AppState& state) {
    const bool merged = state.document.tracks_merged && state.document.pre_merge_snapshot;
    // The rides beside the merged ride are switched off among the tracks before the merge (so the
    // merge leaves them out): the merge made again takes back how they were shown.
    std::vector<Entry> beside;
    if (merged)
        for (const auto& e : state.document.track_manager.entries)
            if (state.document.pre_merge_snapshot->find(e.id)) beside.push_back(e);
    if (!edit_document(state, [&](edits::DocumentEdit& edit) { return edits::sort_by_time(edit); })) return;
    if (merged) {
        merge_tracks(state, false);
        for (auto& e : state.document.track_manager.entries)
            for (const auto& shown : beside)
                if (shown.id == e.id) {
                    e.enabled = shown.enabled;
                    e.name = shown.name;
                    e.color = shown.color;
                    e.rider_id = shown.rider_id;
                }
        refresh_timeline_rows(state);
    } else {
        refresh_after_primary_change(state);
    }
    if (state.document.active_clip && state.playback.player)
        if (const timeline::Clip* clip = state.find_clip(*state.document.active_clip))
            state.playhead_time =
                clip->timeline_start + std::fmax(0.0, state.playback.player->position() - clip->source_in.value_or(0.0));
    const auto& clips = state.document.timeline.clips;
    const double end = clips.empty() ? 0.0 : clips.back().end();
    state.duration_seconds = end;
    auto& tc = state.editor.timeline_canvas;
    tc.set_video_duration(end);
    handlers::set_in_out(state.document, 0.0, end);
    tc.set_playhead(state.playhead_time);
    refresh_timeline_rows(state);
    refresh_export_range(state);
    rebuild_route_map_paths(state);
    refresh_training_stress_profile(state);
    refresh_overlay_canvas_at(state, state.playhead_time);
}

}  // namespace corvanta::app::handlers::telemetry::tracks
