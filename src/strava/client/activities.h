#pragma once
// The athlete's activity pages, one activity with its segment efforts, and an activity's streams.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/answer_budget.h"
#include "strava/activity_records.h"
#include "strava/client/strava_client.h"
#include "strava/stream_records.h"

namespace corvanta::strava::client::activities {

using UtcSeconds = std::chrono::sys_seconds;

inline constexpr const char* kStreamKeys =
    "time,latlng,distance,altitude,heartrate,cadence,watts,temp,grade_smooth,velocity_smooth";

[[nodiscard]] std::string list_endpoint(std::uint32_t page, std::uint32_t per_page, std::optional<UtcSeconds> after,
                                        std::optional<UtcSeconds> before);
[[nodiscard]] std::string streams_endpoint(std::int64_t activity_id);
[[nodiscard]] std::string activity_with_efforts_endpoint(std::int64_t activity_id);

[[nodiscard]] StravaResult<std::vector<ActivityResponse>> list_athlete_activities(const StravaClient& client, std::uint32_t page,
                                                                                  std::uint32_t per_page,
                                                                                  std::optional<UtcSeconds> after,
                                                                                  std::optional<UtcSeconds> before);
[[nodiscard]] StravaResult<ActivityStreams> get_activity_streams(const StravaClient& client, std::int64_t activity_id);
[[nodiscard]] StravaResult<DetailedActivityResponse> get_activity_with_efforts(const StravaClient& client,
                                                                               std::int64_t activity_id);

// What one streams answer may cost once read: each sample of the time stream becomes a track
// point of about 200 bytes, so a few megabytes of short samples would stand for gigabytes.
// 1,000,000 samples is eleven days at one a second.
inline constexpr std::size_t kMaxStreamSamples = 1'000'000;                // in any one stream
inline constexpr std::size_t kMaxStreamsCostBytes = 256u * 1024u * 1024u;  // the streams and the points made of them

// The answers' budgets. A page holds at most 200 activities; an activity with all its efforts a
// few hundred efforts of a few dozen values each; ten full streams hold eleven million values (a
// position takes two).
inline constexpr AnswerBudget kListBudget{"activity list", 16u << 20, 200'000};
inline constexpr AnswerBudget kActivityBudget{"activity", 32u << 20, 1'000'000};
inline constexpr AnswerBudget kStreamsBudget{"activity streams", 64u << 20, 11 * kMaxStreamSamples + 4096};

// The streams answer's body: measured against kStreamsBudget and each stream against
// kMaxStreamSamples before it is read, then read once: logs the keys it holds ("Failed to parse
// response: " for malformed JSON, "Failed to parse streams response: " when it does not fit or
// costs more than the limits above). A refused answer is told as cheaply as a read one: its
// syntax and its first null sample (logged) are found without building its document.
[[nodiscard]] StravaResult<ActivityStreams> read_activity_streams_body(std::string_view body, std::int64_t activity_id);

}  // namespace corvanta::strava::client::activities
