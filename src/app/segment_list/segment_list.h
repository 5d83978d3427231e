#pragma once
// The segment list of an activity delivered by Strava.
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "app/segment_list/strava_segment.h"
#include "strava/activity_records.h"
#include "telemetry/track_id.h"

namespace corvanta::app::handlers::strava::progress {

// One segment per effort, in the efforts' order, tied to the track holding the activity. Shown:
// choice off hides all; choice on takes each effort's default; no choice keeps the shown flag the
// same effort had in the list being replaced (`previous`), else the default.
[[nodiscard]] std::vector<strava_types::StravaSegment> build_segments_from_efforts(
    std::vector<corvanta::strava::activities::EffortResponse> efforts,
    const std::optional<std::vector<std::int32_t>>& time_stream, const std::optional<std::vector<double>>& distance_stream,
    const std::optional<::corvanta::telemetry::TelemetryTrackId>& source_track_id, std::optional<bool> visibility_choice,
    const std::map<strava_types::SegmentKey, bool>& previous);

// The shown flags of a list by effort key; a later duplicate wins.
[[nodiscard]] std::map<strava_types::SegmentKey, bool> visibility_by_key(std::span<const strava_types::StravaSegment> segments);

}  // namespace corvanta::app::handlers::strava::progress
