#pragma once
// The signed-in athlete and the athlete's heart-rate zones.
#include "strava/athlete_records.h"
#include "strava/client/strava_client.h"

namespace corvanta::strava::client::athlete {

[[nodiscard]] StravaResult<Athlete> get_athlete(const StravaClient& client);
[[nodiscard]] StravaResult<AthleteZones> get_athlete_zones(const StravaClient& client);

}  // namespace corvanta::strava::client::athlete
