/*
 * Picks a full-scale speed from small per-sport tables, one each for km/h, mph and Mach, and
 * converts for units without a table. The imperial flag matters only for the automatic unit, knots
 * and metres per second.
 */
#include "compositor/widgets/gauge_top_speed.h"

namespace corvanta::compositor::drawing {

namespace {

using telemetry::SportType;

double kmh_top(SportType sport) {
    switch (sport) {
        case SportType::Running:
        case SportType::Walking: return 25;
        case SportType::Motorsport: return 250;
        default: return 60;
    }
}

double mph_top(SportType sport) {
    switch (sport) {
        case SportType::Running:
        case SportType::Walking: return 16;
        case SportType::Motorsport: return 155;
        default: return 40;
    }
}

// Stands apart from the other two tables: drones and the Other sport have their own entries here
// but take the default there.
double mach_top(SportType sport) {
    switch (sport) {
        case SportType::Running:
        case SportType::Walking: return 0.03;
        case SportType::Drone: return 0.15;
        case SportType::Motorsport:
        case SportType::Other: return 0.5;
        default: return 0.08;
    }
}

}  // namespace

double default_max_speed(style::SpeedUnit unit, bool imperial, std::optional<telemetry::SportType> sport_set) {
    using style::SpeedUnit;
    const SportType sport = sport_set.value_or(SportType::Cycling);
    switch (unit) {
        case SpeedUnit::Auto: return imperial ? mph_top(sport) : kmh_top(sport);
        case SpeedUnit::Kmh: return kmh_top(sport);
        case SpeedUnit::Mph: return mph_top(sport);
        // Goes through metres per second: the metric default of 60 km/h is 16.67 m/s, or about
        // 32.4 knots.
        case SpeedUnit::Knots: return imperial ? mph_top(sport) / 2.236936 * 1.943844 : kmh_top(sport) / 3.6 * 1.943844;
        case SpeedUnit::Ms: return imperial ? 2 * mph_top(sport) / 2.236936 : 2 * kmh_top(sport) / 3.6;
        case SpeedUnit::Mach: return mach_top(sport);
    }
    // Reached only by a unit value that no case names.
    return kmh_top(sport);
}

}  // namespace corvanta::compositor::drawing
