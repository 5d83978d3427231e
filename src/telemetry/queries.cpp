// Questions asked of a whole track: heading around a moment, sparklines, nearest fix.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/numeric.h"
#include "telemetry/geo.h"
#include "telemetry/time_math.h"
#include "telemetry/time_search.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {
namespace {

// A target rather than a limit, because the step is a whole-number division: 399 points give a
// step of 1 and 399 candidates, 1000 points a step of 5 and 201 candidates, the last index
// included.
constexpr std::size_t sparkline_points = 200;
constexpr double power_clamp_w = 2500.0;
constexpr double least_moving_speed = 0.5;

// Scale that maps distance_m onto 0..1; absent when the track's length is not positive.
std::optional<double> distance_scale(const TelemetryTrack& t) {
    if (t.total_distance_m) {
        // A stated total that is not positive ends the search here; the last point's distance is
        // consulted when there is no total at all.
        if (!(*t.total_distance_m > 0.0)) return std::nullopt;
        return t.total_distance_m;
    }
    if (!t.points.empty() && t.points.back().distance_m) {
        const double d = *t.points.back().distance_m;
        if (!(d > 0.0)) return std::nullopt;
        return d;
    }
    return 1.0;
}

// Calls fn(j) for every candidate index: multiples of the step and the last index.
template <typename Fn>
void for_each_candidate(std::size_t n, Fn fn) {
    // At least 1, since a track with fewer than 200 points would otherwise take a remainder by
    // zero.
    const std::size_t step = std::max<std::size_t>(1, n / sparkline_points);
    for (std::size_t j = 0; j < n; ++j) {
        if (j % step == 0 || j == n - 1) fn(j);
    }
}

// A point without a distance is placed at x 0.
float x_of(const TelemetryPoint& p, double scale) { return to_f32(p.distance_m ? *p.distance_m / scale : 0.0); }

// Inclusive index window [j - h, j + h] limited to the track.
std::pair<std::size_t, std::size_t> window(std::size_t j, std::size_t h, std::size_t n) {
    // The test comes before the subtraction because unsigned j - h would wrap near the start. n
    // must not be 0, or n - 1 would wrap as well; the callers return early for an empty track.
    return {j >= h ? j - h : 0, std::min(n - 1, j + h)};
}

}  // namespace

// Averages the bearings between neighbouring points in a window centred on the moment. Each usable
// pair adds a unit vector, so it weighs the same whatever its length, and the direction of the sum
// is the heading.
std::optional<double> TelemetryTrack::heading_at(double seconds, double window_seconds) const {
    if (!(window_seconds > 0.0) || points.empty() || !start_time) return std::nullopt;
    const UtcTime centre = add_seconds(*start_time, seconds);
    const std::int64_t half = seconds_to_ns(window_seconds / 2.0);
    const UtcTime low = add_ns_saturating(centre, -half);
    const UtcTime high = add_ns_saturating(centre, half);

    const auto first = points.begin() + static_cast<std::ptrdiff_t>(detail::first_index_not_before(*this, low, false));
    const auto last = points.begin() + static_cast<std::ptrdiff_t>(detail::first_index_not_before(*this, high, true));
    // A bearing needs a pair, so fewer than two points in the window give no heading.
    if (last - first < 2) return std::nullopt;

    double s = 0.0;
    double c = 0.0;
    bool any = false;
    for (auto it = first; it + 1 != last; ++it) {
        const TelemetryPoint& a = *it;
        const TelemetryPoint& b = *(it + 1);
        if (!a.is_fix() || !b.is_fix()) continue;
        // One end at 0.5 m/s or more is enough. A pair without a speed on either end counts as
        // standing still, which keeps position jitter at a stop out of the heading.
        const bool moving =
            (a.speed_mps && *a.speed_mps >= least_moving_speed) || (b.speed_mps && *b.speed_mps >= least_moving_speed);
        if (!moving) continue;
        // Two identical positions have no direction between them.
        if (*a.latitude == *b.latitude && *a.longitude == *b.longitude) continue;
        const double bearing = geo::initial_bearing_deg(*a.latitude, *a.longitude, *b.latitude, *b.longitude);
        // Summing sines and cosines handles the wrap at north: 350 and 10 degrees average to 0,
        // where the plain mean would be 180.
        s += std::sin(bearing * geo::deg_to_rad);
        c += std::cos(bearing * geo::deg_to_rad);
        any = true;
    }
    // Opposite bearings, such as 90 and 270 degrees, cancel to almost nothing, and the angle of
    // that remainder would be rounding noise.
    if (!any || s * s + c * c < 1e-12) return std::nullopt;
    // atan2 gives -180 to 180; adding 360 and taking the remainder turns -90 into 270.
    double h = std::fmod(std::atan2(s, c) * geo::rad_to_deg + 360.0, 360.0);
    // Written as a negation so that NaN becomes 0 too, which keeps the result within 0 up to but
    // not including 360.
    if (!(h < 360.0)) h = 0.0;
    return h;
}

