#pragma once
// The first stage of the speed sync: each recording's speeds as pairs of (time, speed) at the
// instant each was measured, and those speeds read at any instant: on a 1 Hz grid for the coarse
// search, through a smoothing that weighs the samples alike at every phase for the refinement,
// and the seconds a recording measured (not those it spans across a gap).
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "telemetry/track.h"

namespace corvanta::video::embedded_gps::cross_correlation {

struct SpeedPair {
    double time = 0;   // Unix seconds from whole milliseconds
    double speed = 0;  // m/s
};

[[nodiscard]] double unix_seconds(telemetry::UtcTime t);

// Each speed of the track at the time it measured (a speed worked out from two fixes at the middle
// of their span), in time order; only points with a timestamp and a finite speed of 0 or more.
[[nodiscard]] std::vector<SpeedPair> speed_pairs(const telemetry::TelemetryTrack& track);

// A track's times are on UTC when it has a known start after 2000 (DJI cue times count from 1970,
// FIT files without an anchor from the device's switch-on).
[[nodiscard]] bool on_utc(const telemetry::TelemetryTrack& t, const std::vector<SpeedPair>& pairs);

// One value per second from the first pair's time; empty for fewer than two pairs or no span.
[[nodiscard]] std::vector<double> resample_1hz(const std::vector<SpeedPair>& pairs);

// A speed no bike reaches (or none at all) reads as standing still.
[[nodiscard]] inline double plausible(double v) { return std::isfinite(v) && v <= 30 ? v : 0.0; }
void clamp_speeds(std::vector<double>& s);

// The same low-pass over the seconds a recording measured (`measured` 1, else 0): a second it did
// not measure is neither read nor counted.
[[nodiscard]] std::vector<double> smooth(const std::vector<double>& x, const std::vector<double>& measured);

// 1 for each second of resample_1hz's grid that lies within a sample of the recording or between
// two samples no farther apart than its measured gap (an auto-pause, a dropout), else 0.
[[nodiscard]] std::vector<double> measured_1hz(const std::vector<SpeedPair>& pairs, std::size_t count);

// The share of [from, to] (seconds on the recording's clock) that the recording measured.
[[nodiscard]] double measured_share(const std::vector<SpeedPair>& pairs, double from, double to);

// A straight line through the samples near t, weighted by a Gaussian of `sigma` seconds, read at
// t; `cursor` walks forward with t. None without a sample on each side of t within two sigma.
[[nodiscard]] std::optional<double> smoothed_at(const std::vector<SpeedPair>& pairs, std::size_t& cursor, double t, double sigma);

// The same with a parabola in place of the line: it keeps more of a bend between the samples,
// and weighs them alike at every phase where sigma is at least their spacing.
[[nodiscard]] std::optional<double> curve_at(const std::vector<SpeedPair>& pairs, std::size_t& cursor, double t, double sigma);

// The mean squared second difference of the samples between `from` and `to` ((m/s)^2), over evenly
// spaced triples no farther apart than `longest` seconds.
[[nodiscard]] double roughness(const std::vector<SpeedPair>& p, double from, double to, double longest);

// A dense camera's samples read once a second: the mean of each second's samples at their mean
// time, what a camera sampling as seldom as the bike would give, its noise averaged down.
[[nodiscard]] std::vector<SpeedPair> once_a_second(const std::vector<SpeedPair>& vp);

}  // namespace corvanta::video::embedded_gps::cross_correlation
