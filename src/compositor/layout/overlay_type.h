#pragma once
// The 69 overlay element kinds in variant order, with their persisted names. The per-kind tables
// of the layout model are indexed by this order.
#include <cstdint>
#include <string_view>

#include "core/json/enum_table.h"

namespace corvanta::compositor::layout {

enum class OverlayType : std::uint8_t {
    GhostDelta,
    ClimbProfile,
    SprintCallout,
    StatCard,
    RiderBoard,
    SpeedGauge,
    AverageSpeed,
    SectionAvgSpeed,
    SectionAvgGrade,
    HeartRate,
    HeartRateZone,
    Power,
    Cadence,
    Temperature,
    Elevation,
    FlightAltitude,
    DroneForwardSpeed,
    DroneSidewaysSpeed,
    AircraftPitch,
    AircraftRoll,
    AircraftYaw,
    GimbalPitch,
    GimbalRoll,
    GimbalYaw,
    AttitudeIndicator,
    GimbalTilt,
    ElevationGain,
    ElevationGainLoss,
    Gradient,
    ElevationGraph,
    GradeProfile,
    PowerGraph,
    HeartRateGraph,
    SpeedGraph,
    MiniMap,
    TileMap,
    Compass,
    PowerZones,
    NormalizedPower,
    AveragePower,
    VariabilityIndex,
    Pace,
    AveragePace,
    Splits,
    GradeAdjustedPace,
    FinishProjection,
    PaceVsTarget,
    GForce,
    LapCounter,
    LapTimer,
    LapTimes,
    LeanAngle,
    SectorTimes,
    TrackMap,
    Kilojoules,
    PowerToWeight,
    TrainingStress,
    WbalGauge,
    TimeInZones,
    Clock,
    DistanceLeft,
    DistanceHome,
    RideDuration,
    VerticalSpeed,
    SegmentBanner,
    SegmentProgress,
    SegmentResult,
    Lottie,
    SpeedTrail,
};

inline constexpr std::string_view kOverlayTypeTexts[] = {
    "ghost_delta",
    "climb_profile",
    "sprint_callout",
    "stat_card",
    "rider_board",
    "speed_gauge",
    "average_speed",
    "section_avg_speed",
    "section_avg_grade",
    "heart_rate",
    "heart_rate_zone",
    "power",
    "cadence",
    "temperature",
    "elevation",
    "flight_altitude",
    "drone_forward_speed",
    "drone_sideways_speed",
    "aircraft_pitch",
    "aircraft_roll",
    "aircraft_yaw",
    "gimbal_pitch",
    "gimbal_roll",
    "gimbal_yaw",
    "attitude_indicator",
    "gimbal_tilt",
    "elevation_gain",
    "elevation_gain_loss",
    "gradient",
    "elevation_graph",
    "grade_profile",
    "power_graph",
    "heart_rate_graph",
    "speed_graph",
    "mini_map",
    "tile_map",
    "compass",
    "power_zones",
    "normalized_power",
    "average_power",
    "variability_index",
    "pace",
    "average_pace",
    "splits",
    "grade_adjusted_pace",
    "finish_projection",
    "pace_vs_target",
    "g_force",
    "lap_counter",
    "lap_timer",
    "lap_times",
    "lean_angle",
    "sector_times",
    "track_map",
    "kilojoules",
    "power_to_weight",
    "training_stress",
    "wbal_gauge",
    "time_in_zones",
    "clock",
    "distance_left",
    "distance_home",
    "ride_duration",
    "vertical_speed",
    "segment_banner",
    "segment_progress",
    "segment_result",
    "lottie",
    "speed_trail",
};
constexpr json::EnumTable<OverlayType> enum_table(OverlayType) { return {"OverlayType", kOverlayTypeTexts}; }

inline constexpr std::size_t kOverlayTypeCount = 69;

// Former kind names ("gap_tower", "mini_sector", "battle_card"): only the layout reader knows them,
// and drops elements that carry them. Everywhere else they are unknown names.
bool is_retired_overlay_type_name(std::string_view name);

// Persisted name ("speed_gauge").
constexpr std::string_view stored_name(OverlayType t) { return kOverlayTypeTexts[static_cast<std::size_t>(t)]; }
// The name every view shows ("Avg Speed").
[[nodiscard]] std::string_view display_name(OverlayType t);
// Width over height used when an element has no explicit height.
[[nodiscard]] float default_aspect_ratio(OverlayType t);
// Switched on and off together with the telemetry: every kind but clock, the three segment kinds
// and lottie.
[[nodiscard]] bool is_telemetry(OverlayType t);
// The multi-rider comparison kinds (the first five).
[[nodiscard]] bool is_comparison(OverlayType t);
// Single-value readouts (used by the aspect rules).
[[nodiscard]] bool is_single_value_metric(OverlayType t);
// Every kind in declared order.
[[nodiscard]] OverlayType overlay_type_at(std::size_t index);

}  // namespace corvanta::compositor::layout