std::optional<ElevationSparkline> TelemetryTrack::elevation_sparkline() const {
    const std::size_t n = points.size();
    if (n == 0) return std::nullopt;
    std::optional<double> lo;
    std::optional<double> hi;
    for (const TelemetryPoint& p : points) {
        if (!p.elevation_m) continue;
        // lo and hi are set together, so testing lo alone after the loop is enough.
        lo = lo ? std::fmin(*lo, *p.elevation_m) : *p.elevation_m;
        hi = hi ? std::fmax(*hi, *p.elevation_m) : *p.elevation_m;
    }
    if (!lo) return std::nullopt;
    const auto scale = distance_scale(*this);
    if (!scale) return std::nullopt;

    ElevationSparkline out;
    out.min_value = *lo;
    out.max_value = *hi;
    out.distance_scale = *scale;
    // The range is at least 1 m, which avoids dividing by zero on flat ground and keeps small
    // noise small: 100.0 to 100.4 m fills just 0.4 of the height.
    const double range = std::fmax(1.0, *hi - *lo);
    std::size_t next_gap = 0;
    bool pending_break = false;
    for_each_candidate(n, [&](std::size_t j) {
        // The cursor moves forward only, so gaps must be in ascending order. Gaps between two
        // candidates merge into one break: with a step of 5, gaps at 7 and 9 are both taken up at
        // index 10.
        while (next_gap < gaps.size() && gaps[next_gap] <= j) {
            pending_break = true;
            ++next_gap;
        }
        const TelemetryPoint& p = points[j];
        // Returning before the flag is cleared carries a pending break over to the next point that
        // is drawn.
        if (!p.distance_m || !p.elevation_m) return;
        // The value stored is the index, in the output, of the first point after the gap. A gap
        // before anything is drawn needs no break.
        if (pending_break && !out.points.empty()) out.breaks.push_back(out.points.size());
        pending_break = false;
        out.points.push_back({x_of(p, *scale), to_f32((*p.elevation_m - *lo) / range)});
    });
    return out;
}

std::optional<PowerSparkline> TelemetryTrack::power_sparkline(std::optional<std::uint16_t> reference) const {
    const std::size_t n = points.size();
    if (n == 0) return std::nullopt;
    // The caller must have checked that power_w is set. The limits and the smoothed values both
    // use this clamp, so a spike cannot flatten the rest of the curve or push a value above 1.
    const auto clamped = [](const TelemetryPoint& p) { return std::fmin(static_cast<double>(*p.power_w), power_clamp_w); };
    std::optional<double> lo;
    std::optional<double> hi;
    for (const TelemetryPoint& p : points) {
        if (!p.power_w) continue;
        const double w = clamped(p);
        lo = lo ? std::fmin(*lo, w) : w;
        hi = hi ? std::fmax(*hi, w) : w;
    }
    if (!lo) return std::nullopt;
    const auto scale = distance_scale(*this);
    if (!scale) return std::nullopt;

    PowerSparkline out;
    out.min_value = *lo;
    out.max_value = *hi;
    out.distance_scale = *scale;
    out.reference = reference;
    // At least 10 W, so nearly constant power is not stretched over the full height.
    const double range = std::fmax(10.0, *hi - *lo);
    for_each_candidate(n, [&](std::size_t j) {
        // Averages up to seven neighbours, fewer at the ends: index 1 uses 0 to 4, five points.
        const auto [from, to] = window(j, 3, n);
        double sum = 0.0;
        std::size_t count = 0;
        for (std::size_t k = from; k <= to; ++k) {
            if (!points[k].power_w) continue;
            sum += clamped(points[k]);
            ++count;
        }
        // Missing values are skipped rather than taken as 0; if the whole window has none, the
        // curve drops to its lowest level.
        const double value = count > 0 ? sum / static_cast<double>(count) : *lo;
        out.points.push_back({x_of(points[j], *scale), to_f32((value - *lo) / range),
                              saturating_cast<std::uint16_t>(clamp_to(value, 0.0, 65535.0))});
    });
    return out;
}

