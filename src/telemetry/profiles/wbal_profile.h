#pragma once
// W' balance: the anaerobic work capacity left, drained above the critical power and refilled
// exponentially below it. Simulated once per track in float arithmetic; a query is one binary search.
#include <cstdint>
#include <optional>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::telemetry {

struct TelemetryTrack;

struct WbalSample {
    std::int64_t time_ms = 0;
    float wbal_j = 0.0F;
    float wbal_fraction = 0.0F;
    float smoothed_power = 0.0F;  // mean of this and up to two earlier power values
    float elapsed_s = 0.0F;
    bool depleting = false;  // smoothed power above CP
    bool low = false;        // fraction below 0.2
};

struct WbalReading {
    std::optional<float> time_to_empty_s{};
    float wbal_j = 0.0F;
    float w_prime_j = 0.0F;
    float wbal_fraction = 0.0F;
    bool depleting = false;
    bool low = false;
};

struct WbalProfile {
    std::vector<WbalSample> samples;
    std::optional<UtcTime> start_time;
    float w_prime_j = 20000.0F;
    float cp_w = 0.0F;

    // Empty when W' or CP is not above 0 or the track has no samples.
    [[nodiscard]] static WbalProfile build(const TelemetryTrack& track, float w_prime_j, float cp_w);
    // The record strictly before the queried instant (the first when none is).
    [[nodiscard]] std::optional<WbalReading> sample_at(double track_seconds) const noexcept;
};

}  // namespace corvanta::telemetry
