#pragma once
// The athlete's activity pages, one activity with its segment efforts, and an activity's streams.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The streams answer's body: logs the keys it holds, then reads it ("Failed to parse response: "
// for malformed JSON, "Failed to parse streams response: " when it does not fit or costs more
// than the limits above).
[[nodiscard]] StravaResult<ActivityStreams> read_activity_streams_body(std::string_view body, std::int64_t activity_id);

}  // namespace corvanta::strava::client::activities
