#include "telemetry/admission.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <initializer_list>
#include <numbers>

#include "core/log.h"
#include "telemetry/geo.h"
#include "telemetry/recording_span.h"
#include "telemetry/time_math.h"
#include "telemetry/track_cut.h"

namespace corvanta::telemetry {

namespace {

constexpr std::string_view kTarget = "corvanta::telemetry";
// Inside the 64-bit nanosecond clock (about 9.22e9 s either way) with room to spare.
constexpr double kLastRideSecond = 9.2e9;

bool finite(const std::optional<double>& v) { return !v || std::isfinite(*v); }

bool all_finite(std::initializer_list<const std::optional<double>*> values) {
    for (const auto* v : values)
        if (!finite(*v)) return false;
    return true;
}

std::string counted(std::size_t n, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

bool beyond_ride_speed(const std::optional<double>& v) { return v && !(std::fabs(*v) <= kMaxRideSpeedMps); }

// Calls `f` on every speed a point carries, whatever channel it came in by.
template <class Point, class F>
void for_each_speed(Point& p, F&& f) {
    f(p.speed_mps);
    f(p.vertical_speed_mps);
    if (!p.drone) return;
    auto& d = *p.drone;
    for (auto* v : {&d.horizontal_speed, &d.aircraft_forward_speed, &d.aircraft_lateral_speed, &d.camera_forward_speed,
                    &d.camera_lateral_speed})
        f(*v);
}

bool has_broken_speed(const TelemetryPoint& p) {
    bool broken = false;
    for_each_speed(p, [&](const std::optional<double>& v) { broken = broken || beyond_ride_speed(v); });
    return broken;
}

// Leaves out of the point every speed no ride has.
void clear_broken_speeds(TelemetryPoint& p) {
    for_each_speed(p, [](std::optional<double>& v) {
        if (beyond_ride_speed(v)) v.reset();
    });
    if (!p.speed_mps) p.speed_span_s.reset();
}

// A step from one fix to the next that no ride makes: further than kMaxRideSpeedMps covers in its
// time, and at least that second's worth, so that two fixes of one instant a few metres apart are
// none.
bool is_jump(const TelemetryPoint& a, const TelemetryPoint& b) {
    constexpr double kEarthRadius = 6'371'000.0;
    constexpr double kRad = std::numbers::pi / 180.0;
    const double seconds = std::fmax(std::fabs(static_cast<double>(diff_ns_wide(*a.timestamp, *b.timestamp))) / 1e9, 1.0);
    const double reach = kMaxRideSpeedMps * seconds;
    // Along a meridian and a parallel is never shorter than the great circle: most steps end here.
    const double bound = kEarthRadius * kRad * (std::fabs(*b.latitude - *a.latitude) + std::fabs(*b.longitude - *a.longitude));
    if (bound <= reach) return false;
    return haversine_distance_m(*a.latitude, *a.longitude, *b.latitude, *b.longitude) > reach;
}

// A ride whose every distance is absent gets them from its fixes, in order: the haversine steps
// between timed fixes, none across a gap or a step no ride makes (a jump, made a gap below), every
// point at the sum so far; and a grade where its elevation and a step of over a metre give one.
// A written distance is the device's and is kept. True when it did.
bool distances_from_fixes(TelemetryTrack& track) {
    const std::vector<TelemetryPoint>& points = track.points.vec();
    if (std::any_of(points.begin(), points.end(), [](const TelemetryPoint& p) { return p.distance_m.has_value(); })) return false;
    if (std::count_if(points.begin(), points.end(), [](const TelemetryPoint& p) { return p.timestamp && p.is_fix(); }) < 2)
        return false;
    std::vector<TelemetryPoint>& out = track.points.mut();
    double sum = 0.0;
    std::optional<std::size_t> last_fix;
    std::size_t next_gap = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        TelemetryPoint& p = out[i];
        if (!p.timestamp) break;  // untimed points come last and have no steps in time
        while (next_gap < track.gaps.size() && track.gaps[next_gap] < i) ++next_gap;
        if (next_gap < track.gaps.size() && track.gaps[next_gap] == i) last_fix.reset();
        if (p.is_fix()) {
            if (last_fix && !is_jump(out[*last_fix], p))
                sum += haversine_distance_m(*out[*last_fix].latitude, *out[*last_fix].longitude, *p.latitude, *p.longitude);
            last_fix = i;
        }
        p.distance_m = sum;
    }
    std::optional<std::size_t> last_height;
    for (std::size_t i = 0; i < out.size(); ++i) {
        TelemetryPoint& p = out[i];
        if (!p.elevation_m || !p.distance_m) continue;
        if (last_height && !p.gradient_pct) {
            const TelemetryPoint& a = out[*last_height];
            const double step = *p.distance_m - *a.distance_m;
            if (step > 1.0) p.gradient_pct = std::clamp((*p.elevation_m - *a.elevation_m) / step * 100.0, -50.0, 50.0);
        }
        last_height = i;
    }
    track.total_distance_m = sum;
    return true;
}

// Steps between timed fixes that no ride makes become gaps; a distance counted across one is
// taken out of every distance after it. The number of jumps.
std::size_t gap_jumps(TelemetryTrack& track) {
    const std::vector<TelemetryPoint>& points = track.points.vec();
    std::vector<std::size_t> jumps;
    std::optional<std::size_t> last_fix;
    std::size_t next_gap = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (next_gap < track.gaps.size() && track.gaps[next_gap] < i) ++next_gap;
        if (next_gap < track.gaps.size() && track.gaps[next_gap] == i) last_fix.reset();
        const TelemetryPoint& p = points[i];
        if (!p.timestamp) break;  // untimed points come last and have no steps in time
        if (!p.is_fix()) continue;
        if (last_fix && is_jump(points[*last_fix], p)) jumps.push_back(i);
        last_fix = i;
    }
    if (jumps.empty()) return 0;

