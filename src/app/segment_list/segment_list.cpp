#include "app/segment_list/segment_list.h"

namespace corvanta::app::handlers::strava::progress {

std::vector<strava_types::StravaSegment> build_segments_from_efforts(
    std::vector<corvanta::strava::activities::EffortResponse> efforts,
    const std::optional<std::vector<std::int32_t>>& time_stream, const std::optional<std::vector<double>>& distance_stream,
    const std::optional<telemetry::TelemetryTrackId>& source_track_id, std::optional<bool> visibility_choice,
    const std::map<strava_types::SegmentKey, bool>& previous) {
    std::vector<strava_types::StravaSegment> out;
    out.reserve(efforts.size());
    for (const auto& effort : efforts) {
        auto segment = strava_types::segment_entry_from_effort(effort, time_stream, distance_stream);
        segment.source_track_id = source_track_id;
        if (visibility_choice == false) {
            segment.visible = false;
        } else if (!visibility_choice) {
            if (const auto it = previous.find(strava_types::segment_key(segment)); it != previous.end())
                segment.visible = it->second;
        }
        out.push_back(std::move(segment));
    }
    return out;
}

std::map<strava_types::SegmentKey, bool> visibility_by_key(std::span<const strava_types::StravaSegment> segments) {
    std::map<strava_types::SegmentKey, bool> out;
    for (const auto& s : segments) out[strava_types::segment_key(s)] = s.visible;
    return out;
}

}  // namespace corvanta::app::handlers::strava::progress
