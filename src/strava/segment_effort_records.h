#pragma once
// The athlete's efforts on one segment: the effort list answer, the program's summary of an
// effort, and the "segment-efforts" cache file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/date_time.h"
#include "core/json/record.h"
#include "core/result.h"
#include "strava/activity_records.h"

namespace corvanta::strava {

namespace segments {

// An element of "/segments/<id>/all_efforts" (13 keys). Not the activity's effort record.
struct EffortResponse {
    std::int64_t id = 0;
    std::optional<ActivityRef> activity;
    std::uint32_t elapsed_time = 0;            // s
    std::optional<std::uint32_t> moving_time;  // s
    json::DateTime start_date{};               // UTC
    std::optional<std::uint32_t> start_index;
    std::optional<std::uint32_t> end_index;
    std::optional<std::uint32_t> pr_rank;
    std::optional<float> average_watts;      // W
    std::optional<float> average_heartrate;  // bpm
    std::optional<float> max_heartrate;      // bpm
    std::optional<float> average_cadence;    // rpm
    std::optional<float> distance;           // m
    bool operator==(const EffortResponse&) const = default;
};

const json::RecordSpec<EffortResponse>& record_spec(const EffortResponse*);

}  // namespace segments

// One cached effort; written with all 13 keys, null where absent.
struct SegmentEffortSummary {
    std::int64_t effort_id = 0;
    std::optional<std::int64_t> activity_id;
    std::uint32_t elapsed_time = 0;            // s
    std::optional<std::uint32_t> moving_time;  // s
    json::DateTime start_date{};               // UTC, written with "Z"
    std::optional<std::uint32_t> start_index;
    std::optional<std::uint32_t> end_index;
    std::optional<std::uint32_t> pr_rank;
    std::optional<float> average_watts;      // W
    std::optional<float> average_heartrate;  // bpm
    std::optional<float> max_heartrate;      // bpm
    std::optional<float> average_cadence;    // rpm
    std::optional<float> distance;           // m
    bool operator==(const SegmentEffortSummary&) const = default;
};

// Entry of the "segment-efforts" cache.
struct CachedEffortsFile {
    std::int64_t segment_id = 0;
    std::vector<SegmentEffortSummary> efforts;
    std::uint64_t cached_at = 0;  // Unix seconds
    bool operator==(const CachedEffortsFile&) const = default;
};

const json::RecordSpec<SegmentEffortSummary>& record_spec(const SegmentEffortSummary*);
const json::RecordSpec<CachedEffortsFile>& record_spec(const CachedEffortsFile*);

// Whole answer body of the effort list: a JSON array of segment-form efforts.
[[nodiscard]] json::ReadResult<std::vector<segments::EffortResponse>> read_segment_effort_list(std::string_view body);
[[nodiscard]] json::ReadResult<CachedEffortsFile> read_cached_efforts_file(std::string_view text);
[[nodiscard]] Result<std::string> write_cached_efforts_file(const CachedEffortsFile& entry);

}  // namespace corvanta::strava
