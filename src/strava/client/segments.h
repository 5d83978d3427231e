#pragma once
// A segment's efforts and streams, and the same streams cut out of a loaded activity.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/answer_budget.h"
#include "strava/client/activities.h"
#include "strava/client/strava_client.h"
#include "strava/segment_effort_records.h"
#include "strava/stream_records.h"

namespace corvanta::strava {

// A segment's course: one value per sample.
struct SegmentStreams {
    std::optional<std::vector<double>> distance;      // m
    std::optional<std::vector<double>> altitude;      // m
    std::optional<std::vector<double>> grade_smooth;  // %

    static SegmentStreams from_response(SegmentStreamsResponse response);
    bool operator==(const SegmentStreams&) const = default;
};

// Samples start..end inclusive of the activity's distance, altitude and grade; nothing when the
// activity has neither altitude nor grade, when end is not below their length or start not below end.
[[nodiscard]] std::optional<SegmentStreams> segment_streams_from_activity(const ActivityStreams& streams,
                                                                          std::uint32_t start_index, std::uint32_t end_index);

// The program's form of one effort of the effort list.
[[nodiscard]] SegmentEffortSummary to_summary(const segments::EffortResponse& effort);

}  // namespace corvanta::strava

namespace corvanta::strava::client::segments {

// A segment's efforts come a page of at most 200 (the request asks for no more), each a few dozen
// values; its course is three streams, each of no more samples than an activity's (it is a part
// of one).
inline constexpr std::size_t kMaxEfforts = 200;
inline constexpr AnswerBudget kEffortsBudget{"segment efforts", 8u << 20, kMaxEfforts * 200};
inline constexpr AnswerBudget kStreamsBudget{"segment streams", 64u << 20, 3 * activities::kMaxStreamSamples + 4096};

[[nodiscard]] std::string efforts_endpoint(std::int64_t segment_id);
[[nodiscard]] std::string streams_endpoint(std::int64_t segment_id);

// Read an answer body as the request does: measured against its budget (an answer over it is
// "Failed to parse response: the answer costs more than is read: ..."), then read once.
[[nodiscard]] StravaResult<std::vector<SegmentEffortSummary>> read_efforts_body(std::string_view body);
[[nodiscard]] StravaResult<SegmentStreams> read_streams_body(std::string_view body);

[[nodiscard]] StravaResult<std::vector<SegmentEffortSummary>> get_segment_efforts(const StravaClient& client,
                                                                                  std::int64_t segment_id);
[[nodiscard]] StravaResult<SegmentStreams> get_segment_streams(const StravaClient& client, std::int64_t segment_id);

}  // namespace corvanta::strava::client::segments
