#pragma once
// The Strava athlete as the web API answers it ("/athlete", and inside a token answer), the
// athlete's heart-rate zones ("/athlete/zones"), and the athlete kept in a project.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/record.h"

namespace corvanta::strava {

struct Athlete {
    std::int64_t id = 0;
    std::string firstname;
    std::string lastname;
    std::optional<std::string> profile;
    std::optional<std::uint16_t> ftp;  // W
    std::optional<float> weight;       // kg
    bool operator==(const Athlete&) const = default;
};

struct HrZoneRange {
    std::int32_t min = 0;  // bpm, kept as sent (may be negative)
    std::int32_t max = 0;  // bpm
    bool operator==(const HrZoneRange&) const = default;
};

struct HrZonesConfig {
    std::optional<bool> custom_zones;
    std::vector<HrZoneRange> zones;
    bool operator==(const HrZonesConfig&) const = default;
};

struct AthleteZones {
    std::optional<HrZonesConfig> heart_rate;
    bool operator==(const AthleteZones&) const = default;
};

// The athlete recorded in a project's Strava section.
struct ProjectStravaAthlete {
    std::int64_t id = 0;
    std::string firstname;
    std::string lastname;
    bool operator==(const ProjectStravaAthlete&) const = default;
};

const json::RecordSpec<Athlete>& record_spec(const Athlete*);
const json::RecordSpec<HrZoneRange>& record_spec(const HrZoneRange*);
const json::RecordSpec<HrZonesConfig>& record_spec(const HrZonesConfig*);
const json::RecordSpec<AthleteZones>& record_spec(const AthleteZones*);
const json::RecordSpec<ProjectStravaAthlete>& record_spec(const ProjectStravaAthlete*);

// Whole answer bodies.
[[nodiscard]] json::ReadResult<Athlete> read_athlete(std::string_view body);
[[nodiscard]] json::ReadResult<AthleteZones> read_athlete_zones(std::string_view body);

}  // namespace corvanta::strava
