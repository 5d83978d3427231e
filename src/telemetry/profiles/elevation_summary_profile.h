#pragma once
// Metres climbed and descended up to every sample, from the elevation smoothed over 50 m of
// distance. Built once per track; a query is one binary search.
#include <cstdint>
#include <optional>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::telemetry {

struct TelemetryTrack;

struct ElevationSummarySample {
    std::int64_t time_ms = 0;
    double gain_m = 0.0;
    double loss_m = 0.0;  // positive
};

struct ElevationSummaryReading {
    double gain_m = 0.0;
    double loss_m = 0.0;
};

struct ElevationSummaryProfile {
    std::vector<ElevationSummarySample> samples;
    std::optional<UtcTime> start_time;

    [[nodiscard]] static ElevationSummaryProfile build(const TelemetryTrack& track);
    // The last record at or before the queried instant (the first when all are later).
    [[nodiscard]] std::optional<ElevationSummaryReading> sample_at(double track_seconds) const noexcept;
};

}  // namespace corvanta::telemetry
