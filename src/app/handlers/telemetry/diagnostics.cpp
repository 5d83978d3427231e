/*
 * Turns the telemetry held in the app state into one JSON document and writes it to a chosen file.
 * The document is built from the top down: the whole state, then a set of tracks, then one track,
 * then one sample, with each level nesting the values returned by the level below. The builders
 * take const references and change nothing; only the final write step touches the state, to post a
 * notice. Absent values are written as null rather than dropped, so a reader finds the same keys
 * on every track and sample.
 */
#include "app/handlers/telemetry/diagnostics.h"

#include <cmath>

#include "app/handlers/notices.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/telemetry/primary_track.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/steps/track_steps.h"
#include "core/json/date_time.h"
#include "core/shown_name.h"
#include "platform/files.h"
#include "project/paths.h"
#include "telemetry/vocabulary.h"

namespace corvanta::app::handlers::telemetry::tracks {

namespace {
using Entry = corvanta::telemetry::TelemetryTrackEntry;

// JSON has no form for NaN or infinity, so both become null, just like a missing value: 12.5 stays
// 12.5, while NaN and an empty optional cannot be told apart in the output. A plain double also
// fits, since it converts to a filled optional.
json::Value number(std::optional<double> v) { return v && std::isfinite(*v) ? json::Value(*v) : json::Value(nullptr); }
// T is deduced from the optional, so the argument must itself be a std::optional; a bare integer
// does not compile here, unlike with number().
template <class T>
json::Value integer(std::optional<T> v) {
    return v ? json::Value(static_cast<std::int64_t>(*v)) : json::Value(nullptr);
}
json::Value time_or_null(const std::optional<corvanta::telemetry::UtcTime>& t) {
    return t ? json::Value(json::format_rfc3339(*t, json::TimeForm::UtcOffset)) : json::Value(nullptr);
}
json::Value id_or_null(const std::optional<TelemetryTrackId>& id) {
    return id ? json::Value(id->to_string()) : json::Value(nullptr);
}

// The stored primary id wins if it still names an entry; otherwise the first entry stands in,
// whether enabled or not. With entries A and B and an id that matches neither, the result is A.
// Null comes back only for an empty set. The pointer refers into m.entries, so it must not be kept
// across a change to them.
const Entry* effective_primary(const corvanta::telemetry::TrackManager& m) {
    if (m.primary_track_id)
        if (const Entry* e = m.find(*m.primary_track_id)) return e;
    return m.entries.empty() ? nullptr : &m.entries.front();
}
}  // namespace

// A sample does not know its own place, so the caller passes the index. The function is also
// handed to gap_entries as a callback, so a change to its parameters has to suit that call too.
json::Value telemetry_point_diagnostics(const corvanta::telemetry::TelemetryPoint& p, std::size_t index) {
    json::Value v = json::Value::object();
    v.set("index", static_cast<std::uint64_t>(index));
    v.set("timestamp", time_or_null(p.timestamp));
    v.set("latitude", number(p.latitude));
    v.set("longitude", number(p.longitude));
    v.set("elevation", number(p.elevation_m));
    v.set("speed", number(p.speed_mps));
    v.set("heading", number(p.heading_deg));
    v.set("vertical_speed", number(p.vertical_speed_mps));
    v.set("heart_rate", integer(p.heart_rate_bpm));
    v.set("cadence", integer(p.cadence_rpm));
    v.set("power", integer(p.power_w));
    v.set("temperature", integer(p.temperature_c));
    v.set("distance", number(p.distance_m));
    v.set("distance_home", number(p.distance_home_m));
    v.set("gradient", number(p.gradient_pct));
    // Null here means the sample has no drone block at all; an object with null members means the
    // block exists but those readings are missing.
    if (p.drone) {
        const auto& d = *p.drone;
        json::Value drone = json::Value::object();
        drone.set("horizontal_speed", number(d.horizontal_speed));
        drone.set("aircraft_pitch", number(d.aircraft_pitch));
        drone.set("aircraft_roll", number(d.aircraft_roll));
        drone.set("aircraft_yaw", number(d.aircraft_yaw));
        drone.set("gimbal_pitch", number(d.gimbal_pitch));
        drone.set("gimbal_roll", number(d.gimbal_roll));
        drone.set("gimbal_yaw", number(d.gimbal_yaw));
        drone.set("aircraft_forward_speed", number(d.aircraft_forward_speed));
        drone.set("aircraft_lateral_speed", number(d.aircraft_lateral_speed));
        drone.set("camera_forward_speed", number(d.camera_forward_speed));
        drone.set("camera_lateral_speed", number(d.camera_lateral_speed));
        v.set("drone", std::move(drone));
    } else {
        v.set("drone", nullptr);
    }
    return v;
}

std::vector<json::Value> segment_edge_diagnostics(const corvanta::telemetry::TelemetryTrack& track) {
    const auto& points = track.points;
    // The samples go in as pointer and length, so the track's points are not copied for the call.
    return gap_entries(track.gaps, {points.data(), points.size()}, telemetry_point_diagnostics);
}

json::Value track_entry_diagnostics(const Entry& e, const std::vector<timeline::Clip>& clips) {
    json::Value v = json::Value::object();
    v.set("id", e.id.to_string());
    v.set("name", e.name);
    v.set("source", e.source.display_name());
    v.set("source_debug", corvanta::telemetry::source_debug(e.source));
    v.set("enabled", e.enabled);
    v.set("offset_seconds", number(e.offset_seconds));
    // Looked up in the clips passed in, not stored on the entry, so the answer depends on which
    // clip list the caller supplies.
    const timeline::Clip* clip = linked_clip(clips, e);
    v.set("linked_clip_id", clip ? json::Value(static_cast<std::uint64_t>(clip->id)) : json::Value(nullptr));
    const auto& c = e.capabilities;
    json::Value caps = json::Value::object();
    caps.set("has_gps", c.has_gps);
    caps.set("has_altitude", c.has_altitude);
    caps.set("has_relative_altitude", c.has_relative_altitude);
    caps.set("has_speed", c.has_speed);
    caps.set("has_vertical_speed", c.has_vertical_speed);
    caps.set("has_heading", c.has_heading);
    caps.set("has_home_point", c.has_home_point);
    caps.set("has_attitude", c.has_attitude);
    caps.set("has_gimbal", c.has_gimbal);
    caps.set("has_camera_metadata", c.has_camera_metadata);
    v.set("capabilities", std::move(caps));
    if (e.drift_correction) {
        json::Value d = json::Value::object();
        d.set("start_timeline_seconds", number(e.drift_correction->start_timeline_seconds));
        d.set("end_timeline_seconds", number(e.drift_correction->end_timeline_seconds));
        d.set("end_adjustment_seconds", number(e.drift_correction->end_adjustment_seconds));
        v.set("drift_correction", std::move(d));
    } else {
        v.set("drift_correction", nullptr);
    }
    const auto& t = e.track;
    json::Value track = json::Value::object();
    track.set("name", t.name ? json::Value(*t.name) : json::Value(nullptr));
    track.set("source_file", t.source_name ? json::Value(*t.source_name) : json::Value(nullptr));
    track.set("start_time", time_or_null(t.start_time));
    track.set("end_time", time_or_null(t.end_time));
    track.set("recording_start", time_or_null(t.recording_start));
    track.set("total_distance", number(t.total_distance_m));
    track.set("point_count", static_cast<std::uint64_t>(t.points.size()));
    json::Value starts = json::Value::array();
    // These are positions in the track's points, written in stored order, so they can be matched
    // with the "index" of the samples below.
    for (const std::size_t g : t.gaps) starts.as_array().push_back(static_cast<std::uint64_t>(g));
    track.set("segment_starts", std::move(starts));
    json::Value edges = json::Value::array();
    // The loop keeps the returned vector alive until it ends, which makes it fine to move each
    // edge out of it.
    for (auto& edge : segment_edge_diagnostics(t)) edges.as_array().push_back(std::move(edge));
    track.set("segment_edges", std::move(edges));
    json::Value samples = json::Value::array();
    // No sample is skipped or thinned out, so a track of 10,000 points adds 10,000 objects, and
    // the array's length equals "point_count".
    for (std::size_t i = 0; i < t.points.size(); ++i) samples.as_array().push_back(telemetry_point_diagnostics(t.points[i], i));
    track.set("points", std::move(samples));
    v.set("track", std::move(track));
    return v;
}

// Serves both the current tracks and the set kept from before a merge, so the two parts of the
// document have the same layout and can be compared key by key.
json::Value track_manager_diagnostics(const corvanta::telemetry::TrackManager& m, const std::vector<timeline::Clip>& clips) {
    json::Value v = json::Value::object();
    v.set("len", static_cast<std::uint64_t>(m.entries.size()));
    const Entry* primary = effective_primary(m);
    v.set("primary_track", primary ? json::Value(primary->id.to_string()) : json::Value(nullptr));
    // Written as stored, without the fallback the primary track gets, so it may be null or name a
    // track that is not in the list.
    v.set("active_track", id_or_null(m.active_track_id));
    json::Value list = json::Value::array();
    for (const auto& e : m.entries) list.as_array().push_back(track_entry_diagnostics(e, clips));
    v.set("tracks", std::move(list));
    return v;
}

json::Value telemetry_diagnostics_document(const AppState& state) {
    json::Value v = json::Value::object();
    v.set("schema", "corvanta.telemetry-diagnostics.v1");
    const auto& doc = state.document;
    v.set("telemetry_auto_merged", doc.tracks_merged);
    v.set("position_seconds", number(state.playhead_time));
    v.set("duration_seconds", number(state.duration_seconds));
    v.set("selected_telemetry_track", id_or_null(state.editor.selected_telemetry_track));
    // Resolved by the same function and from the same manager as in "runtime_tracks", so the two
    // primary ids agree.
    const Entry* primary = effective_primary(doc.track_manager);
    v.set("primary_track", primary ? json::Value(primary->id.to_string()) : json::Value(nullptr));
    v.set("active_track", id_or_null(doc.track_manager.active_track_id));
    const auto& timeline_clips = doc.timeline.clips;
    json::Value clips = json::Value::array();
    for (const auto& c : timeline_clips) clips.as_array().push_back(clip_diagnostics_entry(c));
    v.set("timeline_clips", std::move(clips));
    v.set("runtime_tracks", track_manager_diagnostics(doc.track_manager, timeline_clips));
    // The earlier tracks are matched against the clips as they are now, so their "linked_clip_id"
    // does not show the links at the time of the merge.
    v.set("pre_merge_tracks",
          doc.pre_merge_snapshot ? track_manager_diagnostics(*doc.pre_merge_snapshot, timeline_clips) : json::Value(nullptr));
    return v;
}

// Whole state: the document, the playhead and the selected track are written; the outcome is a notice.
void write_telemetry_diagnostics(AppState& state, std::optional<Path> path) {
    // Without a path nothing is written and no notice appears.
    if (!path) return;
    // The full text is ready in memory before the file is touched.
    const std::string text = json::to_text(telemetry_diagnostics_document(state));
    // Only to the chosen file, and never a cut-off document over an older one; a new file is as
    // private as the project it describes.
    const unsigned mode = corvanta::project::paths::work_file_mode(state.lifecycle.project_path).value_or(0644) | 0600;
    if (auto written = platform::atomic_write(*path, text, ".tmp", mode); !written) {
        notices::set_notice(state, "Failed to export telemetry diagnostics: " + written.error().message, NoticeKind::Error);
        return;
    }
    notices::set_notice(state, "Exported telemetry diagnostics to " + shown_name(path->native(), kShownPathChars),
                        NoticeKind::Success);
}

}  // namespace corvanta::app::handlers::telemetry::tracks
