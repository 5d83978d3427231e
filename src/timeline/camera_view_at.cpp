/*
 * Computes the view at one instant by finding the Shot whose window holds the time and then the
 * segment within it: swing-in, the way to the next Stop, rest, or swing-out. Ordinary curves blend
 * just the two views of that segment. A Glide segment needs its neighbours for the tangents, so
 * the whole Shot is laid out as a key series and evaluated there. Both paths skip Stops beyond the
 * hold and must keep agreeing on that.
 */
#include "timeline/camera_view_at.h"

#include "core/numeric.h"

namespace corvanta::timeline::camera {
namespace {

// Speed and acceleration are zero at both ends; u = 0.25 gives about 0.104 and 0.5 gives 0.5.
double smootherstep(double u) noexcept { return 6.0 * u * u * u * u * u - 15.0 * u * u * u * u + 10.0 * u * u * u; }

// Progress through a segment; a segment of no length counts as done.
double progress(double elapsed, double length) noexcept {
    if (!(length > 0.0)) return 1.0;
    return clamp_to(elapsed / length, 0.0, 1.0);
}

// Yaw and roll take the shortest way: 170 to -170 passes 180 at e = 0.5, so results can leave the
// wrapped range. A difference of exactly 180 turns in the negative direction.
CameraView blend(const CameraView& a, const CameraView& b, double e) noexcept {
    return {a.yaw_deg + wrap_degrees(b.yaw_deg - a.yaw_deg) * e, a.pitch_deg + (b.pitch_deg - a.pitch_deg) * e,
            a.roll_deg + wrap_degrees(b.roll_deg - a.roll_deg) * e, a.hfov_deg + (b.hfov_deg - a.hfov_deg) * e,
            a.lens + (b.lens - a.lens) * e};
}

ShotCurve effective(const std::optional<ShotCurve>& own, const CameraShot& shot) noexcept { return own.value_or(shot.style); }

}  // namespace

double ease(ShotCurve curve, double u) noexcept {
    switch (curve) {
        case ShotCurve::Smooth: return smootherstep(u);
        // Stays at 0 for the first 60 percent and eases over the rest: u = 0.8 gives 0.5.
        case ShotCurve::Late: return smootherstep(std::fmax(0.0, (u - 0.6) / 0.4));
        case ShotCurve::Linear: return u;
        case ShotCurve::Cut: return u >= 1.0 ? 1.0 : 0.0;
        case ShotCurve::Glide: return u;  // glide segments take the glide path instead
    }
    return u;
}

double glide_tangent(const std::vector<double>& times, const std::vector<double>& values, const std::vector<bool>& segment_glides,
                     std::size_t i) {
    if (i == 0 || i + 1 >= times.size()) return 0.0;
    // The glide comes to rest where it meets a segment with another curve. segment_glides[i]
    // describes the segment from key i to i + 1, so it has one entry fewer than times.
    if (!segment_glides[i - 1] || !segment_glides[i]) return 0.0;
    const double h0 = times[i] - times[i - 1];
    const double h1 = times[i + 1] - times[i];
    if (!(h0 > 0.0) || !(h1 > 0.0)) return 0.0;
    const double d0 = (values[i] - values[i - 1]) / h0;
    const double d1 = (values[i + 1] - values[i]) / h1;
    if (!(d0 * d1 > 0.0)) return 0.0;
    // A weighted harmonic mean that leans to the smaller slope, which keeps the cubic from
    // overshooting its keys. Slopes 10 and 30 over equal lengths give 15, not 20.
    return 3.0 * (h0 + h1) / ((2.0 * h0 + h1) / d1 + (h0 + 2.0 * h1) / d0);
}

double glide_channel(const std::vector<double>& times, const std::vector<double>& values, const std::vector<bool>& segment_glides,
                     std::size_t k, double u) {
    // Tangents are per second while u runs from 0 to 1, hence the factor h on them.
    const double h = times[k + 1] - times[k];
    const double m0 = glide_tangent(times, values, segment_glides, k);
    const double m1 = glide_tangent(times, values, segment_glides, k + 1);
    const double u2 = u * u;
    const double u3 = u2 * u;
    return (2.0 * u3 - 3.0 * u2 + 1.0) * values[k] + (u3 - 2.0 * u2 + u) * h * m0 + (-2.0 * u3 + 3.0 * u2) * values[k + 1] +
           (u3 - u2) * h * m1;
}

CameraView glide_view_at(const CameraView& base, const CameraView& target, const CameraShot& shot, double t) {
    std::vector<double> times = {shot.start(), shot.at};
    std::vector<CameraView> views = {base, target};
    std::vector<bool> glides = {effective(shot.curve_in, shot) == ShotCurve::Glide};
    for (const ShotStop& stop : shot.stops) {
        if (stop.after > shot.hold) break;
        times.push_back(shot.at + stop.after);
        views.push_back(stop.view);
        glides.push_back(effective(stop.curve, shot) == ShotCurve::Glide);
    }
    // Rest between the last Stop and the end of the hold becomes a still segment with the same
    // view at both ends. Marking it as not gliding makes the neighbouring tangents zero, so the
    // camera really stands still.
    if (times.back() < shot.hold_end()) {
        times.push_back(shot.hold_end());
        views.push_back(views.back());
        glides.push_back(false);
    }
    times.push_back(shot.end());
    views.push_back(base);
    glides.push_back(effective(shot.curve_out, shot) == ShotCurve::Glide);

    const std::size_t segments = times.size() - 1;
    // Stays on the last segment when t is at or past the end, where progress clamps to 1 and
    // yields the base view.
    std::size_t k = segments - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        if (times[s + 1] > t) {
            k = s;
            break;
        }
    }
    const double u = progress(t - times[k], times[k + 1] - times[k]);

