#pragma once
// The time offset between a clip's embedded GPS and the ride, from an FFT cross-correlation of the
// two speed curves resampled to 1 Hz.
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "telemetry/track.h"

namespace corvanta::video::embedded_gps::cross_correlation {

struct SpeedPair {
    double time = 0;   // Unix seconds from whole milliseconds
    double speed = 0;  // m/s
};

// One value per second from the first pair's time; empty for fewer than two pairs or no span.
[[nodiscard]] std::vector<double> resample_1hz(const std::vector<SpeedPair>& pairs);

struct Alignment {
    // The ride time, in seconds after the bike track's first speed sample, at which the video
    // track's first speed sample falls.
    double offset = 0;
    // The smaller of the next-best place's and the clip's own speed variance, each over the
    // match's mean squared speed difference, held down unless the match stands clear of the best
    // place apart from it by as much as the clip's events need among so many places (less for a
    // moving clip matched as closely as both recordings' own noise allows), weighed against the
    // best place of the clip run backwards (what chance gives along that ride), and none where the
    // two recordings measured less than half the clip: above 5 the match can be taken as a sync,
    // above 10 it is sure, which it is only while its own samples, timed against the bike's,
    // know its timing to kSureSpread; none told more loosely than kLooseSpread is above 5.
    double confidence = 0;
    // Seconds the timing is known to, as the estimator tells it (one standard deviation; unbounded
    // where it tells none).
    double spread = std::numeric_limits<double>::infinity();
};
// The spread of a timing sure enough for a confidence above 10, and the widest of any accepted one.
inline constexpr double kSureSpread = 0.1, kLooseSpread = 0.3;

// Pearson correlation of two speed series sampled every 0.1 s, sample k of `a` paired with sample
// k + round(lag / 0.1) of `b` for every step-th k; pairs outside `b` or holding NaN are skipped.
// None when the pairs cover less than 60 s or either series is flat over them.
[[nodiscard]] std::optional<double> correlation_at_lag(const std::vector<double>& a, const std::vector<double>& b,
                                                       double lag_seconds, std::size_t step);

// (lag seconds, correlation) for lag index first..last at base + 0.1 i, every sample used; lags
// without a defined correlation are left out.
[[nodiscard]] std::vector<std::pair<double, double>> lag_candidates(double base_seconds, int first_lag, int last_lag,
                                                                    const std::vector<double>& telemetry_speeds,
                                                                    const std::vector<double>& video_speeds);

// Nothing when either track has too little speed data; otherwise a result however weak. The
// curves are compared by value (both are speeds in m/s), per lag over its own overlap, first on a
// 1 Hz grid by FFT and then, at the best few places, on the recorded samples to 50 ms, both read
// through the same smoothing and the video allowed a small scale error and a slow drift; the
// chosen place is timed once more on the raw samples: a camera sampling at 2 Hz and more for 45 s
// and more by the likelihood of both recordings as readings of one speed curve (a Kalman filter
// with a noise model of each fitted to them), a sparser or shorter one on its own samples against
// the bike's between its own, weighing the residual by the noise fitted to it (a slowly wandering
// part and a part new at every sample). A camera sampling densely is as sure of its place as its
// samples read once a second would be, where its own samples time it surely and alike.
[[nodiscard]] std::optional<Alignment> align_speed(const telemetry::TelemetryTrack& video, const telemetry::TelemetryTrack& bike,
                                                   double max_lag_seconds);

}  // namespace corvanta::video::embedded_gps::cross_correlation
