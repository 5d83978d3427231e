#pragma once
// The editor's Strava segments: one effort of the rider on a segment of the loaded activity, with
// its place on the activity's time line and what the segment overlays compare it with.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/json/date_time.h"
#include "strava/activity_records.h"
#include "strava/project_strava.h"
#include "telemetry/track_id.h"

namespace corvanta::app::strava_types {

// The previous PR effort's track: (elapsed seconds, distance metres) with its totals.
struct GhostTrack {
    struct Point {
        float elapsed_s = 0.0f;
        float distance_m = 0.0f;
        bool operator==(const Point&) const = default;
    };
    std::vector<Point> points;
    float total_time = 0.0f;
    float total_distance = 0.0f;
    std::optional<std::int64_t> activity_id;
    bool operator==(const GhostTrack&) const = default;
};

struct StravaSegment {
    // The effort as Strava gave it.
    std::int64_t segment_id = 0;
    std::string name;
    float distance = 0.0f;  // m
    float average_grade = 0.0f;
    float max_grade = 0.0f;
    std::uint8_t climb_category = 0;
    std::uint32_t start_index = 0;
    std::uint32_t end_index = 0;
    std::uint32_t elapsed_time = 0;  // s
    std::optional<std::uint32_t> pr_rank;
    std::optional<std::uint32_t> kom_rank;
    std::optional<std::string> effort_start_date;  // RFC 3339 text as received
    // Marks; absent when Strava said nothing.
    std::optional<bool> is_pr;
    std::optional<bool> is_kom;

    // Its place on the activity (telemetry seconds and metres along the track).
    double start_time_seconds = 0.0;
    double end_time_seconds = 0.0;
    double start_distance_meters = 0.0;
    double end_distance_meters = 0.0;
    std::optional<telemetry::TelemetryTrackId> source_track_id;
    bool visible = false;

    // Comparison data, filled by enrichment.
    std::optional<std::uint32_t> pr_elapsed_time;
    std::optional<std::uint32_t> second_best_time;
    std::optional<std::uint32_t> kom_elapsed_time;
    std::optional<strava::ProjectPreviousPrStats> previous_pr_stats;
    std::optional<strava::ProjectCurrentEffortStats> current_effort_stats;
    std::optional<std::vector<float>> gradient_profile;
    std::optional<GhostTrack> ghost_track;

    // The effort's place in the list the service sent while its activity loads: the per-segment
    // results name it, whatever place the time sort gave the segment. Never saved.
    std::optional<std::size_t> load_index;

    bool operator==(const StravaSegment&) const = default;
};

// An effort across loads of the same activity: the same segment ridden twice gives two keys.
struct SegmentKey {
    std::int64_t segment_id = 0;
    std::uint32_t start_index = 0;
    std::uint32_t end_index = 0;
    auto operator<=>(const SegmentKey&) const = default;
};
[[nodiscard]] inline SegmentKey segment_key(const StravaSegment& s) { return {s.segment_id, s.start_index, s.end_index}; }

// The smart filter's rule: a PR, any KOM rank, or a categorised climb.
[[nodiscard]] bool shown_by_default(const StravaSegment& s);

// Times and distances from the activity's streams, falling back to the effort's own figures
// when a stream is missing or too short.
[[nodiscard]] StravaSegment segment_entry_from_effort(const strava::activities::EffortResponse& effort,
                                                      const std::optional<std::vector<std::int32_t>>& time_stream,
                                                      const std::optional<std::vector<double>>& distance_stream);

// Whether the segment has a second-best time that differs from this effort's time.
[[nodiscard]] bool has_ghost_data(const StravaSegment& s);

// The effort's start in UTC; absent or unreadable gives the epoch, 1970-01-01 00:00:00 UTC. The
// text stays as it was read, so a project saved again keeps what it held.
[[nodiscard]] json::DateTime effort_start_time(const StravaSegment& s);

// The project form and back. A stored segment carries no effort time: it is the segment's
// span on the activity.
[[nodiscard]] StravaSegment segment_from_project(const strava::ProjectSegment& stored);
[[nodiscard]] strava::ProjectSegment segment_to_project(const StravaSegment& s);

}  // namespace corvanta::app::strava_types
