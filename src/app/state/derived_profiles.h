#pragma once
// What the editor derives from the active track and the rider settings: rebuilt after imports,
// rider-setting edits, restores and at export start, sampled at every playhead move. Shared so
// the export can take the same profiles without copying them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/profiles/profile_memo.h"
#include "compositor/layout/route_profile.h"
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
#include "telemetry/sparkline.h"
#include "telemetry/track_id.h"
#include "telemetry/track_manager.h"

namespace corvanta::app::handlers::compare {
struct AthleteProfiles;
}

namespace corvanta::app {

// What the display averages are built from: each track as the merged sample reads it.
struct AveragingKey {
    struct Entry {
        TrackPrint track;
        telemetry::TelemetryTrackId id;
        double offset_seconds = 0.0;
        std::optional<telemetry::TelemetryDriftCorrection> drift_correction;
        bool enabled = true;
        bool has_speed = false;
        std::optional<telemetry::RiderId> rider_id;
        std::optional<telemetry::TrackTrim> trim;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
    std::optional<telemetry::TelemetryTrackId> active_track_id, speed_source_track_id;
    bool operator==(const AveragingKey&) const = default;
};

struct DerivedProfiles;

// A profile a refresh asked of the workers instead of building it on the UI thread: while a
// project opens, the editor shows it at once and each panel fills when its profile arrives.
struct ProfileJob {
    std::string slot;  // the memo slot it fills: one build per slot at a time
    // Runs on a worker, given what the batch's other jobs built when it runs after them (else
    // nothing); what it gives puts the profile into the memo on the UI thread.
    std::function<std::function<void(DerivedProfiles&)>(const DerivedProfiles& built_before)> build;
    // Reuses what the batch's other jobs build (an athlete's set of the editor's own profiles).
    bool after_others = false;
};

// The answers the workers have built and the UI thread has not taken yet.
struct ProfileAnswers;

struct ProfileBuildQueue {
    // Refreshes ask the workers for what the memo lacks (set while a project opens, until every
    // answer is in); otherwise they build it at once.
    bool deferring = false;
    std::vector<ProfileJob> wanted;  // asked since the last batch started
    // The batch the workers run, and its slots not answered yet.
    std::uint64_t batch = 0;
    std::shared_ptr<const std::vector<ProfileJob>> running;
    std::set<std::string> unanswered;
    std::shared_ptr<ProfileAnswers> answers;
};

// The lap at one playhead position: its number, the laps completed so far and its start (track
// seconds); each absent before the first lap.
struct LapSample {
    std::optional<std::uint16_t> lap_number;
    std::optional<std::size_t> completed_laps;
    std::optional<double> lap_start;
    bool operator==(const LapSample&) const = default;
};

// Raised while playing when the completed-lap count grows, or cleared when it disappears.
struct LapEvent {
    enum class Kind : std::uint8_t { Completed, Cleared };
    Kind kind = Kind::Completed;
    double time = 0.0;  // the playhead
    std::size_t previous_completed = 0;
    std::optional<std::size_t> completed;
};

// Raised while playing when the lap under the playhead changes.
struct LapChangeMarker {
    bool has_lap = false;
    std::optional<double> lap_start, previous_lap_start;
    double time = 0.0;  // the playhead
    LapSample lap;
};

// The last lap sample and the events the lap widgets have not taken yet.
struct LapMemory {
    std::optional<LapSample> previous;
    std::optional<LapEvent> lap_event;
    std::optional<LapChangeMarker> lap_change;
};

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
    LapMemory lap_memory;
    // One profile set per track, for the overlays bound to that athlete.
    std::map<telemetry::TelemetryTrackId, std::shared_ptr<const handlers::compare::AthleteProfiles>> athletes;
    // What the slots above were built from, for reuse while it is unchanged.
    ProfileMemo memo;
    // The same for what the canvas draws from the tracks: the display averages, the primary
    // track's route and elevation line, each compared rider's route.
    Kept<AveragingKey, std::shared_ptr<const telemetry::display_averaging::DisplayAveragingSeries>> averaging_memo;
    KeptProfile<TrackPrint, compositor::overlay::profiles::RouteProfile> route_memo;
    // The route of the active track's chosen lap, which the track map draws as the circuit.
    KeptProfile<TrackPrint, compositor::overlay::profiles::RouteProfile> lap_route_memo;
    KeptProfile<TrackPrint, telemetry::ElevationSparkline> elevation_memo;
    std::map<telemetry::TelemetryTrackId, KeptProfile<TrackPrint, compositor::overlay::profiles::RouteProfile>> rider_route_memo;
    ProfileBuildQueue builds;
};

}  // namespace corvanta::app
