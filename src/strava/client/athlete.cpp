/*
 * Fetches the athlete and the zones with one GET each, handing the client a fixed path, budget and
 * reader.
 */
#include "strava/client/athlete.h"

namespace corvanta::strava::client::athlete {

StravaResult<Athlete> get_athlete(const StravaClient& client) { return client.get("/athlete", kAthleteBudget, read_athlete); }

StravaResult<AthleteZones> get_athlete_zones(const StravaClient& client) {
    return client.get("/athlete/zones", kZonesBudget, read_athlete_zones);
}

}  // namespace corvanta::strava::client::athlete