    std::vector<TelemetryPoint>& out = track.points.mut();
    std::vector<std::size_t> gaps;
    gaps.reserve(track.gaps.size() + jumps.size());
    std::merge(track.gaps.begin(), track.gaps.end(), jumps.begin(), jumps.end(), std::back_inserter(gaps));
    gaps.erase(std::unique(gaps.begin(), gaps.end()), gaps.end());
    // The distance the reader counted across each jump, taken out from there on.
    double taken = 0.0;
    std::size_t j = 0;
    std::optional<double> previous;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!out[i].distance_m) continue;
        const double read = *out[i].distance_m;
        if (j < jumps.size() && i >= jumps[j]) {
            if (previous && read > *previous) taken += read - *previous;
            while (j < jumps.size() && jumps[j] <= i) ++j;
        }
        previous = read;
        *out[i].distance_m = read - taken;
    }
    // What was worked out from the two fixes either side is no reading of the ride.
    for (const std::size_t i : jumps) {
        TelemetryPoint& p = out[i];
        if (p.speed_span_s) {
            p.speed_mps.reset();
            p.speed_span_s.reset();
            p.heading_deg.reset();
        }
        p.gradient_pct.reset();
    }
    track.gaps = std::move(gaps);
    track.total_distance_m = out.back().distance_m;
    return jumps.size();
}

}  // namespace

bool is_ride_time(double unix_seconds) noexcept { return std::fabs(unix_seconds) < kLastRideSecond; }

bool is_ride_time(UtcTime time) noexcept {
    constexpr auto kLast = static_cast<std::int64_t>(kLastRideSecond * 1e9);
    const std::int64_t ns = time.time_since_epoch().count();
    return ns > -kLast && ns < kLast;
}

bool is_sound_point(const TelemetryPoint& p) noexcept {
    if (!all_finite({&p.latitude, &p.longitude, &p.elevation_m, &p.speed_mps, &p.heading_deg, &p.vertical_speed_mps,
                     &p.distance_m, &p.motion_distance_m, &p.cadence_revolutions, &p.distance_home_m, &p.gradient_pct}))
        return false;
    if (const auto& d = p.drone;
        d && !all_finite({&d->horizontal_speed, &d->aircraft_pitch, &d->aircraft_roll, &d->aircraft_yaw, &d->gimbal_pitch,
                          &d->gimbal_roll, &d->gimbal_yaw, &d->aircraft_forward_speed, &d->aircraft_lateral_speed,
                          &d->camera_forward_speed, &d->camera_lateral_speed}))
        return false;
    if (const auto& m = p.motorsport;
        m && !all_finite({&m->g_force_lateral, &m->g_force_longitudinal, &m->lean_angle, &m->gyro_x, &m->gyro_y, &m->gyro_z}))
        return false;
    return true;
}

bool is_on_globe(const TelemetryPoint& p) noexcept {
    return (!p.latitude || std::fabs(*p.latitude) <= 90.0) && (!p.longitude || std::fabs(*p.longitude) <= 180.0);
}

