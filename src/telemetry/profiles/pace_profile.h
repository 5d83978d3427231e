#pragma once
// Current pace (mean speed of the last 15 s of moving) and average moving speed up to every
// sample. Built once per track; a query is one binary search.
#include <cstdint>
#include <optional>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::telemetry {

struct TelemetryTrack;

// The flags after the speeds: a sample is then 32 bytes, not 40 (one per point of a long ride).
struct PaceReading {
    double current_speed_mps = 0.0;
    double average_speed_mps = 0.0;
    bool has_current = false;  // the 15-second window holds a moving sample
    bool has_average = false;  // some moving time has been counted
};

struct PaceSample : PaceReading {
    std::int64_t time_ms = 0;
};
static_assert(sizeof(PaceSample) == 32);

struct PaceProfile {
    std::vector<PaceSample> samples;
    std::optional<UtcTime> start_time;

    [[nodiscard]] static PaceProfile build(const TelemetryTrack& track);
    // The last record at or before the queried instant (the first when all are later).
    [[nodiscard]] std::optional<PaceReading> sample_at(double track_seconds) const noexcept;
};

}  // namespace corvanta::telemetry
