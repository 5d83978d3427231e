#pragma once
// The labelled copy of the editable state that the undo stack keeps. Telemetry tracks, the layout
// and the timeline are large and most edits change at most one of them, so consecutive snapshots
// share one immutable copy of each that did not change.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/segment_list/strava_segment.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/style_records/overlay_styles.h"
#include "compositor/style_records/segment_overlay_settings.h"
#include "project/animation_tracks.h"
#include "telemetry/track_manager.h"
#include "timeline/timeline.h"

namespace corvanta::app {

struct RiderAndRaceSettings {
    std::optional<std::uint16_t> ftp, cp;
    std::optional<std::uint32_t> w_prime;
    std::optional<float> rider_weight_kg;
    std::optional<std::uint8_t> max_hr, max_hr_source;
    std::optional<std::int8_t> max_hr_offset;
    std::optional<std::uint32_t> target_finish_seconds;
    std::optional<double> target_distance_m;
    bool operator==(const RiderAndRaceSettings&) const = default;
};

struct UndoSnapshot {
    std::string label;
    std::shared_ptr<const compositor::layout::OverlayLayout> layout;
    std::optional<compositor::style::OverlayStyles> styles;
    std::uint8_t aspect_ratio = 0;
    std::uint8_t unit_system = 1;
    RiderAndRaceSettings rider;
    std::shared_ptr<const timeline::Timeline> timeline;
    std::shared_ptr<const telemetry::TrackManager> tracks;
    // The automatic merge: its flag and the tracks as they were before it.
    bool tracks_merged = false;
    std::shared_ptr<const telemetry::TrackManager> pre_merge;
    double telemetry_offset = 0.0;
    std::vector<strava_types::StravaSegment> segments;
    compositor::segment_overlay::SegmentOverlayTheme segment_theme;  // what a save writes of it
    project::AnimationTrackStore animation_tracks;                   // with its id counters
    // The user's In/Out range; restore clamps it to the restored duration.
    double in_point = 0.0, out_point = 0.0;
};

}  // namespace corvanta::app
