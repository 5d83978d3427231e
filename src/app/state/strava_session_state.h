#pragma once
// The Strava session: the connection and its sign-in settings, the service thread, and the jobs
// under way (an activity load, the zone sync, a segment search).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/pending_types.h"
#include "strava/oauth/config.h"

namespace corvanta::strava {
class StravaService;
}

namespace corvanta::app {

// A ride that would replace the project's, waiting for the user's answer: a Strava activity, or a
// ride file picked in Import Telemetry.
struct ReplaceRideQuestion {
    std::uint64_t activity_id = 0;
    std::string activity_name;  // empty when the shown month does not list it
    std::optional<std::filesystem::path> file;
};

struct StravaSessionState {
    StravaConnection connection;
    std::optional<::corvanta::strava::StravaOAuthConfig> oauth_config;  // absent: sign-in shows what is missing
    // The Strava service thread, started on first use and kept until the program ends.
    std::shared_ptr<::corvanta::strava::StravaService> service;
    std::optional<std::uint64_t> last_activity_id;                          // survives disconnects
    bool zones_pending = false;                                             // a heart-rate zone sync is outstanding
    std::optional<std::pair<std::uint64_t, std::string>> segment_progress;  // index, name
    std::uint64_t segment_total = 0;
    std::uint32_t api_error_count = 0;  // stays at the maximum
    // A background job (an activity load, the athlete sync or a project load's requests) runs.
    bool loading = false;
    bool project_load = false;  // an arriving activity keeps the project's layout
    // The loading activity brought no ride the project took: its segments are not the project's.
    bool activity_not_taken = false;
    // Why the shown month's listing failed: the panel says so and offers Retry, where an empty
    // month says it has no activities.
    std::optional<std::string> activities_error;
    std::optional<ReplaceRideQuestion> replace_question;
    // The sign-out hid the ghost bar: the sign-in's fetch of the ride shows it again. A bar the
    // user turned off stays off.
    bool ghost_bar_hidden_by_sign_out = false;
};

}  // namespace corvanta::app
