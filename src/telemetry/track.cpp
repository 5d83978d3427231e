/*
 * Builds a track from raw points, samples it by time and sums it up. from_points sorts, reads the
 * ends and then runs the motion pass. Lookups rely on that order, on start_time and end_time for a
 * first guess, and on ascending gaps for a binary search. sample_at turns seconds into an instant
 * and hands over to sample_at_time, which finds the two neighbours and blends them, or returns one
 * of them at a dropout. The motion pass stores its results in the points, so it has to run again
 * after a change to the points, their cadence or the gaps.
 */
#include "telemetry/track.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "telemetry/interpolate.h"
#include "telemetry/kept_point_facts.h"
#include "telemetry/motion_step.h"
#include "telemetry/time_math.h"
#include "telemetry/time_search.h"

namespace corvanta::telemetry {
namespace {

// Timestamped points first in ascending time, ties and untimed points in input order.
bool earlier(const TelemetryPoint& a, const TelemetryPoint& b) {
    // An untimed `a` is never earlier, so two untimed points compare equal and the ordering stays
    // strict, as the sort check requires.
    if (!a.timestamp) return false;
    if (!b.timestamp) return true;
    return *a.timestamp < *b.timestamp;
}

// Needs `gaps` ascending. An entry i means the dropout lies between points i - 1 and i.
bool in_gaps(const std::vector<std::size_t>& gaps, std::size_t index) {
    return std::binary_search(gaps.begin(), gaps.end(), index);
}

// Index the target's time suggests in an evenly spaced recording, when the track has a time span.
std::optional<std::size_t> guess_index(const TelemetryTrack& t, UtcTime target) {
    const std::size_t n = t.points.size();
    // A span above zero keeps the division below from giving NaN or infinity.
    if (n <= 2 || !t.start_time || !t.end_time || !(*t.end_time > *t.start_time)) return std::nullopt;
    std::int64_t span_ns = 0;
    std::int64_t at_ns = 0;
    const auto s0 = t.start_time->time_since_epoch().count();
    double span = 0.0;
    double at = 0.0;
    if (!__builtin_sub_overflow(t.end_time->time_since_epoch().count(), s0, &span_ns) &&
        !__builtin_sub_overflow(target.time_since_epoch().count(), s0, &at_ns)) {
        span = static_cast<double>(span_ns);
        at = static_cast<double>(at_ns);
    } else {
        span = static_cast<double>(diff_ns_wide(*t.start_time, *t.end_time));
        at = static_cast<double>(diff_ns_wide(*t.start_time, target));
    }
    // With 3601 points over 3600 s, a target 90 s in gives 90 / 3600 * 3600 = index 90. Targets
    // outside the recording are clamped to the first or last index.
    const double pos = at / span * static_cast<double>(n - 1);
    return static_cast<std::size_t>(clamp_to(pos, 0.0, static_cast<double>(n - 1)));
}

}  // namespace

// Recordings are close to evenly spaced, so starting at the index the time suggests touches a
// few neighbouring points instead of ~log2(n) scattered ones.
std::size_t detail::first_index_not_before(const TelemetryTrack& t, UtcTime target, bool skip_equal) {
    const std::vector<TelemetryPoint>& pts = t.points;
    const std::size_t n = pts.size();
    const auto before = [&](const TelemetryPoint& p) {
        // Holds for a leading run of the points only, since untimed ones sit at the end; the
        // galloping and the partition search both depend on that.
        return p.timestamp && (*p.timestamp < target || (skip_equal && *p.timestamp == target));
    };
    const auto earlier_than_target = [&](std::size_t i) { return before(pts[i]); };
    std::size_t lo = 0;  // answer in [lo, hi]
    std::size_t hi = n;
    // Without a guess, [lo, hi] stays the whole track and the search below is a plain binary one.
    if (const auto g = guess_index(t, target)) {
        const std::size_t guess = *g;
        std::size_t step = 1;
        std::size_t known = guess;
        if (earlier_than_target(guess)) {
            while (true) {  // gallop up: `known` is earlier
                // With a guess of 100 and the answer at 106, the probes are 101, 103 and 107; the
                // last is not earlier, which leaves lo = 104 and hi = 107.
                const std::size_t probe = known + step;
                if (probe >= n || !earlier_than_target(probe)) {
                    lo = known + 1;
                    hi = std::min(probe, n);
                    break;
                }
                known = probe;
                step *= 2;
            }
        } else {
            while (true) {  // gallop down: `known` is not earlier
                if (known == 0) {
                    lo = hi = 0;
                    break;
                }
                // Stops at index 0, where the unsigned subtraction would otherwise wrap.
                const std::size_t probe = known > step ? known - step : 0;
                if (earlier_than_target(probe)) {
                    lo = probe + 1;
                    hi = known;
                    break;
                }
                known = probe;
                step *= 2;
            }
        }
    }
    // When every point in [lo, hi) is earlier, this returns hi, so hi itself never needs testing
    // here.
    const auto it = std::partition_point(pts.begin() + static_cast<std::ptrdiff_t>(lo),
                                         pts.begin() + static_cast<std::ptrdiff_t>(hi), before);
    return static_cast<std::size_t>(it - pts.begin());
}

// Each merge walks the front merged so far again, so the cost grows with the number of runs; past
// this many a full sort is used.
constexpr std::size_t kMaxMergedRuns = 16;

std::vector<std::uint32_t> time_order(const std::vector<TelemetryPoint>& points) {
    // Readers nearly always deliver points in order; a check is far cheaper than any sort.
    if (std::is_sorted(points.begin(), points.end(), earlier)) return {};
    // Small keys are sorted, not the points (each is hundreds of bytes); the index makes every
    // key unique, so the plain sort keeps ties in input order.
    struct Key {
        bool untimed;
        std::int64_t nanos;
        std::uint32_t index;
        bool operator<(const Key& o) const {
            // When just one of the two is untimed, this key is the smaller only if the other is
            // the untimed one.
            if (untimed != o.untimed) return o.untimed;
            if (nanos != o.nanos) return nanos < o.nanos;
            return index < o.index;
        }
    };
    std::vector<Key> keys(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& t = points[i].timestamp;
        // Untimed keys share the value 0, so their index alone decides and they keep their input
        // order.
        keys[i] = {!t.has_value(), t ? t->time_since_epoch().count() : 0, static_cast<std::uint32_t>(i)};
    }
    // A file with a few clock steps back is a handful of ordered runs: merging them is linear,
    // where a full sort is not.
    std::vector<std::size_t> runs{0};
    // Counting stops as soon as there are too many runs, so a badly shuffled file is not scanned
    // to its end here.
    for (std::size_t i = 1; i < keys.size() && runs.size() <= kMaxMergedRuns; ++i)
        if (keys[i] < keys[i - 1]) runs.push_back(i);
    if (runs.size() <= kMaxMergedRuns) {
        // The closing boundary lets the loop read runs[r + 1] for the last run too.
        runs.push_back(keys.size());
        // Run r is merged into the sorted front before it: times 1 5 9 3 7 give boundaries 0, 3, 5
        // and a single merge of [0, 3) with [3, 5).
        for (std::size_t r = 1; r + 1 < runs.size(); ++r)
            std::inplace_merge(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(runs[r]),
                               keys.begin() + static_cast<std::ptrdiff_t>(runs[r + 1]));
    } else {
        std::sort(keys.begin(), keys.end());
    }
    std::vector<std::uint32_t> order(points.size());
    // order[i] is the input index of the point that belongs at i, not the place where point i
    // goes.
    for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].index;
    return order;
}

