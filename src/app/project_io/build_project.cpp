// The editor's state as a project record: the inverse of apply_project.
#include <algorithm>
#include <chrono>
#include <cmath>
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
std::string project_name(const std::optional<Path>& project_path) {
    // A path that ends in a separator has an empty file name, so it gets the default name just
    // like a project that was never saved.
    if (!project_path || project_path->filename().empty()) return "Untitled Project";
    return utf8_lossy(project_path->stem().native());
}

// Compares component by component and never asks the file system: "/a//b.mp4" equals "/a/b.mp4",
// but a link and its target differ.
bool same_path(const Path& a, const Path& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

// Writes the placed clips first, in timeline order, then the clips kept aside by the load, then
// groups, range and playhead. Only the document and the surroundings are read, so the result does
// not depend on the files being present.
project::ProjectTimeline build_timeline(const Document& doc, const RecordSurroundings& around) {
    project::ProjectTimeline t;
    // Ends up one past the highest id of the placed clips: ids 3 and 7 give 8, and an empty
    // timeline gives 0. Records of unplaced clips are numbered from it so that they do not collide
    // with placed ones.
    std::uint64_t next_id = 0;
    for (const auto& clip : doc.timeline.clips) {
        auto record = clip_project_record(clip);
        if (const auto it = doc.clip_metadata.find(clip.id); it != doc.clip_metadata.end()) {
            if (it->second.location) {
                record.gps_latitude = it->second.location->first;
                record.gps_longitude = it->second.location->second;
            }
            if (it->second.recording_time) record.recording_time_utc = json::format_rfc3339(*it->second.recording_time);
            record.has_embedded_gps = it->second.stored_has_embedded_gps;
        }
        // Must follow the metadata block, which assigns the flag as it was stored. A track
        // actually held for the clip then overrides a stored false, while a stored true survives
        // even when no track is held.
        if (doc.embedded_gps_tracks.contains(clip.id)) record.has_embedded_gps = true;
        next_id = std::max(next_id, clip.id + 1);
        t.clips.push_back(std::move(record));
    }
    std::size_t unplaced = 0;
    for (const auto& kept : doc.kept_missing_clips) {
        // A kept clip whose path is on the timeline again is already written above; adding it here
        // would save it twice. Kept clips are not compared with each other.
        const bool placed = std::any_of(doc.timeline.clips.begin(), doc.timeline.clips.end(),
                                        [&](const timeline::Clip& c) { return same_path(c.path, kept.path); });
        if (placed) continue;
        // The counter advances only for records that are written, so a skipped clip leaves no gap
        // in the numbering.
        t.clips.push_back(project::timeline::unplaced_clip_record(kept, next_id, unplaced++));
    }
    for (const auto& group : doc.timeline.groups) t.groups.push_back(project::conversions::clip_group_to_project(group));
    t.active_clip_id = doc.active_clip;
    // A range or playhead the load narrowed to the media it found goes back as read until the user
    // sets another.
    const auto& carried = doc.project_carry_over;
    // The comparison is exact and needs both ends: once either one differs from what the load set,
    // the range as read is dropped and the current one goes through saved_range. When that gives
    // none, no trim is written.
    if (const auto& n = carried.narrowed_range; n && doc.in_point == n->in_point && doc.out_point == n->out_point)
        t.video_trim = n->read;
    else if (const auto range = saved_range(doc.in_point, doc.out_point, around.range_limit))
        t.video_trim = project::VideoTrim{range->first, range->second};
    t.last_position = around.playhead_time;
    // The player may settle the playhead on the last frame it can show, a frame or so before.
    constexpr double kSettled = 0.1;
    // With 120 read and 60 applied, a playhead at 59.96 is 0.04 away and 120 is saved; at 59.8 it
    // is 0.2 away and 59.8 is saved. This has to come after the plain assignment, which it
    // overrides.
    if (const auto& n = carried.narrowed_position; n && std::fabs(around.playhead_time - n->applied) < kSettled)
        t.last_position = n->read;
    return t;
}

// The manager's entries without their samples: what the section needs besides the points.
telemetry::TrackManager without_points(const telemetry::TrackManager& manager) {
    // Builds a new manager instead of copying and then clearing, so the points are never touched.
    // From each track only the recording start and the sport are carried over.
    telemetry::TrackManager shell;
    shell.active_track_id = manager.active_track_id;
    shell.primary_track_id = manager.primary_track_id;
    shell.speed_source_track_id = manager.speed_source_track_id;
    shell.entries.reserve(manager.entries.size());
    for (const auto& e : manager.entries) {
        telemetry::TelemetryTrack track;
        track.recording_start = e.track.recording_start;
        track.sport = e.track.sport;
        // The entry is filled by position, so this list must keep the order in which the entry
        // takes its values.
        shell.entries.push_back({std::move(track), e.drift_correction, e.name, e.source, e.id, e.offset_seconds, e.color,
                                 e.capabilities, e.enabled, e.rider_id, e.trim});
    }
    return shell;
}

// The multi-track section, without the stored points (fill_samples adds them).
std::optional<project::ProjectTelemetryV2> telemetry_section(const telemetry::TrackManager& manager, const Document& doc) {
    return project::conversions::build_telemetry_v2(without_points(manager), doc.rider_metadata,
                                                    doc.project_carry_over.failed_tracks);
}

// Picks the tracks that a save stores: those from before a merge when a snapshot of them exists,
// else the current ones. build_tracks and save_samples_of both go through here, which is what
// makes index i mean the same track in the record and in the samples. The reference points into
// the document and is valid only as long as that is.
const telemetry::TrackManager& stored_manager(const Document& doc) {
    const bool merged = doc.tracks_merged && doc.pre_merge_snapshot;
    return merged ? *doc.pre_merge_snapshot : doc.track_manager;
}

// The tracks as they are shown after a merge, without samples: what the load puts over the
// merge it repeats, so that every edit made since the merge is kept.
project::ProjectMergedTracks merged_tracks(const Document& doc) {
    project::ProjectMergedTracks out;
    // Rider metadata and failed tracks are passed empty because the main section, built by
    // telemetry_section, already receives them.
    const auto shown = project::conversions::build_telemetry_v2(without_points(doc.track_manager), {}, {});
    if (!shown) return out;
    out.tracks = shown->tracks;
    // fill_samples visits only the section's own tracks, not these, so nothing would ever put
    // points into data left here.
    for (auto& t : out.tracks) t.embedded_data.reset();
    out.active_track_id = shown->active_track_id;
    out.primary_track_id = shown->primary_track_id;
    out.speed_source_track_id = shown->speed_source_track_id;
    return out;
}

// Stores the tracks from before a merge as the section proper and adds the merged view beside
// them. Switch points are always the document's current ones, merged or not.
std::optional<project::ProjectTelemetryV2> build_tracks(const Document& doc) {
    const bool merged = doc.tracks_merged && doc.pre_merge_snapshot;
    const auto& manager = stored_manager(doc);
    // Tracks that failed to load are enough to keep the section: without the second test, saving a
    // project with no usable track would lose them.
    if (manager.entries.empty() && doc.project_carry_over.failed_tracks.empty()) return std::nullopt;
    auto v2 = telemetry_section(manager, doc);
    if (!v2) return std::nullopt;
    v2->telemetry_auto_merged = merged;
    if (merged) v2->merged_tracks = merged_tracks(doc);
    v2->rider_switchpoints.clear();
    v2->rider_switchpoints = switchpoints_to_project(doc.rider_switchpoints);
    return v2;
}

// Writes the single current track either as a reference to its file or as embedded Strava data.
// The points stay empty here and are added by fill_samples.
std::optional<project::ProjectTelemetry> build_legacy(const Document& doc) {
    if (!doc.telemetry_track) return std::nullopt;
    const auto& source = doc.telemetry_source;
    project::ProjectTelemetry t;
    t.offset_seconds = doc.telemetry_offset;
    const auto& trim = doc.telemetry_trim;
    if (const auto range = saved_range(trim.in_point, trim.out_point, doc.telemetry_duration))
        t.trim = project::TelemetryTrim{range->first, range->second};
    // A file path wins over an activity id. Such a record holds no embedded data, so fill_samples
    // later leaves it alone.
    if (source.file_path) {
        t.file_path = source.file_path;
        t.source = project::ProjectTelemetrySource::File;
        return t;
    }
    // A track with neither a file nor an activity has no source to record, so the offset and trim
    // gathered above are dropped with it.
    if (!source.strava_activity_id) return std::nullopt;
    t.source = project::ProjectTelemetrySource::Strava;
    project::EmbeddedTelemetry data;
    // An activity 42 without a display name is stored as "Strava Activity 42".
    data.name = source.display_name.empty() ? fmt::format("Strava Activity {}", *source.strava_activity_id) : source.display_name;
    data.strava_activity_id = source.strava_activity_id;
    const auto& track = *doc.telemetry_track;
    if (track.start_time) data.recording_start = json::format_rfc3339(*track.start_time, json::TimeForm::UtcOffset);
    t.embedded_data = std::move(data);
    return t;
}

// Every member given: a default one would build the default layout only to be replaced.
compositor::overlay_records::ProjectOverlay build_overlay(const Document& doc) {
    // Filled by position, so the order must follow the members of ProjectOverlay. The aspect ratio
    // is capped before the cast: a stored 9 becomes 4.
    return {doc.overlay.layout,
            doc.project_carry_over.aspect_layouts,
            static_cast<project::AspectRatio>(std::min<std::uint8_t>(doc.overlay.aspect_ratio, 4)),
            doc.overlay.styles,
            doc.kelvo_overlays,
            doc.kelvo_timeline_clips};
}

std::optional<strava::ProjectStrava> build_strava(const Document& doc) {
    // Either an activity or at least one segment makes a section. A filter, a collapsed state or a
    // carried athlete alone does not, and is then not saved.
    if (!doc.telemetry_source.strava_activity_id && doc.segments.empty()) return std::nullopt;
    strava::ProjectStrava s;
    s.activity_id = doc.telemetry_source.strava_activity_id;
    s.athlete = doc.project_carry_over.strava_athlete;
    for (const auto& segment : doc.segments) s.segments.push_back(strava_types::segment_to_project(segment));
    s.segment_filter = doc.segment_filter;
    s.segments_collapsed = doc.segments_collapsed;
    return s;
}

compositor::segment_overlay::ProjectSegmentOverlay build_segment_overlay(const Document& doc) {
    compositor::segment_overlay::ProjectSegmentOverlay s;
    const auto& theme = doc.segment_theme;
    s.theme_type = theme.theme_type;
    s.result_hold_duration = saved_hold(theme);
    return s;
}

}  // namespace

