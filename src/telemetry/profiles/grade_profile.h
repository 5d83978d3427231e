#pragma once
// Local grade from the mean elevations of the 50 m behind and ahead, and the grade-adjusted
// speed: the 15-second mean speed scaled by the energy cost of running at that grade.
#include <cstdint>
#include <optional>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::telemetry {

struct TelemetryTrack;

// Relative energy cost of running at a grade (rise over run), never below 0.7.
[[nodiscard]] double grade_cost_factor(double grade) noexcept;

// 24 bytes, one per ride point.
struct GradeSample {
    std::int64_t time_ms = 0;
    // Below 0 when the 15-second speed window holds no sample (a real value is above 0).
    double adjusted_speed_or_none = -1.0;
    double grade = 0.0;  // -0.45..0.45; 0 when it cannot be computed

    [[nodiscard]] bool has_speed() const noexcept { return !(adjusted_speed_or_none < 0.0); }
    [[nodiscard]] double grade_adjusted_speed_mps() const noexcept { return has_speed() ? adjusted_speed_or_none : 0.0; }
};
static_assert(sizeof(GradeSample) == 24);

struct GradeReading {
    bool has_speed = false;
    double grade_adjusted_speed_mps = 0.0;
    double grade = 0.0;
};

struct GradeProfile {
    std::vector<GradeSample> samples;
    std::optional<UtcTime> start_time;

    [[nodiscard]] static GradeProfile build(const TelemetryTrack& track);
    // The last record at or before the queried instant (the first when all are later).
    [[nodiscard]] std::optional<GradeReading> sample_at(double track_seconds) const noexcept;
};

}  // namespace corvanta::telemetry
