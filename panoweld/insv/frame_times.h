#pragma once
#include <optional>
#include <utility>
#include <vector>

namespace panoweld::insv {

// IMU time (s) at which each video frame was exposed; at least two entries.
struct FrameTimes {
    std::vector<double> times;
    double fps = 30.0;
    bool operator==(const FrameTimes&) const = default;
};

// From the exposure records (frame timestamp s, exposure duration s); none with fewer than two
// increasing timestamps.
std::optional<FrameTimes> frame_times_from_exposures(const std::vector<std::pair<double, double>>& exposures);

// The listed frame rate nearest to `raw` (the earlier entry on a tie).
double nearest_frame_rate(double raw);

// Video time t (s) to IMU time (s), extrapolating at both ends.
double frame_time_at(const FrameTimes& frames, double t);

}  // namespace panoweld::insv
