#include "app/document/document_copy.h"

#include <cmath>

#include "compositor/overlay_records/kelvo_records.h"

namespace corvanta::app {

namespace {

bool same_entry(const telemetry::TelemetryTrackEntry& a, const telemetry::TelemetryTrackEntry& b) {
    return same_entry_settings(a, b) && same_samples(a.track.points, b.track.points);
}

bool same_pre_merge(const std::shared_ptr<const telemetry::TrackManager>& a,
                    const std::shared_ptr<const telemetry::TrackManager>& b) {
    if (a == b) return true;
    return a && b && writes_same(*a, *b);
}

// The telemetry trim as a save writes it: none when it spans the whole track.
std::optional<std::pair<double, double>> saved_trim(const DocumentUndone& d) {
    return saved_range(d.telemetry_trim.in_point, d.telemetry_trim.out_point, d.telemetry_duration);
}

// A save writes the single track's section when it came from a file or from Strava.
bool single_track_written(const DocumentUndone& d) {
    return d.telemetry_track && (d.telemetry_source.file_path || d.telemetry_source.strava_activity_id);
}

bool same_single_track(const DocumentUndone& a, const DocumentUndone& b) {
    // Its samples count wherever they are held.
    if (a.telemetry_track.has_value() != b.telemetry_track.has_value()) return false;
    if (a.telemetry_track && !same_samples(a.telemetry_track->points, b.telemetry_track->points)) return false;
    const bool written = single_track_written(a);
    if (written != single_track_written(b)) return false;
    return !written || (a.telemetry_offset == b.telemetry_offset && a.telemetry_source == b.telemetry_source &&
                        saved_trim(a) == saved_trim(b) && a.telemetry_track->start_time == b.telemetry_track->start_time);
}

bool same_saved_theme(const compositor::segment_overlay::SegmentOverlayTheme& a,
                      const compositor::segment_overlay::SegmentOverlayTheme& b) {
    // A save writes the theme's kind and the result's hold.
    return a.theme_type == b.theme_type && saved_hold(a) == saved_hold(b);
}

// Of a clip on the timeline: what a save writes of its metadata and whether it has embedded GPS.
bool same_clip_facts(const DocumentOutsideUndo& a, const DocumentOutsideUndo& b, timeline::ClipId id) {
    const auto ma = a.clip_metadata.find(id), mb = b.clip_metadata.find(id);
    const bool ha = ma != a.clip_metadata.end(), hb = mb != b.clip_metadata.end();
    if (ha != hb || (ha && !(ma->second == mb->second))) return false;
    return a.embedded_gps_tracks.contains(id) == b.embedded_gps_tracks.contains(id);
}

}  // namespace

bool same_entry_settings(const telemetry::TelemetryTrackEntry& a, const telemetry::TelemetryTrackEntry& b) {
    return a.id == b.id && a.name == b.name && a.source == b.source && a.offset_seconds == b.offset_seconds &&
           a.enabled == b.enabled && a.drift_correction == b.drift_correction && a.color == b.color &&
           a.capabilities == b.capabilities && a.rider_id == b.rider_id && a.trim == b.trim &&
           a.track.recording_start == b.track.recording_start && a.track.sport == b.track.sport;
}

bool same_samples(const telemetry::PointBuffer& a, const telemetry::PointBuffer& b) {
    if (a.shares_with(b)) return true;
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return a.front() == b.front() && a.back() == b.back() && a.vec() == b.vec();
}

bool writes_same(const telemetry::TrackManager& a, const telemetry::TrackManager& b) { return same_tracks(a, b, same_entry); }

bool writes_same(const DocumentUndone& a, const DocumentUndone& b) {
    return a.project_sport_type == b.project_sport_type && a.tracks_merged == b.tracks_merged &&
           a.animation_tracks.tracks == b.animation_tracks.tracks && a.segments == b.segments &&
           a.telemetry_source.strava_activity_id == b.telemetry_source.strava_activity_id && same_single_track(a, b) &&
           same_saved_theme(a.segment_theme, b.segment_theme) && same_pre_merge(a.pre_merge_snapshot, b.pre_merge_snapshot);
}

bool writes_same(const DocumentOutsideUndo& a, const DocumentUndone& a_undone, const Document& b) {
    if (!(a.kept_missing_clips == b.kept_missing_clips && a.project_carry_over == b.project_carry_over &&
          a.rider_metadata == b.rider_metadata && a.rider_switchpoints == b.rider_switchpoints &&
          a.kelvo_overlays == b.kelvo_overlays && a.kelvo_timeline_clips == b.kelvo_timeline_clips))
        return false;
    // The Strava section, with the list's filter and fold, is written for a Strava ride or segments.
    const auto strava_written = [](const DocumentUndone& d) {
        return d.telemetry_source.strava_activity_id.has_value() || !d.segments.empty();
    };
    if (strava_written(a_undone) && strava_written(b) &&
        (a.segment_filter != b.segment_filter || a.segments_collapsed != b.segments_collapsed))
        return false;
    for (const auto& clip : b.timeline.clips)
        if (!same_clip_facts(a, b, clip.id)) return false;
    return true;
}

std::optional<std::pair<double, double>> saved_range(double in_point, double out_point, double limit) {
    if (in_point > 0.0 || out_point < limit) return std::pair{in_point, out_point};
    return std::nullopt;
}

std::optional<float> saved_hold(const compositor::segment_overlay::SegmentOverlayTheme& theme) {
    const float h = theme.result.duration_hold;
    return std::fabs(h - 5.0f) > 0.05f ? std::optional(h) : std::nullopt;
}

}  // namespace corvanta::app
