#pragma once
// The project's Strava section (`strava` in the project file): the linked activity, its athlete,
// the segments with their effort results, and the segment list's filter and collapsed state.
//
// The project document calls in here for its `strava` value, in one of three ways:
//   - a member `std::optional<strava::ProjectStrava>` in its field table (the record's own codec);
//   - a member `std::optional<json::Value>` with `field<&Project::strava, strava::ProjectStravaValueCodec>`:
//     the value is checked as a ProjectStrava while reading (errors with their positions) and kept
//     in its canonical written form;
//   - whole texts or trees: read_project_strava / write_project_strava,
//     project_strava_from_value / project_strava_to_value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/record.h"
#include "core/json/value.h"
#include "core/result.h"
#include "project/project_enums.h"
#include "strava/athlete_records.h"

namespace corvanta::strava {

using project::SegmentFilter;

// Figures of the previous personal record; each absent when unknown.
struct ProjectPreviousPrStats {
    std::optional<float> average_watts;         // W
    std::optional<float> average_heartrate;     // bpm
    std::optional<float> max_heartrate;         // bpm
    std::optional<float> average_cadence;       // rpm
    std::optional<float> distance;              // m
    std::optional<std::uint32_t> moving_time;   // s
    std::optional<std::uint32_t> elapsed_time;  // s
    std::optional<std::string> date;            // RFC 3339 text, kept unchecked
    bool operator==(const ProjectPreviousPrStats&) const = default;
};

// Figures of the current effort; each absent when unknown.
struct ProjectCurrentEffortStats {
    std::optional<float> average_watts;      // W
    std::optional<float> average_heartrate;  // bpm
    std::optional<float> max_heartrate;      // bpm
    std::optional<float> average_cadence;    // rpm
    bool operator==(const ProjectCurrentEffortStats&) const = default;
};

struct ProjectSegment {
    std::int64_t segment_id = 0;
    std::string name;
    bool visible = false;
    std::optional<std::string> source_track_id;  // hyphenated UUID text of the telemetry track
    double start_time_seconds = 0.0;
    double end_time_seconds = 0.0;
    std::optional<std::uint32_t> pr_elapsed_time;   // s
    std::optional<std::uint32_t> second_best_time;  // s
    std::optional<ProjectPreviousPrStats> previous_pr_stats;
    std::optional<ProjectCurrentEffortStats> current_effort_stats;
    std::optional<std::uint32_t> kom_elapsed_time;  // s
    float distance = 0.0F;                          // m
    double start_distance_meters = 0.0;
    double end_distance_meters = 0.0;
    float average_grade = 0.0F;                    // %
    float max_grade = 0.0F;                        // %
    std::optional<std::string> effort_start_date;  // RFC 3339 text as received, kept unchecked
    bool is_pr = false;
    bool is_kom = false;
    std::uint8_t climb_category = 0;
    // Grades along the segment (%). A non-finite grade is written null and reads back as NaN.
    std::optional<std::vector<float>> gradient_profile;
    std::uint32_t start_index = 0;
    std::uint32_t end_index = 0;
    bool operator==(const ProjectSegment&) const = default;
};

struct ProjectStrava {
    std::optional<std::int64_t> activity_id;
    std::optional<ProjectStravaAthlete> athlete;
    std::vector<ProjectSegment> segments;
    SegmentFilter segment_filter = SegmentFilter::All;
    bool segments_collapsed = false;
    bool operator==(const ProjectStrava&) const = default;
};

const json::RecordSpec<ProjectPreviousPrStats>& record_spec(const ProjectPreviousPrStats*);
const json::RecordSpec<ProjectCurrentEffortStats>& record_spec(const ProjectCurrentEffortStats*);
const json::RecordSpec<ProjectSegment>& record_spec(const ProjectSegment*);
const json::RecordSpec<ProjectStrava>& record_spec(const ProjectStrava*);

// Whole texts of the section.
[[nodiscard]] json::ReadResult<ProjectStrava> read_project_strava(std::string_view text);
[[nodiscard]] Result<std::string> write_project_strava(const ProjectStrava& strava);

// Parsed trees of the section (errors without position).
[[nodiscard]] json::ReadResult<ProjectStrava> project_strava_from_value(const json::Value& value);
[[nodiscard]] json::Value project_strava_to_value(const ProjectStrava& strava);

// Codec for a project member that keeps the section as a JSON value: reading checks it as a
// ProjectStrava (null reads as absent) and keeps its canonical written form; writing writes the
// value as it stands, or null.
struct ProjectStravaValueCodec {
    static bool read(json::Reader& r, std::optional<json::Value>& out);
    static bool read_tree(json::TreeReader& t, const json::Value& v, std::optional<json::Value>& out);
    static void write(json::Writer& w, const std::optional<json::Value>& v);
};

}  // namespace corvanta::strava
