#pragma once
// Normalized power, average power, work, intensity factor and training stress up to every
// sample, computed in one pass; a query is one binary search.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::telemetry {

struct TelemetryTrack;

// 24 bytes, one per ride point: the intensity factor and training stress follow from the
// normalized power, the riding time and the FTP, so a reading works them out.
struct TrainingStressSample {
    std::int64_t time_ms = 0;
    // NaN while no 30-second average exists yet (pending).
    float np_or_pending = std::numeric_limits<float>::quiet_NaN();
    float average_power = 0.0F;
    float work_kj = 0.0F;
    float duration_s = 0.0F;  // counted riding seconds

    [[nodiscard]] bool np_pending() const noexcept { return std::isnan(np_or_pending); }
    [[nodiscard]] float normalized_power() const noexcept { return np_pending() ? 0.0F : np_or_pending; }
};
static_assert(sizeof(TrainingStressSample) == 24);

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
    float ftp_w = 0.0F;  // above 0 when the build had a valid FTP

    [[nodiscard]] static TrainingStressProfile build(const TelemetryTrack& track, const TrainingStressParams& params);
    // The last record at or before the queried instant (the first when all are later).
    [[nodiscard]] std::optional<TrainingStressReading> sample_at(double track_seconds) const noexcept;
    // Every value of one record.
    [[nodiscard]] TrainingStressReading reading(const TrainingStressSample& s) const noexcept;
};

}  // namespace corvanta::telemetry