std::optional<std::string> dropped_points_warning(std::size_t dropped) {
    if (dropped == 0) return std::nullopt;
    return fmt::format("{} left out: values that are not numbers", counted(dropped, "point", "points"));
}

bool take_place_off_globe(TelemetryPoint& p) noexcept {
    if (is_on_globe(p)) return false;
    p.latitude.reset();
    p.longitude.reset();
    return true;
}

std::size_t take_places_off_globe(std::vector<TelemetryPoint>& points) {
    return static_cast<std::size_t>(
        std::count_if(points.begin(), points.end(), [](TelemetryPoint& p) { return take_place_off_globe(p); }));
}

std::optional<std::string> places_off_globe_warning(std::size_t taken) {
    if (taken == 0) return std::nullopt;
    return taken == 1 ? std::string("1 point kept without its place: a position off the globe")
                      : fmt::format("{} points kept without their places: positions off the globe", taken);
}

std::string empty_ride_text(std::string_view name) {
    return fmt::format("{} holds no recorded point, so there is no ride in it.", name.empty() ? "The recording" : name);
}

Result<TelemetryTrack> admit_track(TelemetryTrack track, std::string_view name) {
    if (track.points.empty()) {
        log::warn(kTarget, "{}: refused, it holds no point", name.empty() ? std::string_view("The recording") : name);
        return fail(empty_ride_text(name));
    }
    const std::size_t read = track.points.size();

    // Points no recording holds: a time past the clock's range, or values that are no numbers.
    std::size_t untimely = 0, unsound = 0, fast = 0;
    for (const TelemetryPoint& p : track.points) {
        if (p.timestamp && !is_ride_time(*p.timestamp))
            ++untimely;
        else if (!is_sound_point(p))
            ++unsound;
        else if (has_broken_speed(p))
            ++fast;
    }
    std::vector<std::string> warnings;
    if (untimely + unsound > 0) {
        std::vector<bool> keep(read);
        for (std::size_t i = 0; i < read; ++i) {
            const TelemetryPoint& p = track.points[i];
            keep[i] = !(p.timestamp && !is_ride_time(*p.timestamp)) && is_sound_point(p);
        }
        keep_points(track, keep);
        if (untimely > 0)
            warnings.push_back(fmt::format("{} left out: times before 1678 or after 2261, which no recording holds",
                                           counted(untimely, "point", "points")));
        if (auto warning = dropped_points_warning(unsound)) warnings.push_back(std::move(*warning));
        if (track.points.empty()) {
            const std::string_view named = name.empty() ? std::string_view("The recording") : name;
            log::warn(kTarget, "{}: refused, none of its {} points holds a time and values a ride can have", named, read);
            return fail(fmt::format("No point of {} holds a time and values a ride can have.", named));
        }
    }
    // Before the jumps: a step to a place off the globe is no step of the ride.
    if (!std::all_of(track.points.begin(), track.points.end(), is_on_globe)) {
        if (auto warning = places_off_globe_warning(take_places_off_globe(track.points.mut())))
            warnings.push_back(std::move(*warning));
    }
    const bool measured = distances_from_fixes(track);
    // Jumps first: a speed worked out across one is the jump's, not a broken value of its point.
    const std::size_t jumps = gap_jumps(track);
    if (jumps > 0)
        warnings.push_back(fmt::format("{} faster than any ride kept as {}: no distance or speed is counted across {}",
                                       counted(jumps, "jump of position", "jumps of position"), jumps == 1 ? "a gap" : "gaps",
                                       jumps == 1 ? "it" : "them"));
    // Only a point found fast above can be so still (a jump takes speeds away, never adds one).
    const auto speeds =
        fast == 0 ? 0 : static_cast<std::size_t>(std::count_if(track.points.begin(), track.points.end(), has_broken_speed));
    if (speeds > 0) {
        for (TelemetryPoint& p : track.points.mut()) clear_broken_speeds(p);
        warnings.push_back(
            speeds == 1 ? std::string("1 point kept without its speed: faster than any ride (over 1000 m/s)")
                        : fmt::format("{} points kept without their speeds: faster than any ride (over 1000 m/s)", speeds));
    }
    if (measured || jumps + speeds > 0) track.integrate_motion();
    for (const std::string& w : warnings) log::warn(kTarget, "{}: {}", name, w);
    track.import_warnings.insert(track.import_warnings.end(), warnings.begin(), warnings.end());
    return keep_one_recording(std::move(track), name);
}

}  // namespace corvanta::telemetry
