// The project's telemetry tracks: add from a file, remove, switch on and off, the primary track,
// the speed source, the merge of all enabled tracks and the order of clips by recording time.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

#include "app/embedded_telemetry/track_entries.h"
#include "app/handlers/derived_profiles.h"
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
#include "telemetry/leading_gap.h"
#include "telemetry/merge.h"
#include "timeline/operations.h"

namespace corvanta::app::handlers::telemetry::tracks {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::telemetry::tracks";
using Entry = corvanta::telemetry::TelemetryTrackEntry;
using Source = corvanta::telemetry::ProjectTelemetryTrackSource;

bool came_with_video(const Entry& e) {
    return std::holds_alternative<Source::EmbeddedVideo>(e.source.kind) ||
           std::holds_alternative<Source::DjiMp4Metadata>(e.source.kind);
}

std::vector<Entry>::iterator find_entry(Document& document, const TelemetryTrackId& id) {
    auto& entries = document.track_manager.entries;
    return std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
}

void refresh_averaged_readouts(AppState& state) {
    refresh_display_averaging(state);
    state.overlay_canvas.averaged_values =
        averaged_value_at(state, playback::telemetry::telemetry_time_at(state.document, state.playhead_time));
}

// Everything that was read from telemetry goes when the last track goes.
void clear_telemetry_readouts(AppState& state) {
    install_primary_copies(state);
    state.document.telemetry_offset = 0.0;
    auto& canvas = state.overlay_canvas;
    canvas.elevation_series.reset();
    canvas.route_series.reset();
    canvas.set_ride_progress(0.0F);
    state.editor.timeline_canvas.telemetry_offset = 0.0;
    refresh_all_derived_profiles(state);
    compositor::layout::overlay_layout::disable_telemetry_overlays(state.document.overlay.layout);
    canvas.invalidate();
}

}  // namespace

const timeline::Clip* linked_clip(const std::vector<timeline::Clip>& clips, const Entry& e) {
    std::string video;
    if (const auto* v = std::get_if<Source::EmbeddedVideo>(&e.source.kind))
        video = v->path;
    else if (const auto* d = std::get_if<Source::DjiMp4Metadata>(&e.source.kind))
        video = d->path;
    else
        return nullptr;
    for (const auto& c : clips)
        if (corvanta::project::paths::display_text(c.path) == video) return &c;
    return nullptr;
}

