#pragma once
// A failed Strava request told to the user: what failed, in words, and what to do. The service's
// own texts (status lines, bodies) stay in the log and the error report.
#include <cstdint>
#include <string>

#include "strava/strava_error.h"

namespace corvanta::strava {

// What the request asked for: one activity (its details and streams) or a month's list of them.
enum class Asked : std::uint8_t { Activity, Listing };

// "Strava did not answer (server error 500); try again", "Strava could not be reached; ...". An
// answer that will read no better when asked again says a retry will not help.
[[nodiscard]] std::string in_words(const StravaError& e, Asked asked = Asked::Activity);

}  // namespace corvanta::strava
