#pragma once
// Normalized power, average power, work, intensity factor and training stress up to every
// sample, computed in one pass; a query is one binary search.
#include <cstdint>
#include <optional>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::telemetry {

struct TelemetryTrack;

struct TrainingStressSample {
    std::int64_t time_ms = 0;
    float normalized_power = 0.0F;
    float average_power = 0.0F;
    float work_kj = 0.0F;
    float intensity_factor = 0.0F;
    float tss = 0.0F;
    float duration_s = 0.0F;  // counted riding seconds
    bool np_pending = true;   // no 30-second average yet
};

struct TrainingStressReading {
    float tss = 0.0F;
    float intensity_factor = 0.0F;
    float normalized_power = 0.0F;
    float average_power = 0.0F;
    float work_kj = 0.0F;
    bool np_pending = true;
};

struct TrainingStressParams {
    bool has_ftp = false;
    float ftp_w = 0.0F;  // valid when has_ftp and above 0
    bool include_zeros_in_average = false;
    bool include_zeros_in_np = false;
    // Values restart here; records before it read 0 with np_pending, and the 30 s before it
    // warm up the normalized-power window.
    std::optional<UtcTime> range_start;
};

struct TrainingStressProfile {
    std::vector<TrainingStressSample> samples;
    std::optional<UtcTime> start_time;

    [[nodiscard]] static TrainingStressProfile build(const TelemetryTrack& track, const TrainingStressParams& params);
    // The last record at or before the queried instant (the first when all are later).
    [[nodiscard]] std::optional<TrainingStressReading> sample_at(double track_seconds) const noexcept;
};

}  // namespace corvanta::telemetry
