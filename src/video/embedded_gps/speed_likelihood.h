#pragma once
// How likely a clip's speed samples are against a ride's at a given time offset. The true speed
// between the samples, the bike's noise and the camera's (a part new at every sample, a slowly
// wandering part, a constant and a scale) are one state-space model, carried by a Kalman filter, so
// the timing needs no interpolation of either recording: every sample is a reading of the same
// curve at its own instant.
#include <optional>
#include <vector>

#include "video/embedded_gps/speed_pairs.h"

namespace corvanta::video::embedded_gps::speed_likelihood {

// A recording thinned for the filter: the mean of the samples within one slot of the given
// length at their mean time, with how many it holds. A sparser recording keeps its own samples.
struct Reading {
    double time = 0;   // seconds
    double speed = 0;  // m/s
    double count = 1;  // samples averaged
};
[[nodiscard]] std::vector<Reading> readings(const std::vector<cross_correlation::SpeedPair>& pairs, double slot_seconds);

struct Model {
    double jerk = 0.1;           // (m/s^2)^2 per second: how fast the true acceleration wanders
    double speed_walk = 0;       // (m/s)^2 per second: how fast the true speed wanders by itself
    double bike_noise = 0.1;     // m/s per sample
    double scale = 1;            // the camera's speed over the true speed
    double camera_white = 0.1;   // m/s per sample
    double camera_wander = 0;    // m/s, the stationary deviation of the camera's slow error
    double wander_seconds = 10;  // its memory
};

// The log-likelihood of both recordings, the camera's readings placed at their time + lead on the
// bike's clock. Pass the same bike readings at every lead, so that values at different leads compare.
[[nodiscard]] double log_likelihood(const std::vector<Reading>& camera, const std::vector<Reading>& bike, double lead,
                                    const Model& model);

// How the bike's speed moves and how noisy its samples are, fitted to its samples between `from`
// and `to` alone (the camera's members keep their defaults).
[[nodiscard]] Model bike_model(const std::vector<cross_correlation::SpeedPair>& bike, double from, double to);

struct Timing {
    double lead = 0;  // seconds: camera time t falls at bike time t + lead
    Model model;      // the noise fitted at the guess
    // Seconds the lead is known to: one over the root of the likelihood's curvature there, or
    // wider where the readings' shares of its slope vary together more than the model expects.
    double spread = 0;
    // Seconds the bike's samples alone resolve the lead to where it records every few seconds,
    // the camera's error at each taken as noise with memory (none where it records more often):
    // between such samples only the camera reads the speed, and the model cannot tell its slow
    // error from the speed's own wander, so its likelihood may tell the lead surer than it is.
    double resolved = 0;
    // Seconds the lead is told to: the stretches' spread about their mean widened as a Student's t
    // of as many stretches (few on a short clip or a ride with gaps), no narrower than `spread`.
    double told = 0;
};

// The lead within `reach` seconds of `guess` at which both recordings are likeliest, with the
// model's noise fitted to them at the guess. None without enough readings of either.
[[nodiscard]] std::optional<Timing> time_clip(const std::vector<cross_correlation::SpeedPair>& camera,
                                              const std::vector<cross_correlation::SpeedPair>& bike, double guess, double reach);

// Seconds the bike's samples alone resolve `lead` to (camera time t at bike time t + lead), as
// Timing::resolved reads them, for a camera of any rate and a bike of any spacing: unbounded
// where the clip meets too few of them.
[[nodiscard]] double resolved_by_bike_samples(const std::vector<cross_correlation::SpeedPair>& camera,
                                              const std::vector<cross_correlation::SpeedPair>& bike, double lead);

}  // namespace corvanta::video::embedded_gps::speed_likelihood
