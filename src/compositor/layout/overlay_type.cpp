/*
 * Answers questions about an overlay kind from its enum value. The shown name and default aspect
 * come from a table indexed by that value, the groupings from switches or, for the comparison
 * kinds, a range test. The table lookups check no bounds, so callers must pass a declared kind. A
 * new kind has to take the same position in the enum, the name list and the table.
 */
#include "compositor/layout/overlay_type.h"

#include <array>

namespace corvanta::compositor::layout {

// The name list takes its length from its entries, so a forgotten or extra name stops the build
// here; two swapped names do not.
static_assert(std::size(kOverlayTypeTexts) == kOverlayTypeCount);
// Inserting a kind before SpeedTrail moves its value past 68 and stops the build until the count
// is raised.
static_assert(static_cast<std::size_t>(OverlayType::SpeedTrail) + 1 == kOverlayTypeCount);

namespace {

// A row's place in the table is its key. A row left out still compiles: later rows move up one
// place and the last kind gets an empty name and aspect 0.
struct KindInfo {
    std::string_view display;
    // At 2.5, a box 100 units wide comes out 40 high.
    float aspect;
};

// Indexed by OverlayType.
constexpr std::array<KindInfo, kOverlayTypeCount> kKinds{{
    {"Ghost Delta", 2.4f},
    {"Climb Profile", 3.0f},
    {"Sprint Callout", 1.8f},
    {"Stat Card", 1.65f},
    {"Rider Board", 2.35f},
    {"Speed Gauge", 1.0f},
    {"Avg Speed", 2.5f},
    {"Section Avg Speed", 2.5f},
    {"Section Avg Grade", 2.5f},
    {"Heart Rate", 2.5f},
    {"Heart Rate Zone", 1.82f},
    {"Power", 2.5f},
    {"Cadence", 2.5f},
    {"Temperature", 2.5f},
    {"Elevation", 2.5f},
    {"Flight Altitude", 2.5f},
    {"Forward Speed", 2.5f},
    {"Sideways Speed", 2.5f},
    {"Aircraft Pitch", 2.5f},
    {"Aircraft Roll", 2.5f},
    {"Aircraft Yaw", 2.5f},
    {"Gimbal Pitch", 2.5f},
    {"Gimbal Roll", 2.5f},
    {"Gimbal Yaw", 2.5f},
    {"Attitude Indicator", 1.0f},
    {"Gimbal Tilt", 1.6f},
    {"Elevation Gain", 2.5f},
    {"Elevation Gain / Loss", 2.5f},
    {"Grade", 2.5f},
    {"Elevation Profile", 3.0f},
    {"Grade Profile", 6.3f},
    {"Power Graph", 3.0f},
    {"Heart Rate Graph", 3.0f},
    {"Speed Graph", 3.0f},
    {"Route Map", 1.0f},
    {"Map", 1.0f},
    {"Compass", 1.0f},
    {"Power Zone", 1.82f},
    {"Normalized Power", 2.33f},
    {"Avg Power", 2.5f},
    {"VI", 2.5f},
    {"Pace", 2.5f},
    {"Avg Pace", 2.5f},
    {"Splits", 0.83f},
    {"Grade Adjusted Pace", 2.5f},
    {"Finish Projection", 2.5f},
    {"Pace vs Target", 2.5f},
    {"G-Force", 1.0f},
    {"Lap Counter", 2.5f},
    {"Lap Timer", 1.8f},
    {"Lap Times", 0.82f},
    {"Lean Angle", 1.0f},
    {"Sector Times", 1.7f},
    {"Track Map", 1.3f},
    {"Kilojoules", 2.5f},
    {"W/kg", 2.5f},
    {"TSS", 2.0f},
    {"W'bal", 2.67f},
    {"Time in Zones", 1.6f},
    {"Clock", 2.0f},
    {"Distance", 2.5f},
    {"Distance Home", 2.5f},
    {"Timer", 2.5f},
    {"Vertical Speed", 2.5f},
    {"Segment Banner", 4.8f},
    {"Segment Progress", 3.5f},
    {"Segment Result", 1.3f},
    {"Animation", 1.0f},
    {"Speed Trail", 3.0f},
}};

}  // namespace

bool is_retired_overlay_type_name(std::string_view name) {
    return name == "gap_tower" || name == "mini_sector" || name == "battle_card";
}

std::string_view display_name(OverlayType t) { return kKinds[static_cast<std::size_t>(t)].display; }

float default_aspect_ratio(OverlayType t) { return kKinds[static_cast<std::size_t>(t)].aspect; }

// A kind not listed counts as telemetry, so a new one that should stay when telemetry is hidden
// needs its own case.
bool is_telemetry(OverlayType t) {
    switch (t) {
        case OverlayType::Clock:
        case OverlayType::SegmentBanner:
        case OverlayType::SegmentProgress:
        case OverlayType::SegmentResult:
        case OverlayType::Lottie: return false;
        default: return true;
    }
}

// Holds while the comparison kinds come first and RiderBoard (4) is the last of them; SpeedGauge
// (5) is already outside.
bool is_comparison(OverlayType t) { return static_cast<std::size_t>(t) <= static_cast<std::size_t>(OverlayType::RiderBoard); }

// The default is the reverse of is_telemetry's: a new kind is no readout until it is listed.
bool is_single_value_metric(OverlayType t) {
    using enum OverlayType;
    switch (t) {
        case AverageSpeed:
        case SectionAvgSpeed:
        case SectionAvgGrade:
        case HeartRate:
        case Power:
        case Cadence:
        case Temperature:
        case Elevation:
        case FlightAltitude:
        case DroneForwardSpeed:
        case DroneSidewaysSpeed:
        case AircraftPitch:
        case AircraftRoll:
        case AircraftYaw:
        case GimbalPitch:
        case GimbalRoll:
        case GimbalYaw:
        case ElevationGain:
        case ElevationGainLoss:
        case Gradient:
        case NormalizedPower:
        case AveragePower:
        case VariabilityIndex:
        case Pace:
        case AveragePace:
        case GradeAdjustedPace:
        case FinishProjection:
        case PaceVsTarget:
        case LapCounter:
        case Kilojoules:
        case PowerToWeight:
        // Clock is a readout although is_telemetry excludes it; the two sets are independent.
        case Clock:
        case DistanceLeft:
        case DistanceHome:
        case RideDuration:
        case VerticalSpeed: return true;
        default: return false;
    }
}

// The index must be below kOverlayTypeCount: nothing checks it, and the 8-bit enum would turn 256
// into GhostDelta.
OverlayType overlay_type_at(std::size_t index) { return static_cast<OverlayType>(index); }

}  // namespace corvanta::compositor::layout
