/*
 * Turns activity names into a SportType in two ways: exact lookup in a table for FIT and GPX
 * names, keyword search for online types. All three conversions first trim and lower-case the
 * name, so the tables and keywords must be in lower case to match. They differ in what an unknown
 * name gives: Other for FIT and online types, nothing for GPX.
 */
#include "telemetry/importers/sport_tables.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "telemetry/importers/text.h"

namespace corvanta::telemetry {

namespace {

using Row = std::pair<SportType, std::initializer_list<std::string_view>>;

// Whole-string comparison, row by row, so a name listed twice would yield the sport of the earlier
// row.
std::optional<SportType> lookup(std::string_view key, std::initializer_list<Row> table) {
    for (const auto& [sport, names] : table)
        for (std::string_view n : names)
            if (key == n) return sport;
    return std::nullopt;
}

std::string normalise(std::string_view s) { return text::ascii_lower(text::trim(s)); }

}  // namespace

std::optional<SportType> sport_from_fit_sport(std::string_view name) {
    const std::string key = normalise(name);
    if (key.empty()) return std::nullopt;
    const auto hit = lookup(
        key, {
                 {SportType::Cycling, {"cycling", "biking", "road_biking", "mountain_biking", "gravel_cycling", "cyclocross"}},
                 {SportType::Running, {"running", "trail_running", "track_running", "treadmill_running"}},
                 {SportType::Walking, {"walking", "hiking", "casual_walking", "speed_walking"}},
                 {SportType::Swimming, {"swimming", "lap_swimming", "open_water_swimming"}},
                 {SportType::Drone, {"drone", "uav", "flight", "flying"}},
                 {SportType::Motorsport, {"motorsport", "motorcycling", "motorcycle", "driving", "auto_racing", "track_day"}},
             });
    // A name was given but is not in the table, which is reported as Other; an absent result is
    // left to mean that no name was given.
    return hit ? hit : std::optional<SportType>(SportType::Other);
}

std::optional<SportType> sport_from_gpx_type(std::string_view type) {
    // No check for an empty key is needed: no table entry is empty, so it falls through to absent
    // like an unknown type.
    return lookup(normalise(type),
                  {
                      {SportType::Cycling,
                       {"2", "ride", "bike", "biking", "cycling", "gravelride", "gravel ride", "virtualride", "virtual ride",
                        "mountain biking", "mountainbikeride", "ebikeride"}},
                      {SportType::Running, {"1", "run", "running", "trail run", "trailrun", "virtual run", "virtualrun"}},
                      {SportType::Walking, {"11", "17", "walk", "walking", "hike", "hiking"}},
                      {SportType::Swimming, {"5", "swim", "swimming"}},
                      {SportType::Drone, {"drone", "uav", "flight", "flying"}},
                      {SportType::Motorsport, {"motorsport", "motorcycling", "track day", "racing", "karting"}},
                  });
}

std::optional<SportType> sport_from_activity_type(std::string_view type) {
    const std::string key = normalise(type);
    if (key.empty()) return std::nullopt;
    const auto contains_any = [&](std::initializer_list<std::string_view> words) {
        for (std::string_view w : words)
            if (key.find(w) != std::string::npos) return true;
        return false;
    };
    // The order decides names that hold several keywords. "Motorcycling" contains both "motorcycl"
    // and "cycling" and must be tested as Motorsport before Cycling; "drone racing" becomes Drone
    // because that test comes first.
    if (contains_any({"drone", "uav", "flight"})) return SportType::Drone;
    if (contains_any({"motorsport", "motorcycl", "racing", "kart"})) return SportType::Motorsport;
    if (contains_any({"swim"})) return SportType::Swimming;
    if (contains_any({"walk", "hike"})) return SportType::Walking;
    if (contains_any({"run"})) return SportType::Running;
    if (contains_any({"ride", "cycling", "bike"})) return SportType::Cycling;
    return SportType::Other;
}

std::string_view sport_log_name(std::optional<SportType> sport) {
    if (!sport) return "none";
    switch (*sport) {
        case SportType::Cycling: return "Cycling";
        case SportType::Running: return "Running";
        case SportType::Walking: return "Walking";
        case SportType::Swimming: return "Swimming";
        case SportType::Drone: return "Drone";
        case SportType::Motorsport: return "Motorsport";
        // Leaves the switch for the return below, which also serves a value that matches no
        // enumerator.
        case SportType::Other: break;
    }
    return "Other";
}

}  // namespace corvanta::telemetry
