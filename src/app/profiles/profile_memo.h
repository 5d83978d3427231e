#pragma once
// Profiles kept with the inputs they were built from: a refresh whose inputs are unchanged takes
// the kept profile instead of walking every point again. Keys hold a print of the whole track
// content and every setting the build reads.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "telemetry/point.h"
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

namespace corvanta::app::handlers::compare {
struct AthleteProfiles;
}

namespace corvanta::app {

// A print of a track's whole content (see handlers::track_fingerprint).
struct TrackPrint {
    std::uint64_t hash = 0;
    std::size_t points = 0;
    bool operator==(const TrackPrint&) const = default;
};

// Every input of a training-stress build.
struct StressKey {
    TrackPrint track;
    bool has_ftp = false;
    float ftp_w = 0.0f;
    bool include_zeros_in_average = false;
    bool include_zeros_in_np = false;
    std::optional<telemetry::UtcTime> range_start;
    bool operator==(const StressKey&) const = default;
};

// Every input of one athlete's profile set.
struct AthleteKey {
    TrackPrint track;
    std::optional<std::uint32_t> w_prime;
    std::optional<std::uint16_t> ftp, cp;
    StressKey stress_options;  // its track print is unused
    bool operator==(const AthleteKey&) const = default;
};

template <class Key, class Value>
struct Kept {
    std::optional<Key> key;
    Value value{};

    // The kept value when built from equal inputs, else a fresh build, kept.
    template <class Build>
    const Value& get(const Key& k, Build&& build) {
        if (key && *key == k) return value;
        key.reset();  // a build that fails leaves nothing to reuse
        value = build();
        key = k;
        return value;
    }
};

template <class Key, class T>
using KeptProfile = Kept<Key, std::shared_ptr<const T>>;

struct ProfileMemo {
    KeptProfile<std::pair<TrackPrint, float>, telemetry::ZoneProfile> zones;
    KeptProfile<std::pair<TrackPrint, std::pair<float, float>>, telemetry::WbalProfile> wbal;
    std::array<KeptProfile<StressKey, telemetry::TrainingStressProfile>, 6> training;
    KeptProfile<std::pair<TrackPrint, std::optional<std::uint16_t>>, telemetry::PowerSparkline> power_series;
    KeptProfile<std::pair<TrackPrint, std::optional<std::uint8_t>>, telemetry::HeartRateSparkline> heart_rate_series;
    KeptProfile<TrackPrint, telemetry::SpeedSparkline> speed_series;
    KeptProfile<TrackPrint, telemetry::PaceProfile> pace;
    KeptProfile<TrackPrint, telemetry::SectionStatsProfile> section_stats;
    KeptProfile<TrackPrint, telemetry::GradeProfile> grade;
    KeptProfile<TrackPrint, telemetry::ElevationSummaryProfile> elevation_summary;
    KeptProfile<TrackPrint, telemetry::SplitsProfile> splits;
    Kept<TrackPrint, std::pair<std::shared_ptr<const telemetry::LapProfile>, std::optional<double>>> laps;
    std::map<telemetry::TelemetryTrackId, KeptProfile<AthleteKey, handlers::compare::AthleteProfiles>> athletes;
};

}  // namespace corvanta::app
