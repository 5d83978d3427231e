// The editor's state as a project record: the inverse of apply_project.
#include <algorithm>
#include <thread>

#include "app/project_files/clip_records.h"
#include "app/project_io/apply_project.h"
#include "app/project_io/parallel.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "compositor/overlay_records/kelvo_records.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "project/clip_steps.h"

namespace corvanta::app::project_io {

namespace {

// "Untitled Project", or the file name without its last extension.
std::string project_name(const AppState& state) {
    if (!state.lifecycle.project_path || state.lifecycle.project_path->filename().empty()) return "Untitled Project";
    return utf8_lossy(state.lifecycle.project_path->stem().native());
}

bool same_path(const Path& a, const Path& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

project::ProjectTimeline build_timeline(const AppState& state) {
    project::ProjectTimeline t;
    std::uint64_t next_id = 0;
    for (const auto& clip : state.document.timeline.clips) {
        auto record = clip_project_record(clip);
        if (const auto it = state.document.clip_metadata.find(clip.id); it != state.document.clip_metadata.end()) {
            if (it->second.location) {
                record.gps_latitude = it->second.location->first;
                record.gps_longitude = it->second.location->second;
            }
            if (it->second.recording_time) record.recording_time_utc = json::format_rfc3339(*it->second.recording_time);
            record.has_embedded_gps = it->second.stored_has_embedded_gps;
        }
        if (state.document.embedded_gps_tracks.contains(clip.id)) record.has_embedded_gps = true;
        next_id = std::max(next_id, clip.id + 1);
        t.clips.push_back(std::move(record));
    }
    std::size_t unplaced = 0;
    for (const auto& kept : state.document.kept_missing_clips) {
        const bool placed = std::any_of(state.document.timeline.clips.begin(), state.document.timeline.clips.end(),
                                        [&](const timeline::Clip& c) { return same_path(c.path, kept.path); });
        if (placed) continue;
        t.clips.push_back(project::timeline::unplaced_clip_record(kept, next_id, unplaced++));
    }
    for (const auto& group : state.document.timeline.groups)
        t.groups.push_back(project::conversions::clip_group_to_project(group));
    t.active_clip_id = state.document.active_clip;
    const auto& view = state.editor.timeline_canvas;
    if (const auto range = saved_range(state.document.in_point, state.document.out_point, view.video_duration))
        t.video_trim = project::VideoTrim{range->first, range->second};
    t.last_position = state.playhead_time;
    return t;
}

// The manager's entries without their samples: what the section needs besides the points.
telemetry::TrackManager without_points(const telemetry::TrackManager& manager) {
    telemetry::TrackManager shell;
    shell.active_track_id = manager.active_track_id;
    shell.primary_track_id = manager.primary_track_id;
    shell.speed_source_track_id = manager.speed_source_track_id;
    shell.entries.reserve(manager.entries.size());
    for (const auto& e : manager.entries) {
        telemetry::TelemetryTrack track;
        track.recording_start = e.track.recording_start;
        track.sport = e.track.sport;
        shell.entries.push_back({std::move(track), e.drift_correction, e.name, e.source, e.id, e.offset_seconds, e.color,
                                 e.capabilities, e.enabled, e.rider_id, e.trim});
    }
    return shell;
}

// The multi-track section, without the stored points (fill_samples adds them).
std::optional<project::ProjectTelemetryV2> telemetry_section(const telemetry::TrackManager& manager, const AppState& state) {
    return project::conversions::build_telemetry_v2(without_points(manager), state.document.rider_metadata,
                                                    state.document.project_carry_over.failed_tracks);
}

const telemetry::TrackManager& stored_manager(const AppState& state) {
    const bool merged = state.document.tracks_merged && state.document.pre_merge_snapshot;
    return merged ? *state.document.pre_merge_snapshot : state.document.track_manager;
}

// The tracks as they are shown after a merge, without samples: what the load puts over the
// merge it repeats, so that every edit made since the merge is kept.
project::ProjectMergedTracks merged_tracks(const AppState& state) {
    project::ProjectMergedTracks out;
    const auto shown = project::conversions::build_telemetry_v2(without_points(state.document.track_manager), {}, {});
    if (!shown) return out;
    out.tracks = shown->tracks;
    for (auto& t : out.tracks) t.embedded_data.reset();
    out.active_track_id = shown->active_track_id;
    out.primary_track_id = shown->primary_track_id;
    out.speed_source_track_id = shown->speed_source_track_id;
    return out;
}

std::optional<project::ProjectTelemetryV2> build_tracks(const AppState& state) {
    const bool merged = state.document.tracks_merged && state.document.pre_merge_snapshot;
    const auto& manager = stored_manager(state);
    if (manager.entries.empty() && state.document.project_carry_over.failed_tracks.empty()) return std::nullopt;
    auto v2 = telemetry_section(manager, state);
    if (!v2) return std::nullopt;
    v2->telemetry_auto_merged = merged;
    if (merged) v2->merged_tracks = merged_tracks(state);
    v2->rider_switchpoints.clear();
    v2->rider_switchpoints = switchpoints_to_project(state.document.rider_switchpoints);
    return v2;
}

std::optional<project::ProjectTelemetry> build_legacy(const AppState& state) {
    if (!state.document.telemetry_track) return std::nullopt;
    const auto& source = state.document.telemetry_source;
    project::ProjectTelemetry t;
    t.offset_seconds = state.document.telemetry_offset;
    const auto& trim = state.document.telemetry_trim;
    if (const auto range = saved_range(trim.in_point, trim.out_point, state.document.telemetry_duration))
        t.trim = project::TelemetryTrim{range->first, range->second};
    if (source.file_path) {
        t.file_path = source.file_path;
        t.source = project::ProjectTelemetrySource::File;
        return t;
    }
    if (!source.strava_activity_id) return std::nullopt;
    t.source = project::ProjectTelemetrySource::Strava;
    project::EmbeddedTelemetry data;
    data.name = source.display_name.empty() ? fmt::format("Strava Activity {}", *source.strava_activity_id) : source.display_name;
    data.strava_activity_id = source.strava_activity_id;
    const auto& track = *state.document.telemetry_track;
    if (track.start_time) data.recording_start = json::format_rfc3339(*track.start_time, json::TimeForm::UtcOffset);
    t.embedded_data = std::move(data);
    return t;
}

compositor::overlay_records::ProjectOverlay build_overlay(const AppState& state) {
    compositor::overlay_records::ProjectOverlay o;
    o.layout = state.document.overlay.layout;
    o.active_aspect = static_cast<project::AspectRatio>(std::min<std::uint8_t>(state.document.overlay.aspect_ratio, 4));
    o.aspect_layouts = state.document.project_carry_over.aspect_layouts;
    o.kelvo_overlays = state.document.kelvo_overlays;
    o.kelvo_timeline_clips = state.document.kelvo_timeline_clips;
    o.styles = state.document.overlay.styles;
    return o;
}

std::optional<strava::ProjectStrava> build_strava(const AppState& state) {
    if (!state.document.telemetry_source.strava_activity_id && state.document.segments.empty()) return std::nullopt;
    strava::ProjectStrava s;
    s.activity_id = state.document.telemetry_source.strava_activity_id;
    s.athlete = state.document.project_carry_over.strava_athlete;
    for (const auto& segment : state.document.segments) s.segments.push_back(strava_types::segment_to_project(segment));
    s.segment_filter = state.document.segment_filter;
    s.segments_collapsed = state.document.segments_collapsed;
    return s;
}

compositor::segment_overlay::ProjectSegmentOverlay build_segment_overlay(const AppState& state) {
    compositor::segment_overlay::ProjectSegmentOverlay s;
    const auto& theme = state.document.segment_theme;
    s.theme_type = theme.theme_type;
    s.result_hold_duration = saved_hold(theme);
    return s;
}

}  // namespace

project::Project build_project(const AppState& state, Samples samples) {
    project::Project p = project::Project::create();
    if (state.document.project_carry_over.created_at) p.created_at = *state.document.project_carry_over.created_at;
    p.name = project_name(state);
    p.timeline = build_timeline(state);
    p.telemetry = build_legacy(state);
    p.telemetry_v2 = build_tracks(state);
    p.overlay = build_overlay(state);

    auto& d = p.display;
    d.unit_system =
        state.document.overlay.unit_system == 0 ? project::DisplayUnitSystem::Metric : project::DisplayUnitSystem::Imperial;
    d.sidebar_widths = {state.editor.left_sidebar_width, state.editor.right_sidebar_width};
    d.ftp = state.document.overlay.ftp;
    d.cp = state.document.overlay.cp;
    d.w_prime = state.document.overlay.w_prime;
    d.max_hr = state.document.overlay.max_hr;
    d.max_hr_offset = state.document.overlay.max_hr_offset;
    d.max_hr_source.reset();
    if (state.document.overlay.max_hr_source)
        d.max_hr_source = static_cast<project::MaxHrSource>(std::min<std::uint8_t>(*state.document.overlay.max_hr_source, 2));
    d.rider_weight_kg = state.document.overlay.rider_weight_kg;
    d.target_finish_seconds = state.document.overlay.target_finish_seconds;
    d.target_distance_m = state.document.overlay.target_distance_m;

    p.strava = build_strava(state);
    p.segment_overlay = build_segment_overlay(state);
    p.animation_tracks = state.document.animation_tracks.tracks;
    p.audio = {state.playback.audio_volume, state.playback.audio_muted};
    p.sport = state.document.project_sport_type;
    p.project_path = state.lifecycle.project_path;
    if (samples == Samples::Stored) fill_samples(p, save_samples_of(state));
    return p;
}

SaveSamples save_samples_of(const AppState& state) {
    SaveSamples out;
    for (const auto& e : stored_manager(state).entries) out.tracks.push_back(e.track.points);
    if (state.document.telemetry_track) out.legacy = state.document.telemetry_track->points;
    return out;
}

void fill_samples(project::Project& record, const SaveSamples& samples) {
    // The record shares the tracks' points: the writer reads them where they are.
    if (record.telemetry && record.telemetry->embedded_data && samples.legacy)
        record.telemetry->embedded_data->points = *samples.legacy;
    if (!record.telemetry_v2) return;
    auto& tracks = record.telemetry_v2->tracks;
    for (std::size_t i = 0; i < std::min(tracks.size(), samples.tracks.size()); ++i)
        if (auto& data = tracks[i].embedded_data) data->points = samples.tracks[i];
}

}  // namespace corvanta::app::project_io