    const std::size_t n = times.size();
    auto series = [&](auto get, bool angle) {
        std::vector<double> v(n);
        v[0] = get(views[0]);
        // Unwraps angles so the cubic sees no jump: yaws 0, 120, -120, 0 become 0, 120, 240, 360
        // and the turn flows on through each key.
        for (std::size_t i = 1; i < n; ++i)
            v[i] = angle ? v[i - 1] + wrap_degrees(get(views[i]) - get(views[i - 1])) : get(views[i]);
        return glide_channel(times, v, glides, k, u);
    };
    return {series([](const CameraView& c) { return c.yaw_deg; }, true),
            series([](const CameraView& c) { return c.pitch_deg; }, false),
            series([](const CameraView& c) { return c.roll_deg; }, true),
            series([](const CameraView& c) { return c.hfov_deg; }, false),
            series([](const CameraView& c) { return c.lens; }, false)};
}

CameraView view_at_time(const CameraView& base, const std::optional<MeDirection>& me, const std::vector<CameraShot>& shots,
                        double t) {
    const CameraShot* shot = nullptr;
    // The first match wins. Windows include both ends, so at an instant shared by two Shots the
    // earlier one in the list is shown.
    for (const CameraShot& s : shots) {
        if (s.window_holds(t)) {
            shot = &s;
            break;
        }
    }
    if (!shot) return base;

    CameraView target = shot->view;
    // Replaces only the direction; zoom, roll and lens stay those of the Shot. Without a marked
    // rider the stored view is used.
    if (shot->looks_at_me && me) {
        target.yaw_deg = me->yaw_deg;
        target.pitch_deg = me->pitch_deg;
    }

    if (t < shot->at) {
        const ShotCurve curve = effective(shot->curve_in, *shot);
        if (curve == ShotCurve::Glide) return glide_view_at(base, target, *shot, t);
        return blend(base, target, ease(curve, progress(t - shot->start(), shot->swing_in)));
    }

    const double r = t - shot->at;
    CameraView current = target;
    double prev = 0.0;
    for (const ShotStop& stop : shot->stops) {
        if (stop.after > shot->hold) break;
        // A Stop already reached becomes the start of the next segment. With Stops after 1.6 and
        // 3.2, r = 2.4 blends from the first to the second at progress 0.5. Ascending order is
        // required, as the loop ends at the first Stop still ahead.
        if (stop.after <= r) {
            current = stop.view;
            prev = stop.after;
            continue;
        }
        const ShotCurve curve = effective(stop.curve, *shot);
        if (curve == ShotCurve::Glide) return glide_view_at(base, target, *shot, t);
        return blend(current, stop.view, ease(curve, progress(r - prev, stop.after - prev)));
    }
    if (r <= shot->hold) return current;

    const ShotCurve curve = effective(shot->curve_out, *shot);
    if (curve == ShotCurve::Glide) return glide_view_at(base, target, *shot, t);
    // Leaves from the last Stop reached, not from the Shot's own view, so the picture does not
    // jump when the hold ends.
    return blend(current, base, ease(curve, progress(r - shot->hold, shot->swing_out)));
}

}  // namespace corvanta::timeline::camera
