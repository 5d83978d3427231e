#pragma once
// The time offset between a clip's embedded GPS and the ride, from the two speed curves: where
// along the ride the clip could be (compared on a 1 Hz grid by FFT), each such place read again on
// the recorded samples, the one taken timed on a continuous comparison and its spread measured
// from that match, and how sure it is. The stages live in files of their own beside this one:
// speed_pairs, coarse_search, refinement, spread and label.
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "telemetry/track.h"
#include "video/embedded_gps/speed_pairs.h"

namespace corvanta::video::embedded_gps::cross_correlation {

struct Alignment {
    // The time on the ride, in seconds after the bike track's start (its first point, else its
    // first speed), at which the video track's start (the same) falls.
    double offset = 0;
    // How much closer the clip matches its place than the best place apart from it and than the
    // clip run backwards (what chance gives along that ride), held down unless it stands clear by
    // as much as the clip's changes of pace need among so many places, and none where the two
    // recordings measured less than half the clip: above 5 the match can be taken as a sync,
    // above 10 it is sure, which it is only where the spread is within kSureSpread (twice it well
    // within 0.3 s). A timing told looser than kLooseSpread, or not told, scores at most half of 5.
    double confidence = 0;
    // Seconds the timing is known to, measured from the match (one standard deviation; unbounded
    // where it tells none).
    double spread = std::numeric_limits<double>::infinity();
};
// The spread of a timing sure enough for a confidence above 10, and the widest of any accepted one.
inline constexpr double kSureSpread = 0.1, kLooseSpread = 0.4;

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
// 1 Hz grid by FFT and then, at the best few places, on the recorded samples, both read through
// the same smoothing at the sparser one's own instants and the video allowed a small scale error
// and a slow drift; the chosen place is timed on that continuous comparison, its spread measured
// from the match. A camera sampling at 2 Hz and more for 45 s and more is timed once more by the
// likelihood of both recordings as readings of one speed curve (a Kalman filter with a noise
// model of each fitted to them), and is as sure of its place as its samples read once a second
// would be, where its own samples time it surely and alike.
[[nodiscard]] std::optional<Alignment> align_speed(const telemetry::TelemetryTrack& video, const telemetry::TelemetryTrack& bike,
                                                   double max_lag_seconds);

}  // namespace corvanta::video::embedded_gps::cross_correlation
