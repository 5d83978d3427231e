#pragma once
// Strava activity answers: the athlete's activity list, one activity with its segment efforts
// (each with its segment), and the reference to an activity inside a segment's effort.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/date_time.h"
#include "core/json/record.h"

namespace corvanta::strava {

struct ActivityRef {
    std::int64_t id = 0;
    bool operator==(const ActivityRef&) const = default;
};

// A segment as it stands inside an activity's effort.
struct SegmentResponse {
    std::int64_t id = 0;
    std::string name;
    float distance = 0.0F;               // m
    float average_grade = 0.0F;          // %
    std::optional<float> maximum_grade;  // %
    std::optional<std::uint8_t> climb_category;
    std::optional<bool> starred;
    bool operator==(const SegmentResponse&) const = default;
};

namespace activities {

// An effort inside a detailed activity (7 keys). The efforts of one segment have their own record
// of the same name (segment_effort_records.h).
struct EffortResponse {
    SegmentResponse segment;
    std::uint32_t start_index = 0;
    std::uint32_t end_index = 0;
    std::uint32_t elapsed_time = 0;  // s
    json::DateTime start_date{};     // UTC
    std::optional<std::uint32_t> pr_rank;
    std::optional<std::uint32_t> kom_rank;
    bool operator==(const EffortResponse&) const = default;
};

}  // namespace activities

// One activity of "/athlete/activities".
struct ActivityResponse {
    std::int64_t id = 0;
    std::string name;
    std::string sport_type;         // the service's own text
    json::DateTime start_date{};    // UTC
    double distance = 0.0;          // m
    std::uint32_t moving_time = 0;  // s
    double total_elevation_gain = 0.0;
    bool operator==(const ActivityResponse&) const = default;
};

// "/activities/<id>?include_all_efforts=true". Absent efforts differ from an empty list.
struct DetailedActivityResponse {
    std::int64_t id = 0;
    std::string name;
    std::string sport_type;
    json::DateTime start_date{};
    double distance = 0.0;
    std::uint32_t moving_time = 0;
    double total_elevation_gain = 0.0;
    std::optional<std::vector<activities::EffortResponse>> segment_efforts;
    bool operator==(const DetailedActivityResponse&) const = default;
};

const json::RecordSpec<ActivityRef>& record_spec(const ActivityRef*);
const json::RecordSpec<SegmentResponse>& record_spec(const SegmentResponse*);
const json::RecordSpec<ActivityResponse>& record_spec(const ActivityResponse*);
const json::RecordSpec<DetailedActivityResponse>& record_spec(const DetailedActivityResponse*);
namespace activities {
const json::RecordSpec<EffortResponse>& record_spec(const EffortResponse*);
}

// Whole answer bodies. The list must be a JSON array; its first bad element fails it.
[[nodiscard]] json::ReadResult<std::vector<ActivityResponse>> read_activity_list(std::string_view body);
[[nodiscard]] json::ReadResult<DetailedActivityResponse> read_detailed_activity(std::string_view body);

}  // namespace corvanta::strava
