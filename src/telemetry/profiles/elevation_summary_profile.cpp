/*
 * Accumulates climb and descent along a track by comparing each smoothed elevation with the
 * previous one. The smoothing comes from DistanceSeries, whose entries and smoothed values share
 * the same order, so one index serves both. Queries look up the stored running totals by time and
 * add nothing up themselves.
 */
#include "telemetry/profiles/elevation_summary_profile.h"

#include <span>

#include "telemetry/profiles/distance_series.h"
#include "telemetry/profiles/profile_time.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {

ElevationSummaryProfile ElevationSummaryProfile::build(const TelemetryTrack& track) {
    ElevationSummaryProfile profile;
    const DistanceSeries series = DistanceSeries::build(track);
    if (series.entries().empty()) return profile;
    profile.start_time = track.start_time;
    profile.samples.reserve(series.entries().size());
    double gain = 0.0;
    double loss = 0.0;
    std::optional<double> last_smoothed;
    const auto around = series.smoothed_around_each(25.0, 25.0);
    for (std::size_t k = 0; k < series.entries().size(); ++k) {
        const auto& e = series.entries()[k];
        // No hysteresis: every change of the smoothed elevation counts.
        const auto& smoothed = around[k];
        // An entry without a smoothed value leaves last_smoothed alone, so the change across a gap
        // is counted at the next value: 100, 102, none, 101 gives a gain of 2 and a loss of 1.
        if (smoothed) {
            if (last_smoothed) {
                const double diff = *smoothed - *last_smoothed;
                if (diff > 0.0) {
                    gain += diff;
                } else if (diff < 0.0) {
                    loss -= diff;
                }
            }
            last_smoothed = smoothed;
        }
        // Pushed even without a smoothed value, repeating the totals so far, so samples match the
        // entries one to one.
        profile.samples.push_back({e.time_ms, gain, loss});
    }
    return profile;
}

std::optional<ElevationSummaryReading> ElevationSummaryProfile::sample_at(double track_seconds) const noexcept {
    if (!start_time || samples.empty()) return std::nullopt;
    const std::int64_t q = profile_time::query_ms(profile_time::epoch_ms(*start_time), track_seconds);
    const auto& s = samples[profile_time::last_at_or_before(std::span<const ElevationSummarySample>(samples), q)];
    return ElevationSummaryReading{s.gain_m, s.loss_m};
}

}  // namespace corvanta::telemetry
