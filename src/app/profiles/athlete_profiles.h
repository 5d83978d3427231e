#pragma once
// The derived profiles of one compared athlete's track. Profiles the editor already built from the
// same track and settings are shared, not built again: a long ride's profiles are held once.
#include <cstdint>
#include <memory>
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

template <class T>
using SharedProfile = std::shared_ptr<const T>;

struct AthleteProfiles {
    SharedProfile<corvanta::telemetry::LapProfile> laps;
    SharedProfile<corvanta::telemetry::PaceProfile> pace;
    SharedProfile<corvanta::telemetry::SplitsProfile> splits;
    SharedProfile<corvanta::telemetry::GradeProfile> grade;
    SharedProfile<corvanta::telemetry::ElevationSummaryProfile> elevation;
    SharedProfile<corvanta::telemetry::ZoneProfile> zones;                      // with an FTP above 0
    SharedProfile<corvanta::telemetry::WbalProfile> wbal;                       // with a CP and a W' above 0
    SharedProfile<corvanta::telemetry::TrainingStressProfile> training_stress;  // with an FTP above 0
};

// A threshold of 0 counts as absent. Each profile set in `built` must come from this track and
// these thresholds; it is taken instead of building that profile again.
AthleteProfiles build_athlete_profiles(const corvanta::telemetry::TelemetryTrack& track, const AthleteThresholds& thresholds,
                                       const AthleteProfiles& built = {});

}  // namespace corvanta::app::handlers::compare