void put_in_time_order(std::vector<TelemetryPoint>& points) {
    if (auto order = time_order(points); !order.empty()) {
        // Followed cycle by cycle in place: a few late points move only their neighbours, and no
        // second copy of a long ride is allocated.
        for (std::uint32_t i = 0; i < order.size(); ++i) {
            if (order[i] == i) continue;
            // Slot i is overwritten first, so its point is held until the cycle comes back to the
            // slot that wants it. With order {2, 0, 1}, point 2 moves to slot 0, point 1 to slot
            // 2, and the held point 0 to slot 1.
            TelemetryPoint held = std::move(points[i]);
            std::uint32_t j = i;
            while (true) {
                const std::uint32_t k = order[j];
                // Marks the slot as settled, so the outer loop does not follow the same cycle
                // again.
                order[j] = j;
                if (k == i) {
                    points[j] = std::move(held);
                    break;
                }
                points[j] = std::move(points[k]);
                j = k;
            }
        }
    }
}

TelemetryTrack TelemetryTrack::from_points(std::vector<TelemetryPoint> points) {
    // Has to come first: front and back are the ends of the recording only once the points are
    // sorted.
    put_in_time_order(points);
    TelemetryTrack track;
    if (!points.empty()) {
        track.start_time = points.front().timestamp;
        track.end_time = points.back().timestamp;
        track.total_distance_m = points.back().distance_m;
    }
    track.points = std::move(points);
    track.integrate_motion();
    return track;
}