Task request_add_track_dialog(AppState& state) {
    if (state.playback.player) state.playback.player->set_paused(true);
    state.playback.state = PlaybackState::Paused;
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

std::optional<Task> add_track_from_file(AppState& state, std::optional<Path> path) {
    if (!path) return std::nullopt;
    if (auto parsed = parsed_tracks().take(*path)) {
        add_parsed_track(state, *path, std::move(*parsed));
        return std::nullopt;
    }
    if (auto usable = corvanta::project::paths::check_importable_path(*path); !usable) {
        notices::set_notice(state, usable.error().message, NoticeKind::Error);
        return std::nullopt;
    }
    log::info(kTarget, "parsing {} off the UI thread", corvanta::project::paths::display_text(*path));
    return Task::perform([path = *path]() -> Message {
        parsed_tracks().put(path, parse_guarded(path));
        return Message::Track{TrackMessage::AddTelemetryTrack{path}};
    });
}

namespace {

void add_parsed_track(AppState& state, const Path& file, Parse parsed) {
    if (!parsed) {
        notices::set_notice(state, corvanta::telemetry::import_error_message(parsed.error()), NoticeKind::Error);
        return;
    }
    abandon_merge(state.document);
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
    const bool only_track = tm.entries.size() == 1;

    if (take_over) {
        tm.primary_track_id = id;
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
        if (only_track)
            compositor::layout::overlay_layout::enable_telemetry_overlays(state.document.overlay.layout,
                                                                          state.document.project_sport_type);
        sync::auto_sync_on_import(state);
        // Part of the file was left out: that outweighs how the clips synced.
        if (partial_notice) notices::set_notice(state, *partial_notice, NoticeKind::Warning);
    } catch (const std::exception& e) {
        log::event(log::Level::Error, kTarget, "Panic while adding telemetry track \u2014 file may be malformed",
                   {{"error", e.what()}});
        notices::set_notice(state, malformed_file_notice(state.shell), NoticeKind::Error);
    }
}

}  // namespace

void remove_track(AppState& state, TelemetryTrackId id) {
    if (find_entry(state.document, id) == state.document.track_manager.entries.end()) return;
    const bool had_segments = std::any_of(state.document.segments.begin(), state.document.segments.end(),
                                          [&](const auto& s) { return s.source_track_id == id; });
    // Other riders' files are not kept anywhere else: removing one can be taken back.
    undo::push_undo_snapshot(state, "Remove Track");
    auto& tm = state.document.track_manager;
    tm.entries.erase(find_entry(state.document, id));
    const auto first = tm.entries.empty() ? std::nullopt : std::optional(tm.entries.front().id);
    if (tm.primary_track_id == id) tm.primary_track_id = first;
    if (tm.active_track_id == id) tm.active_track_id = first;
    abandon_merge(state.document);
    if (had_segments) segment_tracking::remove_segments_for_track(state, id);
    if (state.editor.selected_telemetry_track == id) state.editor.selected_telemetry_track.reset();
    state.editor.expanded_track_ids.erase(id);
    if (tm.entries.empty()) {
        clear_telemetry_readouts(state);
    } else {
        install_primary_copies(state);
        refresh_all_derived_profiles(state);
        refresh_averaged_readouts(state);
    }
    refresh_timeline_rows(state);
    refresh_overlay_canvas_at(state, state.playhead_time);  // the readouts leave the removed ride
}

void toggle_track(AppState& state, TelemetryTrackId id) {
    const auto* entry = state.document.track_manager.find(id);
    set_track_enabled(state, id, entry ? !entry->enabled : true);
}

void set_track_enabled(AppState& state, TelemetryTrackId id, bool enabled) {
    undo::push_undo_snapshot(state, "Toggle Track");
    auto it = find_entry(state.document, id);
    if (it == state.document.track_manager.entries.end()) return;
    it->enabled = enabled;
    // The merge stays: the saved merge view keeps the switch, while a merged ride outside a merge
    // would be saved by its first ride's file alone.
    refresh_averaged_readouts(state);
    refresh_timeline_rows(state);
}

void merge_tracks(AppState& state, bool with_undo) {
    auto& tm = state.document.track_manager;
    const auto enabled = std::count_if(tm.entries.begin(), tm.entries.end(), [](const Entry& e) { return e.enabled; });
    if (enabled < 2) return;
    // The tracks as they were become the pre-merge set and the undo step's tracks as they are (no
    // copy of the long tracks); only the disabled ones, which keep their places, are copied back.
    auto snapshot = std::make_shared<const corvanta::telemetry::TrackManager>(std::move(tm));
    tm = corvanta::telemetry::TrackManager{};
    if (with_undo) undo::push_undo_snapshot_of_tracks(state, "Merge Telemetry", snapshot);
    tm.speed_source_track_id = snapshot->speed_source_track_id;
    std::vector<const Entry*> eligible;
    for (const auto& e : snapshot->entries) {
        if (e.enabled)
            eligible.push_back(&e);
        else
            tm.entries.push_back(e);
    }

    double base = std::numeric_limits<double>::infinity();
    std::vector<corvanta::telemetry::track::merge::MergeInput> inputs;
    for (const Entry* e : eligible) {
        if (e->offset_seconds < base) base = e->offset_seconds;  // NaN never becomes the minimum
        inputs.push_back({&e->track, e->offset_seconds});
    }
    if (!std::isfinite(base)) base = 0.0;
    auto merged = corvanta::telemetry::track::merge::merge_tracks_with_offsets(inputs, base);
    merged.name = "Merged ride";
    for (const Entry* e : eligible) state.editor.expanded_track_ids.erase(e->id);

    auto entry = Entry::create(std::move(merged), eligible.front()->source);
    entry.name = "Merged ride";
    entry.offset_seconds = base;
    entry.color = eligible.front()->color.value_or(embedded_telemetry::palette_color(0));
    const TelemetryTrackId id = entry.id;
    tm.entries.push_back(std::move(entry));
    tm.primary_track_id = id;
    tm.active_track_id = id;
    state.editor.selected_telemetry_track = id;
    state.document.tracks_merged = true;
    state.document.pre_merge_snapshot = std::move(snapshot);
    refresh_after_primary_change(state);
}

void set_primary_track(AppState& state, TelemetryTrackId id) {
    const Entry* primary = effective_primary_entry(state.document);
    if (primary && primary->id == id) {
        state.editor.selected_telemetry_track = id;
        sidebar::clear_selection(state);
        state.editor.selected_telemetry_track = id;
        return;
    }
    undo::push_undo_snapshot(state, "Set Primary Track");
    if (state.document.track_manager.find(id)) state.document.track_manager.primary_track_id = id;
    sidebar::clear_selection(state);
    state.editor.selected_telemetry_track = id;
    refresh_after_primary_change(state);
}

void undo_set_primary_track(AppState& state, std::optional<TelemetryTrackId> id) {
    undo::push_undo_snapshot(state, "Undo Set Primary Track");
    if (!id || state.document.track_manager.find(*id)) state.document.track_manager.primary_track_id = id;
    refresh_after_primary_change(state);
    state.editor.status_notice.reset();
}

void change_speed_source(AppState& state, TelemetryTrackId id) {
    if (state.document.track_manager.resolved_speed_source_track_id() == id) return;
    undo::push_undo_snapshot(state, "Change Speed Source");
    state.document.track_manager.speed_source_track_id = id;
    refresh_speed_summary(state);
    refresh_display_averaging(state);
    state.overlay_canvas.invalidate();
    refresh_overlay_canvas_at(state, state.playhead_time);
}

void toggle_track_id_in_set(EditorViewState& editor, TelemetryTrackId id) {
    if (!editor.expanded_track_ids.erase(id)) editor.expanded_track_ids.insert(id);
}

void auto_sort_by_time(AppState& state) {
    auto& clips = state.document.timeline.clips;
    if (clips.size() < 2) return;
    const bool merged = state.document.tracks_merged && state.document.pre_merge_snapshot;
    const std::vector<Entry>& list = merged ? state.document.pre_merge_snapshot->entries : state.document.track_manager.entries;

    std::map<ClipId, corvanta::telemetry::UtcTime> clip_time;
    for (const auto& e : list) {
        const timeline::Clip* clip = linked_clip(state.document.timeline.clips, e);
        if (!clip) continue;
        const auto t = e.track.recording_start ? e.track.recording_start : e.track.start_time;
        if (!t) continue;
        auto [it, inserted] = clip_time.emplace(clip->id, *t);
        if (!inserted && *t < it->second) it->second = *t;
    }
    std::vector<std::pair<std::size_t, ClipId>> timed, untimed;
    for (std::size_t i = 0; i < clips.size(); ++i)
        (clip_time.contains(clips[i].id) ? timed : untimed).emplace_back(i, clips[i].id);
    std::stable_sort(timed.begin(), timed.end(),
                     [&](const auto& a, const auto& b) { return clip_time[a.second] < clip_time[b.second]; });
    std::vector<ClipId> order;
    for (const auto& [_, id] : timed) order.push_back(id);
    for (const auto& [_, id] : untimed) order.push_back(id);
    auto position = [&](ClipId id) { return std::find(order.begin(), order.end(), id) - order.begin(); };

    std::vector<std::pair<std::size_t, std::ptrdiff_t>> linked;  // (index in list, clip position)
    std::vector<std::size_t> rest;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const timeline::Clip* clip = linked_clip(state.document.timeline.clips, list[i]);
        if (clip)
            linked.emplace_back(i, position(clip->id));
        else
            rest.push_back(i);
    }
    std::stable_sort(linked.begin(), linked.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<TelemetryTrackId> track_order;
    for (const auto& [i, _] : linked) track_order.push_back(list[i].id);
    for (const std::size_t i : rest) track_order.push_back(list[i].id);

    bool same = true;
    for (std::size_t i = 0; i < clips.size(); ++i) same = same && clips[i].id == order[i];
    for (std::size_t i = 0; i < list.size(); ++i) same = same && list[i].id == track_order[i];
    for (const auto& e : list)
        if (const timeline::Clip* clip = linked_clip(state.document.timeline.clips, e))
            same = same && std::fabs(e.offset_seconds - corvanta::telemetry::add_leading_gap(e.track, clip->timeline_start)) <=
                               std::numeric_limits<double>::epsilon();
    if (same) return;

    undo::push_undo_snapshot(state, "Auto-Sort by Time");
    for (std::size_t i = 0; i < order.size(); ++i) timeline::operations::move_clip_to_index(state.document.timeline, order[i], i);

    auto reorder = [&](std::vector<Entry>& entries) {
        std::vector<Entry> sorted;
        for (const auto& id : track_order) {
            auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
            sorted.push_back(std::move(*it));
        }
        entries = std::move(sorted);
        for (auto& e : entries)
            if (const timeline::Clip* clip = linked_clip(state.document.timeline.clips, e))
                e.offset_seconds = corvanta::telemetry::add_leading_gap(e.track, clip->timeline_start);
    };
    if (merged) {
        // The shared pre-merge set is never edited in place: reorder a copy.
        state.document.track_manager = *state.document.pre_merge_snapshot;
        reorder(state.document.track_manager.entries);
        merge_tracks(state, false);
    } else {
        reorder(state.document.track_manager.entries);
        refresh_after_primary_change(state);
    }
    if (state.document.active_clip && state.playback.player)
        if (const timeline::Clip* clip = state.find_clip(*state.document.active_clip))
            state.playhead_time =
                clip->timeline_start + std::fmax(0.0, state.playback.player->position() - clip->source_in.value_or(0.0));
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
