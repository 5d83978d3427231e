#pragma once
// Current pace (mean speed of the last 15 s of moving) and average moving speed up to every
// sample. Built once per track; a query is one binary search.
#include <cstdint>
#include <optional>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::telemetry {

struct TelemetryTrack;

struct PaceReading {
    bool has_current = false;  // the 15-second window holds a moving sample
    double current_speed_mps = 0.0;
    bool has_average = false;  // some moving time has been counted
    double average_speed_mps = 0.0;
};

struct PaceSample : PaceReading {
    std::int64_t time_ms = 0;
};

struct PaceProfile {
    std::vector<PaceSample> samples;
    std::optional<UtcTime> start_time;

    [[nodiscard]] static PaceProfile build(const TelemetryTrack& track);
    // The last record at or before the queried instant (the first when all are later).
    [[nodiscard]] std::optional<PaceReading> sample_at(double track_seconds) const noexcept;
};

}  // namespace corvanta::telemetry