std::optional<TelemetryPoint> TelemetryTrack::sample_at(double seconds) const {
    if (points.empty()) return std::nullopt;
    if (start_time) return sample_at_time(add_seconds(*start_time, seconds));

    // No time base: read `seconds` as a fractional index, one point per second.
    const double last = static_cast<double>(points.size() - 1);
    // 2.25 blends points 2 and 3 with a weight of 0.25; NaN reads as the first point.
    const double x = std::isnan(seconds) ? 0.0 : clamp_to(seconds, 0.0, last);
    const auto i = static_cast<std::size_t>(std::floor(x));
    const std::size_t j = std::min(i + 1, points.size() - 1);
    if (i == j) return points[i];
    TelemetryPoint r = interpolate_points(points[i], points[j], x - static_cast<double>(i));
    r.timestamp.reset();
    return r;
}

void TelemetryTrack::prefetch_sample(double seconds) const noexcept {
    if (!start_time) return;
    const auto g = guess_index(*this, add_seconds(*start_time, seconds));
    // Without a guess nothing is loaded; sampling gives the same result either way.
    if (!g) return;
    // The guessed sample and its neighbours are the ones interpolation reads.
    const std::size_t from = *g > 0 ? *g - 1 : 0;
    const std::size_t to = std::min(points.size(), *g + 2);
    const auto* begin = reinterpret_cast<const char*>(points.data() + from);
    const auto* end = reinterpret_cast<const char*>(points.data() + to);
    for (const char* line = begin; line < end; line += 64) __builtin_prefetch(line);
}

std::optional<TelemetryPoint> TelemetryTrack::sample_at_time(UtcTime target) const {
    if (points.empty()) return std::nullopt;
    // From here points[k - 1] is earlier than the target and points[k] is not, so the target lies
    // between them when both are timed.
    const std::size_t k = detail::first_index_not_before(*this, target, false);
    // Before the start or past the end the outermost point is returned unchanged, with its own
    // timestamp and not the target's.
    if (k == 0) return points.front();
    if (k == points.size()) return points.back();

    const TelemetryPoint& a = points[k - 1];
    const TelemetryPoint& b = points[k];

    if (in_gaps(gaps, k)) {
        // Never interpolate across a dropout: take the nearer neighbour, A on a tie.
        if (a.timestamp && b.timestamp) {
            // With neighbours at 10 s and 40 s, a target of 30 s is 20 s from A and 10 s from B
            // and takes B; 25 s is a tie and takes A. A also stands in when a time or a difference
            // is absent.
            const auto to_a = diff_us(*a.timestamp, target);
            const auto to_b = diff_us(target, *b.timestamp);
            if (to_a && to_b && *to_b < *to_a) return b;
        }
        return a;
    }

    double f = 0.0;
    bool standstill = false;
    if (a.timestamp && b.timestamp) {
        const auto span = diff_us(*a.timestamp, *b.timestamp);
        const auto elapsed = diff_us(*a.timestamp, target);
        // Neighbours less than a microsecond apart have a span of 0; f then stays 0 and A's values
        // are used.
        if (span && elapsed && *span > 0) {
            f = std::fmax(0.0, static_cast<double>(*elapsed) / static_cast<double>(*span));
        }
        // A target exactly on B has f = 1 and keeps B's own speed.
        if (f < 1.0 && a.distance_m && b.distance_m) {
            const double dt = seconds_between_ms(*a.timestamp, *b.timestamp);
            // 3 m in 20 s is 0.15 m/s and counts as standing still. Steps of 2 s or less are not
            // judged, however short the distance.
            if (dt > 2.0 && (*b.distance_m - *a.distance_m) / dt < 0.2) standstill = true;
        }
    }

    TelemetryPoint r = interpolate_points(a, b, f);
    if (standstill) {
        // Speed becomes 0 only if a neighbour has one, so a track without speed does not gain the
        // channel.
        r.speed_mps = (a.speed_mps || b.speed_mps) ? std::optional<double>(0.0) : std::nullopt;
    }
    r.timestamp = target;
    return r;
}

std::optional<double> TelemetryTrack::duration_seconds() const {
    if (start_time && end_time) {
        // When both ends are known but their difference does not fit, the result is absent; the
        // point count is not used instead.
        const auto ms = diff_ms(*start_time, *end_time);
        if (ms) return static_cast<double>(*ms) / 1000.0;
        return std::nullopt;
    }
    // Without times the points count as one per second, so n points span n - 1 seconds.
    if (points.size() >= 2) return static_cast<double>(points.size() - 1);
    return std::nullopt;
}