RecordSurroundings surroundings_of(const AppState& state) {
    // Filled by position in the order of RecordSurroundings. The two widths have the same type, so
    // swapping them would still compile. The range limit is the video duration held by the
    // timeline canvas.
    return {state.editor.timeline_canvas.video_duration,
            state.playhead_time,
            state.editor.left_sidebar_width,
            state.editor.right_sidebar_width,
            state.playback.audio_volume,
            state.playback.audio_muted,
            state.lifecycle.project_path};
}

project::Project build_project(const AppState& state, Samples samples) {
    return build_project(state.document, surroundings_of(state), samples);
}

project::Project build_project(const Document& doc, const RecordSurroundings& around, Samples samples) {
    // Not Project::create() nor a default record: their default layout would be built only to be
    // replaced, and the unsaved mark builds a record after every message.
    project::Project p(build_overlay(doc));
    // Read once, so a project without a carried creation time gets identical created and modified
    // times. Two records built from the same state still differ in their modified time.
    const json::DateTime now = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
    p.created_at = doc.project_carry_over.created_at.value_or(now);
    p.modified_at = now;
    p.name = project_name(around.project_path);
    p.timeline = build_timeline(doc, around);
    p.telemetry = build_legacy(doc);
    p.telemetry_v2 = build_tracks(doc);

    auto& d = p.display;
    // Only 0 means metric; any other value is written as imperial.
    d.unit_system = doc.overlay.unit_system == 0 ? project::DisplayUnitSystem::Metric : project::DisplayUnitSystem::Imperial;
    d.sidebar_widths = {around.left_sidebar_width, around.right_sidebar_width};
    d.ftp = doc.overlay.ftp;
    d.cp = doc.overlay.cp;
    d.w_prime = doc.overlay.w_prime;
    d.max_hr = doc.overlay.max_hr;
    d.max_hr_offset = doc.overlay.max_hr_offset;
    // Cleared first so that an unset source is saved as unset, whatever the record starts with. A
    // set one is capped at 2 before the cast, so 5 becomes 2.
    d.max_hr_source.reset();
    if (doc.overlay.max_hr_source)
        d.max_hr_source = static_cast<project::MaxHrSource>(std::min<std::uint8_t>(*doc.overlay.max_hr_source, 2));
    d.rider_weight_kg = doc.overlay.rider_weight_kg;
    d.target_finish_seconds = doc.overlay.target_finish_seconds;
    d.target_distance_m = doc.overlay.target_distance_m;

    p.strava = build_strava(doc);
    p.segment_overlay = build_segment_overlay(doc);
    p.animation_tracks = doc.animation_tracks.tracks;
    p.audio = {around.audio_volume, around.audio_muted};
    p.sport = doc.project_sport_type;
    p.project_path = around.project_path;
    // Has to come after both telemetry sections are in place, since the samples go into the
    // embedded data found there.
    if (samples == Samples::Stored) fill_samples(p, save_samples_of(doc));
    return p;
}

