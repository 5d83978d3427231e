#pragma once
// The vocabulary between the UI and the "strava-service" thread: nine commands, twenty events,
// and how a load ended. Text forms name the variant and its plain fields, never a token.
#include <chrono>
#include <cstdint>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "compositor/segment_overlay/ghost.h"
#include "strava/activity_records.h"
#include "strava/oauth/config.h"
#include "strava/segment_effort_records.h"
#include "strava/stream_records.h"
#include "strava/token_records.h"

namespace corvanta::strava {

using UtcSeconds = std::chrono::sys_seconds;

namespace command {
struct StartOAuth {
    StravaOAuthConfig config;
};
struct LoadActivities {
    std::uint32_t page = 1;
    std::uint32_t per_page = 200;
    std::optional<UtcSeconds> after;
    std::optional<UtcSeconds> before;
    std::int32_t year = 0;
    std::uint32_t month = 1;
    TokenResponse tokens;
};
struct LoadMoreActivities : LoadActivities {};
struct SyncAthleteFtp {
    TokenResponse tokens;
};
struct SyncAthleteProfile {
    TokenResponse tokens;
};
struct LoadActivity {
    std::int64_t activity_id = 0;
    TokenResponse tokens;
};
struct EnrichProjectSegments {
    std::int64_t activity_id = 0;
    std::vector<activities::EffortResponse> segments;
    TokenResponse tokens;
};
struct Cancel {};
struct Shutdown {};
}  // namespace command

using StravaCommand = std::variant<command::StartOAuth, command::LoadActivities, command::LoadMoreActivities,
                                   command::SyncAthleteFtp, command::SyncAthleteProfile, command::LoadActivity,
                                   command::EnrichProjectSegments, command::Cancel, command::Shutdown>;

// The previous record of the athlete on a segment, from its efforts list.
struct PreviousRecord {
    std::optional<std::int64_t> activity_id;
    std::optional<float> average_watts;
    std::optional<float> average_heartrate;
    std::optional<float> max_heartrate;
    std::optional<float> average_cadence;
    std::optional<float> distance;
    std::uint32_t elapsed_time = 0;
    std::optional<std::uint32_t> moving_time;
    std::optional<std::uint32_t> start_index;
    std::optional<std::uint32_t> end_index;
    json::DateTime start_date{};
    bool operator==(const PreviousRecord&) const = default;
};

struct CurrentEffortFigures {
    std::optional<float> average_watts;
    std::optional<float> average_heartrate;
    std::optional<float> max_heartrate;
    std::optional<float> average_cadence;
    bool operator==(const CurrentEffortFigures&) const = default;
};

struct SegmentEffortsSummary {
    std::optional<PreviousRecord> previous_record;
    std::optional<std::uint32_t> pr_elapsed_time;
    std::optional<CurrentEffortFigures> current;
    bool operator==(const SegmentEffortsSummary&) const = default;
};

using GhostTrack = compositor::segment_overlay::ghost::GhostRider;

struct SegmentLoadResult {
    std::optional<SegmentEffortsSummary> efforts;  // absent: failed
    std::string name;
    std::optional<std::string> efforts_error;
    std::optional<std::uint16_t> efforts_status;  // of the refused answer, when one was read
    std::optional<std::vector<float>> gradient;
    std::optional<std::string> gradient_error;
    std::optional<std::uint16_t> gradient_status;
    std::optional<GhostTrack> ghost;
    std::optional<std::string> ghost_error;
    std::optional<std::uint16_t> ghost_status;
    std::size_t index = 0;
    std::int64_t segment_id = 0;
};

namespace event {
struct ActivityLoadStarted {
    std::string label;
    std::int64_t activity_id = 0;
};
struct ActivityLoaded {
    ActivityResponse activity;
    ActivityStreams streams;
};
struct SegmentsFound {
    std::vector<activities::EffortResponse> efforts;
    std::optional<std::vector<std::int32_t>> time;
    std::optional<std::vector<double>> distance;
    std::size_t count = 0;
};
struct SegmentLoading {
    std::string name;
    std::size_t index = 0;
};
struct SegmentEffortsLoaded {
    SegmentEffortsSummary summary;
    std::size_t index = 0;
    std::int64_t segment_id = 0;
};
struct SegmentGradientLoaded {
    std::vector<float> profile;
    std::size_t index = 0;
    std::int64_t segment_id = 0;
};
struct SegmentGhostLoaded {
    GhostTrack ghost;
    std::size_t index = 0;
    std::int64_t segment_id = 0;
};
struct SegmentLoaded {
    std::string name;
    std::size_t index = 0;
};
struct SegmentsComplete {
    std::int64_t activity_id = 0;
    std::size_t count = 0;
};
struct SegmentWarning {
    std::string message;
    std::optional<std::uint16_t> status;  // the refused answer's HTTP status; none for a pause or a local failure
};
struct ActivityLoadFailed {
    std::string message;
    // The request's own failure while the sign-in still holds (the load can be asked again as it
    // is); none when only a new sign-in helps (the refresh was refused or cannot be made).
    std::optional<StravaError> request_error;
    std::int64_t activity_id = 0;
    std::optional<std::uint16_t> status;  // the refused answer's HTTP status
};
struct ActivityLoadCancelled {};
struct TokensRefreshed {
    TokenResponse tokens;
};
struct OAuthCompleted {
    std::variant<TokenResponse, std::string> result;  // the tokens or the error text
    std::optional<std::uint16_t> status;              // the refused answer's HTTP status
};
struct ActivitiesLoaded {
    std::vector<ActivityResponse> activities;
    std::int32_t year = 0;
    std::uint32_t month = 1;
};
struct ActivitiesPageLoaded {
    std::vector<ActivityResponse> activities;
    std::uint32_t page = 1;
    std::int32_t year = 0;
    std::uint32_t month = 1;
};
struct AthleteFtpLoaded {
    std::optional<float> weight_kg;
    std::optional<std::uint16_t> ftp;
};
struct MaxHeartRateLoaded {
    std::optional<std::uint8_t> max_hr;
};
struct ActivitiesLoadFailed {
    std::string message;
    std::int32_t year = 0;
    std::uint32_t month = 1;
    std::optional<std::uint16_t> status;  // the refused answer's HTTP status
    // The request's own failure, as an activity load's carries it; none when the sign-in could
    // not be renewed (the message says so).
    std::optional<StravaError> request_error;
};
struct AthleteFtpFailed {
    std::string message;
    std::optional<std::uint16_t> status;  // the refused answer's HTTP status
};
}  // namespace event

using StravaEvent =
    std::variant<event::ActivityLoadStarted, event::ActivityLoaded, event::SegmentsFound, event::SegmentLoading,
                 event::SegmentEffortsLoaded, event::SegmentGradientLoaded, event::SegmentGhostLoaded, event::SegmentLoaded,
                 event::SegmentsComplete, event::SegmentWarning, event::ActivityLoadFailed, event::ActivityLoadCancelled,
                 event::TokensRefreshed, event::OAuthCompleted, event::ActivitiesLoaded, event::ActivitiesPageLoaded,
                 event::AthleteFtpLoaded, event::MaxHeartRateLoaded, event::ActivitiesLoadFailed, event::AthleteFtpFailed>;

struct LoadOutcome {
    enum class Kind : std::uint8_t { Completed, Cancelled, TokenExpired, Failed };
    Kind kind = Kind::Completed;
    std::string message;               // Failed
    std::optional<StravaError> error;  // Failed and TokenExpired: the request's failure
    bool operator==(const LoadOutcome&) const = default;
};

// "LoadActivity { activity_id: 17 }", "TokensRefreshed { athlete_id: 42 }": tokens never appear.
[[nodiscard]] std::string describe(const StravaCommand& command);
[[nodiscard]] std::string describe(const StravaEvent& event);
[[nodiscard]] std::string describe(const TokenResponse& tokens);

}  // namespace corvanta::strava

template <>
struct fmt::formatter<corvanta::strava::TokenResponse> : fmt::formatter<std::string> {
    auto format(const corvanta::strava::TokenResponse& t, format_context& ctx) const {
        return fmt::formatter<std::string>::format(corvanta::strava::describe(t), ctx);
    }
};
template <>
struct fmt::formatter<corvanta::strava::StravaCommand> : fmt::formatter<std::string> {
    auto format(const corvanta::strava::StravaCommand& c, format_context& ctx) const {
        return fmt::formatter<std::string>::format(corvanta::strava::describe(c), ctx);
    }
};
template <>
struct fmt::formatter<corvanta::strava::StravaEvent> : fmt::formatter<std::string> {
    auto format(const corvanta::strava::StravaEvent& e, format_context& ctx) const {
        return fmt::formatter<std::string>::format(corvanta::strava::describe(e), ctx);
    }
};
