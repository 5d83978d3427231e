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

struct GradeSample {
    bool has_speed = false;  // the 15-second speed window holds a sample
    double grade_adjusted_speed_mps = 0.0;
    std::int64_t time_ms = 0;
    double grade = 0.0;  // -0.45..0.45; 0 when it cannot be computed
};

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
