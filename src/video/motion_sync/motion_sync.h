#pragma once
// Where a 360 recording lies within a ride: the camera's yaw rate against the ride's turn rate,
// correlated on a coarse 1 s grid and then on a 0.1 s grid around the best coarse match.
#include <optional>
#include <utility>
#include <vector>

#include "telemetry/track.h"

namespace corvanta::video::motion_sync {

struct TurnMatch {
    double offset = 0;       // ride seconds (after the track's start) of the recording's time 0
    double correlation = 0;  // Pearson coefficient of the best fine placement
};

// motion: degrees/s about the vertical, one per 0.1 s from recording time 0.
std::optional<TurnMatch> match_turns(const std::vector<double>& motion, const telemetry::TelemetryTrack& ride,
                                     std::optional<double> expected_offset, double half_width);

// Pearson coefficient of the smoothed motion placed at `offset` seconds on the ride grid, every
// `stride`-th sample; none with under 60 s of overlap or a flat signal.
std::optional<double> turn_correlation(const std::vector<double>& smoothed, const std::vector<double>& grid, double offset,
                                       std::size_t stride);

// The ride's turn rate on a 0.1 s grid from its start (NaN where unknown), and the count of
// turn-rate samples it was made from. Empty without a start time.
struct RideTurns {
    std::vector<double> grid;
    std::size_t samples = 0;
};
RideTurns ride_turn_grid(const telemetry::TelemetryTrack& ride);

// The search on a ride grid already made (match_turns after its turn-rate steps).
std::optional<TurnMatch> match_turns(const std::vector<double>& motion, const RideTurns& turns,
                                     std::optional<double> expected_offset, double half_width);

// A match is clear enough: correlation at least 0.3 and 0.1 above any placement 3 s away.
bool accepted(double correlation, double runner_up);

// Centred moving average over up to 21 samples (+-1 s).
std::vector<double> smooth_motion(const std::vector<double>& motion);

}  // namespace corvanta::video::motion_sync