SaveSamples save_samples_of(const AppState& state) { return save_samples_of(state.document); }

// Takes the legacy points even when the track comes from a file; fill_samples ignores them then,
// because that record has no embedded data.
SaveSamples save_samples_of(const Document& doc) {
    SaveSamples out;
    for (const auto& e : stored_manager(doc).entries) out.tracks.push_back(e.track.points);
    if (doc.telemetry_track) out.legacy = doc.telemetry_track->points;
    return out;
}

// Works on its two arguments alone and reads no editor state. Samples and tracks are matched
// purely by position, so both must come from the same state: after a track is added or removed,
// points could land in the wrong one.
void fill_samples(project::Project& record, const SaveSamples& samples) {
    // The record shares the tracks' points: the writer reads them where they are.
    if (record.telemetry && record.telemetry->embedded_data && samples.legacy)
        record.telemetry->embedded_data->points = *samples.legacy;
    if (!record.telemetry_v2) return;
    auto& tracks = record.telemetry_v2->tracks;
    // Stops at the shorter list: three stored tracks and two sample buffers fill indexes 0 and 1
    // and leave the third as it was. A track without embedded data is skipped but still uses up
    // its index.
    for (std::size_t i = 0; i < std::min(tracks.size(), samples.tracks.size()); ++i)
        if (auto& data = tracks[i].embedded_data) data->points = samples.tracks[i];
}

}  // namespace corvanta::app::project_io
