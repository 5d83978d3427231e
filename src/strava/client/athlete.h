#pragma once
// The signed-in athlete and the athlete's heart-rate zones.
#include "core/answer_budget.h"
#include "strava/athlete_records.h"
#include "strava/client/strava_client.h"

namespace corvanta::strava::client::athlete {

// An athlete with clubs, bikes and shoes is a few kilobytes; the zones a few dozen values.
inline constexpr AnswerBudget kAthleteBudget{"athlete", 4u << 20, 100'000};
inline constexpr AnswerBudget kZonesBudget{"athlete zones", 1u << 20, 10'000};

[[nodiscard]] StravaResult<Athlete> get_athlete(const StravaClient& client);
[[nodiscard]] StravaResult<AthleteZones> get_athlete_zones(const StravaClient& client);

}  // namespace corvanta::strava::client::athlete
