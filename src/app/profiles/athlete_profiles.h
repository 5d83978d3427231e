#pragma once
// The derived profiles of one compared athlete's track.
#include <cstdint>
#include <optional>

#include "telemetry/profiles/elevation_summary_profile.h"
#include "telemetry/profiles/grade_profile.h"
#include "telemetry/profiles/lap_profile.h"
#include "telemetry/profiles/pace_profile.h"
#include "telemetry/profiles/splits_profile.h"
#include "telemetry/profiles/training_stress_profile.h"
#include "telemetry/profiles/wbal_profile.h"
#include "telemetry/profiles/zone_profile.h"
#include "telemetry/track.h"

namespace corvanta::app::handlers::compare {

struct AthleteThresholds {
    std::optional<std::uint32_t> w_prime;  // joules
    std::optional<std::uint16_t> ftp;      // watts
    std::optional<std::uint16_t> cp;       // watts
    // The canvas's options for the training-stress builder; its FTP fields are set from `ftp`.
    corvanta::telemetry::TrainingStressParams stress_options;
};

struct AthleteProfiles {
    corvanta::telemetry::LapProfile laps;
    corvanta::telemetry::PaceProfile pace;
    corvanta::telemetry::SplitsProfile splits;
    corvanta::telemetry::GradeProfile grade;
    corvanta::telemetry::ElevationSummaryProfile elevation;
    std::optional<corvanta::telemetry::ZoneProfile> zones;                    // with an FTP above 0
    std::optional<corvanta::telemetry::WbalProfile> wbal;                     // with a CP and a W' above 0
    std::optional<corvanta::telemetry::TrainingStressProfile> training_stress;  // with an FTP above 0
};

// A threshold of 0 counts as absent.
AthleteProfiles build_athlete_profiles(const corvanta::telemetry::TelemetryTrack& track, const AthleteThresholds& thresholds);

}  // namespace corvanta::app::handlers::compare
