#pragma once
// Distance arithmetic shared by the profiles that key their samples by distance travelled.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>

#include "core/numeric.h"

namespace corvanta::telemetry::distance_axis {

// Adds the step of a recorded distance counter to `total`: the first reading sets the total (never
// below 0), later readings add how far the counter moved on; a counter that went back adds nothing.
inline void add_recorded_distance(double& total, std::optional<double>& prev_reading, double reading) noexcept {
    if (!prev_reading) {
        total = std::fmax(reading, 0.0);
    } else if (reading - *prev_reading >= 0.0) {
        total += reading - *prev_reading;
    }
    prev_reading = reading;
}

// Elapsed clock where a series sorted by distance_m reaches distance d, interpolated between the
// samples around it; the first sample's clock before the series, the last sample's past its end.
// The span must not be empty.
template <typename Sample>
[[nodiscard]] double elapsed_at_distance(std::span<const Sample> series, double d) noexcept {
    const auto it = std::lower_bound(series.begin(), series.end(), d, [](const Sample& s, double v) { return s.distance_m < v; });
    const auto k = static_cast<std::size_t>(it - series.begin());
    if (k == 0) return series.front().elapsed_s;
    const auto& a = series[k - 1];
    if (k < series.size() && series[k].distance_m > a.distance_m) {
        const auto& b = series[k];
        const double f = clamp_to((d - a.distance_m) / (b.distance_m - a.distance_m), 0.0, 1.0);
        return a.elapsed_s + (b.elapsed_s - a.elapsed_s) * f;
    }
    return a.elapsed_s;
}

}  // namespace corvanta::telemetry::distance_axis
