#pragma once
// Average speed and grade of the fixed distance section (100 m, or a tenth of a mile) that holds
// the current position. Built once per track; a query is a few binary searches.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "telemetry/point.h"
#include "telemetry/profiles/elevation_window.h"

namespace corvanta::telemetry {

struct TelemetryTrack;

struct SectionStatsSample {
    std::int64_t time_ms = 0;
    double elapsed_s = 0.0;    // steps under 1 ms or over 60 s count 0
    double distance_m = 0.0;   // cumulative, never decreasing
    double elevation_m = 0.0;  // NaN when absent or not finite
};

struct SectionStats {
    std::optional<double> average_speed_mps;
    std::optional<double> average_grade;  // fraction, -0.45..0.45
    double section_start_m = 0.0;
    double section_end_m = 0.0;
    std::uint8_t section_unit = 1;  // 1: 100 m sections; anything else: 160.9344 m
};

class SectionStatsProfile {
public:
    std::vector<SectionStatsSample> samples;
    std::optional<UtcTime> start_time;

    [[nodiscard]] static SectionStatsProfile build(const TelemetryTrack& track);

    // element_unit 0 lets the preferences decide; unit_system 0 is metric, 1 imperial.
    [[nodiscard]] std::optional<SectionStats> stats_at(double track_seconds, std::uint8_t element_unit,
                                                       std::uint8_t unit_system) const noexcept;

    // Mean finite elevation within 25 m of the distance, else the elevation interpolated there.
    [[nodiscard]] std::optional<double> elevation_near(double distance_m) const noexcept;

private:
    ElevationWindowIndex windows_;
};

}  // namespace corvanta::telemetry
