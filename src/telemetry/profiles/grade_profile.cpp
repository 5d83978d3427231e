/*
 * Derives a grade for every distance entry and scales a trailing mean speed by the cost of that
 * grade. The elevation means are computed for the whole series first; a single walk in entry order
 * then keeps the speed window and combines both into one sample per entry. Queries only look up
 * the stored samples by time.
 */
#include "telemetry/profiles/grade_profile.h"

#include <cmath>
#include <deque>
#include <span>

#include "core/numeric.h"
#include "telemetry/profiles/distance_series.h"
#include "telemetry/profiles/profile_time.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {

double grade_cost_factor(double i) noexcept {
    const double cost = ((((155.4 * i - 30.4) * i - 43.3) * i + 46.3) * i + 19.5) * i + 3.6;
    return std::fmax(cost / 3.6, 0.7);
}

GradeProfile GradeProfile::build(const TelemetryTrack& track) {
    GradeProfile profile;
    const DistanceSeries series = DistanceSeries::build(track);
    if (series.entries().empty()) return profile;
    profile.start_time = track.start_time;
    profile.samples.reserve(series.entries().size());

    struct Held {
        std::int64_t time_ms;
        double speed;
    };
    // window_sum must change with every push and pop here, as the mean is taken from it without
    // walking the deque.
    std::deque<Held> window;
    double window_sum = 0.0;
    // The 50 m behind and ahead of every entry, worked out side by side before the walk.
    const auto behind = series.smoothed_around_each(50.0, 0.0);
    const auto ahead_of = series.smoothed_around_each(0.0, 50.0);
    for (std::size_t k = 0; k < series.entries().size(); ++k) {
        const auto& e = series.entries()[k];
        // A speed exactly 15 s old still counts. Speeds below 0.5 m/s never enter, so a stop does
        // not pull the mean down but empties the window in the end.
        while (!window.empty() && window.front().time_ms < e.time_ms - 15'000) {
            window_sum -= window.front().speed;
            window.pop_front();
        }
        if (e.speed_mps >= 0.5) {
            window.push_back({e.time_ms, e.speed_mps});
            window_sum += e.speed_mps;
        }

        const auto& back = behind[k];
        const auto& ahead = ahead_of[k];
        double grade = 0.0;
        if (back || ahead) {
            // One side missing: the entry's own elevation stands in for it.
            const double own = e.elevation_m;
            const double b = back ? *back : own;
            const double a = ahead ? *ahead : own;
            if (std::isfinite(a) && std::isfinite(b)) {
                // The two means lie about 25 m either side of the entry when samples are evenly
                // spaced, hence the 50. On a steady 10% climb they are 2.5 m below and above it,
                // and 5 / 50 gives 0.1.
                const double g = (a - b) / 50.0;
                grade = std::isfinite(g) ? clamp_to(g, -0.45, 0.45) : 0.0;
            }
        }

        GradeSample s{.time_ms = e.time_ms, .grade = grade};
        // With an empty window the sample keeps its default of -1, which has_speed reads as no
        // speed.
        if (!window.empty()) {
            const double mean = window_sum / static_cast<double>(window.size());
            s.adjusted_speed_or_none = mean * grade_cost_factor(grade);
        }
        profile.samples.push_back(s);
    }
    return profile;
}

std::optional<GradeReading> GradeProfile::sample_at(double track_seconds) const noexcept {
    if (!start_time || samples.empty()) return std::nullopt;
    const std::int64_t q = profile_time::query_ms(profile_time::epoch_ms(*start_time), track_seconds);
    const auto& s = samples[profile_time::last_at_or_before(std::span<const GradeSample>(samples), q)];
    return GradeReading{s.has_speed(), s.grade_adjusted_speed_mps(), s.grade};
}

}  // namespace corvanta::telemetry