std::optional<HeartRateSparkline> TelemetryTrack::heart_rate_sparkline(std::optional<std::uint8_t> reference) const {
    const std::size_t n = points.size();
    if (n == 0) return std::nullopt;
    std::optional<std::uint8_t> lo;
    std::optional<std::uint8_t> hi;
    for (const TelemetryPoint& p : points) {
        // A heart rate of 0 is treated as no reading, here and in the smoothing below, so it
        // cannot drag down the minimum.
        if (!p.heart_rate_bpm || *p.heart_rate_bpm == 0) continue;
        lo = lo ? std::min(*lo, *p.heart_rate_bpm) : *p.heart_rate_bpm;
        hi = hi ? std::max(*hi, *p.heart_rate_bpm) : *p.heart_rate_bpm;
    }
    if (!lo) return std::nullopt;
    const auto scale = distance_scale(*this);
    if (!scale) return std::nullopt;

    HeartRateSparkline out;
    out.min_value = *lo;
    out.max_value = *hi;
    out.distance_scale = *scale;
    out.reference = reference;
    const float lo_f = *lo;
    // At least 5 beats, for the same reason as the floor under the power range.
    const float range = std::fmax(5.0F, static_cast<float>(*hi) - lo_f);
    for_each_candidate(n, [&](std::size_t j) {
        const auto [from, to] = window(j, 3, n);
        std::uint32_t sum = 0;
        std::uint32_t count = 0;
        for (std::size_t k = from; k <= to; ++k) {
            const auto& hr = points[k].heart_rate_bpm;
            if (!hr || *hr == 0) continue;
            sum += *hr;
            ++count;
        }
        // Whole-number division rounds down: 150, 151 and 151 give 150. The mean cannot fall below
        // lo, so the height is not negative.
        const std::uint32_t value = count > 0 ? sum / count : *lo;
        const auto bpm = static_cast<std::uint8_t>(std::min<std::uint32_t>(value, 255));
        out.points.push_back({x_of(points[j], *scale), (static_cast<float>(value) - lo_f) / range, bpm});
    });
    return out;
}

std::optional<SpeedSparkline> TelemetryTrack::speed_sparkline() const {
    const std::size_t n = points.size();
    if (n == 0) return std::nullopt;
    std::optional<double> hi;
    for (const TelemetryPoint& p : points) {
        // The negated comparison leaves out NaN as well as negative speeds.
        if (!p.speed_mps || !(*p.speed_mps >= 0.0)) continue;
        hi = hi ? std::fmax(*hi, *p.speed_mps) : *p.speed_mps;
    }
    if (!hi) return std::nullopt;
    const auto scale = distance_scale(*this);
    if (!scale) return std::nullopt;

    SpeedSparkline out;
    // The scale starts at 0, not at the slowest speed, so the height reads as a share of the top
    // speed.
    out.min_value = 0.0;
    out.max_value = *hi;
    out.distance_scale = *scale;
    // The smoothing grows with the candidate spacing: a short track gets a half-width of 1, three
    // points, while 2000 points give 10 / 2 = 5, eleven points around candidates 10 apart.
    const std::size_t h = std::max<std::size_t>(3, n / sparkline_points) / 2;
    // Keeps a track that stands still throughout from dividing 0 by 0.
    const double divisor = std::fmax(0.1, *hi);
    for_each_candidate(n, [&](std::size_t j) {
        const auto [from, to] = window(j, h, n);
        double sum = 0.0;
        std::size_t count = 0;
        for (std::size_t k = from; k <= to; ++k) {
            if (!points[k].speed_mps) continue;
            sum += *points[k].speed_mps;
            ++count;
        }
        const double value = count > 0 ? sum / static_cast<double>(count) : 0.0;
        out.points.push_back({x_of(points[j], *scale), to_f32(value / divisor)});
    });
    return out;
}

// Checks every fix in turn, so the cost grows with the track's length. The start time is required
// because the result includes the point's offset from it.
std::optional<NearestPoint> TelemetryTrack::nearest_point_index(double latitude, double longitude) const {
    if (!start_time || points.empty()) return std::nullopt;
    std::optional<std::size_t> best;
    double best_d = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TelemetryPoint& p = points[i];
        if (!p.is_fix()) continue;
        const double d = haversine_distance_m(latitude, longitude, *p.latitude, *p.longitude);
        // The strict comparison keeps the earliest of equally near points, as where a route passes
        // the same spot twice.
        if (!best || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    // If the nearest fix has no timestamp the answer is empty; the next nearest is not tried.
    if (!best || !points[*best].timestamp) return std::nullopt;
    return NearestPoint{*best, seconds_between_ms(*start_time, *points[*best].timestamp)};
}

}  // namespace corvanta::telemetry