namespace {

// What a summary reads from the samples alone.
TrackSummary summary_of_points(const std::vector<TelemetryPoint>& points) {
    TrackSummary s;

    // 64-bit sums: a long recording can overflow 32 bits of power.
    double speed_sum = 0.0;
    std::uint64_t speed_n = 0;
    std::optional<double> speed_max;
    std::optional<double> ele_min;
    std::optional<double> ele_max;
    std::uint64_t power_sum = 0, power_n = 0, hr_sum = 0, hr_n = 0, cad_sum = 0, cad_n = 0;
    std::uint16_t power_max = 0;
    std::uint8_t hr_max = 0;
    for (const TelemetryPoint& p : points) {
        if (p.latitude) s.has_gps = true;
        if (p.speed_mps) {
            speed_sum += *p.speed_mps;
            ++speed_n;
            // fmax and fmin drop a NaN when the other operand is a number, so a NaN reading does
            // not displace a real extreme.
            speed_max = speed_max ? std::fmax(*speed_max, *p.speed_mps) : *p.speed_mps;
        }
        if (p.elevation_m) {
            ele_min = ele_min ? std::fmin(*ele_min, *p.elevation_m) : *p.elevation_m;
            ele_max = ele_max ? std::fmax(*ele_max, *p.elevation_m) : *p.elevation_m;
        }
        if (p.power_w) {
            power_sum += *p.power_w;
            ++power_n;
            power_max = std::max(power_max, *p.power_w);
        }
        if (p.heart_rate_bpm) {
            hr_sum += *p.heart_rate_bpm;
            ++hr_n;
            hr_max = std::max(hr_max, *p.heart_rate_bpm);
        }
        if (p.cadence_rpm) {
            cad_sum += *p.cadence_rpm;
            ++cad_n;
        }
    }
    // A mean over the samples that have a speed, each weighing the same whatever time it covers.
    if (speed_n > 0) s.avg_speed_kmh = speed_sum / static_cast<double>(speed_n) * 3.6;
    if (speed_max && *speed_max > 0.0) s.max_speed_kmh = *speed_max * 3.6;
    if (ele_min && ele_max) {
        s.elevation_range_m = *ele_max - *ele_min;
        s.max_elevation_m = ele_max;
        s.min_elevation_m = ele_min;
    }
    s.has_elevation = ele_min.has_value();
    s.has_power = power_n > 0;
    s.has_heart_rate = hr_n > 0;
    s.has_cadence = cad_n > 0;
    // The division drops the fraction: 200 W and 201 W average to 200.
    if (power_n > 0) s.avg_power_w = static_cast<std::uint16_t>(power_sum / power_n);
    // A maximum of 0 is left absent while the average is still given, so power readings that are
    // all 0 yield an average of 0 and no maximum.
    if (power_max > 0) s.max_power_w = power_max;
    if (hr_n > 0) s.avg_heart_rate_bpm = static_cast<std::uint8_t>(hr_sum / hr_n);
    if (hr_max > 0) s.max_heart_rate_bpm = hr_max;
    if (cad_n > 0) s.avg_cadence_rpm = static_cast<std::uint8_t>(cad_sum / cad_n);
    return s;
}

}  // namespace

TrackSummary TelemetryTrack::summary() const {
    TrackSummary s;
    if (!points.empty()) s = kept_facts::summary(points, summary_of_points);
    s.point_count = points.size();
    if (points.empty()) return s;
    // Duration and distance come from the track's own fields, so they are filled in here, outside
    // the part worked out from the samples alone.
    s.duration_seconds = duration_seconds();
    if (total_distance_m) s.distance_km = *total_distance_m / 1000.0;
    return s;
}

void TelemetryTrack::double_step_cadence() {
    for (TelemetryPoint& p : points.mut()) {
        // The limit keeps the result within 8 bits, at most 240. A second call doubles again what
        // is still 120 or less: 50 becomes 100, then 200.
        if (p.cadence_rpm && *p.cadence_rpm <= 120) p.cadence_rpm = static_cast<std::uint8_t>(*p.cadence_rpm * 2);
    }
    integrate_motion();
}

void TelemetryTrack::integrate_motion() {
    MotionSteps motion;
    if (points.empty()) return;
    auto& pts = points.mut();
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // The step into a point is taken before that point is written. At a gap the step is left
        // out, but the point still gets its values.
        if (i > 0 && !in_gaps(gaps, i)) motion.step(pts[i - 1], pts[i], start_time.has_value());
        motion.write(pts[i]);
    }
}

}  // namespace corvanta::telemetry
