#pragma once
// A failed Strava request told to the user: what failed, in words, and what to do. The service's
// own texts (status lines, bodies) stay in the log and the error report.
#include <string>

#include "strava/strava_error.h"

namespace corvanta::strava {

// "Strava did not answer (server error 500); try again", "Strava could not be reached; ...".
[[nodiscard]] std::string in_words(const StravaError& e);

}  // namespace corvanta::strava
