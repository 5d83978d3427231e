#pragma once
// What the editor derives from the active track and the rider settings: rebuilt after imports,
// rider-setting edits, restores and at export start, sampled at every playhead move. Shared so
// the export can take the same profiles without copying them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "app/profiles/profile_memo.h"
#include "telemetry/profiles/display_averaging.h"
#include "telemetry/profiles/elevation_summary_profile.h"
#include "telemetry/profiles/grade_profile.h"
#include "telemetry/profiles/lap_profile.h"
#include "telemetry/profiles/pace_profile.h"
#include "telemetry/profiles/section_stats_profile.h"
#include "telemetry/profiles/splits_profile.h"
#include "telemetry/profiles/training_stress_profile.h"
#include "telemetry/profiles/wbal_profile.h"
#include "telemetry/profiles/zone_profile.h"
#include "telemetry/track_id.h"

namespace corvanta::app::handlers::compare {
struct AthleteProfiles;
}

namespace corvanta::app {

struct DerivedProfiles {
    std::shared_ptr<const telemetry::display_averaging::DisplayAveragingSeries> averaging;
    std::shared_ptr<const telemetry::ZoneProfile> zones;
    std::shared_ptr<const telemetry::WbalProfile> wbal;
    // Whole ride then export range: main series, with zeros, without zeros.
    std::array<std::shared_ptr<const telemetry::TrainingStressProfile>, 6> training;
    std::shared_ptr<const telemetry::PaceProfile> pace;
    std::shared_ptr<const telemetry::SectionStatsProfile> section_stats;
    std::shared_ptr<const telemetry::GradeProfile> grade;
    std::shared_ptr<const telemetry::ElevationSummaryProfile> elevation_summary;
    std::shared_ptr<const telemetry::SplitsProfile> splits;
    std::shared_ptr<const telemetry::LapProfile> laps;
    std::optional<double> max_lean_angle;
    // One profile set per track, for the overlays bound to that athlete.
    std::map<telemetry::TelemetryTrackId, std::shared_ptr<const handlers::compare::AthleteProfiles>> athletes;
    // What the slots above were built from, for reuse while it is unchanged.
    ProfileMemo memo;
};

}  // namespace corvanta::app
