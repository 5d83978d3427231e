/*
 * Creates, places and retimes the Shots of a clip, working in source seconds. The limits here
 * treat a Shot as a swing before `at`, a hold from `at` on and a swing after it, with its Stops
 * stored as offsets from `at`. Neighbours are found by index, so the list has to stay in time
 * order; insertion keeps it so, and drags are clamped to the room between the neighbours.
 * Comparisons are often written negated so that a NaN falls on the refusing side.
 */
#include "timeline/camera.h"

#include <cmath>

#include "core/numeric.h"
#include "timeline/camera_names.h"

namespace corvanta::timeline::camera {
namespace {

constexpr double min_plain_hold = 0.3;
constexpr double stop_spacing = 0.2;
// The swing limits, in seconds, apply to dragged swing ends; set_shot_move may leave shorter
// swings, down to 0.
constexpr double min_swing = 0.1;
constexpr double max_swing = 4.0;

double last_stop_after(const CameraShot& shot) noexcept { return shot.stops.empty() ? 0.0 : shot.stops.back().after; }

bool is_scaled(const CameraShot& shot) noexcept { return shot.made_from.has_value() && !shot.stops.empty(); }

// Shortest hold a retime may leave: Move-made Shots with Stops scale the Stops with the hold and
// keep the closest ones 0.2 s apart; other Shots keep their last Stop.
double retime_min_hold(const CameraShot& shot) noexcept {
    if (!is_scaled(shot)) return std::fmax(min_plain_hold, last_stop_after(shot));
    // The first gap runs from the Shot's arrival to its first Stop, the others between
    // neighbouring Stops.
    double gap = shot.stops.front().after;
    for (std::size_t i = 1; i < shot.stops.size(); ++i) gap = std::fmin(gap, shot.stops[i].after - shot.stops[i - 1].after);
    // Coinciding or unordered Stops, or a NaN gap, give no usable ratio, so the hold may not
    // shrink.
    if (!(gap > 0.0)) return shot.hold;
    // Scaling keeps proportions: a smallest gap of 0.5 s in a 5 s hold reaches 0.2 s at a hold of
    // 2 s. The outer fmin keeps a Shot that is already tighter from being forced to grow.
    return std::fmin(shot.hold, std::fmax(min_plain_hold, stop_spacing * shot.hold / gap));
}

// Call this after shot.hold has its new value. A Stop at 2 s in a 4 s hold moves to 3 s when the
// hold becomes 6 s.
void rescale_stops(CameraShot& shot, double old_hold) noexcept {
    if (!(old_hold > 0.0)) return;
    for (ShotStop& s : shot.stops) s.after = s.after * shot.hold / old_hold;
}

}  // namespace

Span clip_source_bounds(const Clip& clip) noexcept {
    const double lo = clip.source_in_or_zero();
    return {lo, lo + clip.duration};
}

double source_time_at(const Clip& clip, double p) noexcept {
    // Positions before the clip map to its source in point; positions past its end are not
    // limited.
    return std::fmax(0.0, p - clip.timeline_start) + clip.source_in_or_zero();
}

// The two ends are not compared with each other, so crowded neighbours can give lo above hi;
// callers that clamp to the room must allow for that.
Span shot_room(const std::vector<CameraShot>& shots, std::size_t n, double lo, double hi) noexcept {
    Span room{lo, hi};
    if (n > 0 && n - 1 < shots.size()) room.lo = std::fmax(lo, shots[n - 1].end());
    if (n + 1 < shots.size()) room.hi = std::fmin(hi, shots[n + 1].start());
    return room;
}

CameraShot new_preset_shot(ShotPresetKind kind, const CameraView& base, double at, ShotCurve style) {
    CameraShot shot;
    shot.name = std::string(shot_preset_name(kind));
    switch (kind) {
        case ShotPresetKind::Me:
            shot.view = {wrap_degrees(base.yaw_deg + 180.0), 6.0, 0.0, 85.0, 0.0};
            // own_view in the lane rows replaces this yaw and pitch by the rider's direction when
            // the clip has one.
            shot.looks_at_me = true;
            break;
        case ShotPresetKind::Left: shot.view = {wrap_degrees(base.yaw_deg - 90.0), 0.0, 0.0, base.hfov_deg, base.lens}; break;
        case ShotPresetKind::Right: shot.view = {wrap_degrees(base.yaw_deg + 90.0), 0.0, 0.0, base.hfov_deg, base.lens}; break;
        case ShotPresetKind::Behind: shot.view = {wrap_degrees(base.yaw_deg + 180.0), 12.0, 0.0, 100.0, 0.0}; break;
        case ShotPresetKind::Planet: shot.view = {base.yaw_deg, -90.0, 0.0, 300.0, 1.0}; break;
        case ShotPresetKind::Wide: shot.view = {base.yaw_deg, base.pitch_deg, 0.0, 170.0, 1.0}; break;
    }
    shot.style = style;
    shot.at = at;
    shot.hold = 3.0;
    // A cut takes no time on either side; other styles start with one second each way. Neither
    // swings nor hold are checked against neighbours here, which is the work of fit_shot_in_gap.
    const double swing = style == ShotCurve::Cut ? 0.0 : 1.0;
    shot.swing_in = swing;
    shot.swing_out = swing;
    return shot;
}

std::size_t insert_shot_sorted(std::vector<CameraShot>& shots, CameraShot shot) {
    // lower bound on `at`, written out so that a NaN anywhere cannot break the search
    std::size_t first = 0;
    std::size_t count = shots.size();
    while (count > 0) {
        const std::size_t step = count / 2;
        // The strict comparison puts the new Shot before equal ones: 3 inserted into 1, 3, 3 gets
        // index 1.
        if (shots[first + step].at < shot.at) {
            first += step + 1;
            count -= step + 1;
        } else {
            count = step;
        }
    }
    shots.insert(shots.begin() + static_cast<std::ptrdiff_t>(first), std::move(shot));
    return first;
}

std::optional<CameraShot> fit_shot_in_gap(const std::vector<CameraShot>& shots, CameraShot shot, double lo, double hi) {
    const double x = shot.at;
    if (!(x >= lo && x <= hi)) return std::nullopt;  // also a NaN time
    double gap_lo = lo;
    double gap_hi = hi;
    // Looks at the whole list rather than index neighbours, since the Shot has no index yet.
    for (const CameraShot& other : shots) {
        if (other.window_holds(x)) return std::nullopt;
        if (other.end() <= x) gap_lo = std::fmax(gap_lo, other.end());
        if (other.start() >= x) gap_hi = std::fmin(gap_hi, other.start());
    }
    const double min_hold = std::fmax(min_plain_hold, last_stop_after(shot));
    // Swings keep their length; the hold is the part that gives way, down to this minimum.
    if (!(shot.swing_in + min_hold + shot.swing_out <= gap_hi - gap_lo)) return std::nullopt;
    // Moves `at` just enough for the swings and the shortest hold, then fits the hold to what is
    // left. In a gap from 0 to 4 with swings of 1 and no Stops, a Shot at 3.5 goes to 2.7 and
    // holds 0.3.
    shot.at = clamp_to(x, gap_lo + shot.swing_in, gap_hi - min_hold - shot.swing_out);
    shot.hold = std::fmax(min_hold, std::fmin(shot.hold, gap_hi - shot.swing_out - shot.at));
    return shot;
}

void retime_shot(std::vector<CameraShot>& shots, std::size_t index, const CameraShot& snapshot, ShotKey key,
                 std::size_t stop_index, double delta, double lo, double hi) {
    if (index >= shots.size()) return;
    if (std::isnan(delta)) delta = 0.0;
    const Span room = shot_room(shots, index, lo, hi);
    // Starts from the snapshot, not the list entry, so delta is the whole movement since the
    // snapshot and repeated calls do not add up.
    CameraShot s = snapshot;
    const double min_hold = retime_min_hold(snapshot);

    switch (key) {
        case ShotKey::Body: {
            const double lower = room.lo + s.swing_in;
            // The fmax keeps the limits in order when the Shot is longer than its room; its start
            // then stays at the room's start.
            s.at = clamp_to(s.at + delta, lower, std::fmax(lower, room.hi - s.hold - s.swing_out));
            break;
        }
        case ShotKey::At: {
            double upper = 0.0;
            if (is_scaled(s)) {
                upper = s.hold - min_hold;
            } else {
                upper = s.hold - min_plain_hold;
                // Stops that keep their source times come closer to the arrival as it moves later,
                // so the first one limits the drag.
                if (!s.stops.empty()) upper = std::fmin(upper, s.stops.front().after - stop_spacing);
            }
            upper = std::fmax(0.0, upper);
            // Never above 0, so a Shot that already starts before its room is not pushed by a zero
            // delta.
            const double lower = std::fmin(0.0, room.lo + s.swing_in - s.at);
            // The hold's end stays put: what `at` gains the hold loses. With `at` 5, hold 3 and no
            // Stops, a delta of 3 is limited to 2.7, giving `at` 7.7 and hold 0.3.
            const double shift = clamp_to(delta, lower, upper);
            const double old_hold = s.hold;
            s.at += shift;
            s.hold -= shift;
            if (is_scaled(s)) {
                rescale_stops(s, old_hold);
            } else {
                for (ShotStop& stop : s.stops) stop.after -= shift;  // Stops keep their source times
            }
            break;
        }
        case ShotKey::HoldEnd: {
            const double old_hold = s.hold;
            // min_hold already covers the last Stop of an unscaled Shot, so shortening leaves no
            // Stop beyond the hold.
            s.hold = clamp_to(s.hold + delta, min_hold, std::fmax(min_hold, room.hi - s.swing_out - s.at));
            if (is_scaled(s)) rescale_stops(s, old_hold);
            break;
        }
        case ShotKey::SwingInStart:
            // Subtracted because dragging the start later shortens the swing.
            s.swing_in = clamp_to(s.swing_in - delta, min_swing, std::fmax(min_swing, std::fmin(max_swing, s.at - room.lo)));
            break;
        case ShotKey::SwingOutEnd:
            s.swing_out =
                clamp_to(s.swing_out + delta, min_swing, std::fmax(min_swing, std::fmin(max_swing, room.hi - s.at - s.hold)));
            break;
        case ShotKey::Stop: {
            // Leaves before the write at the end, so the list entry stays as it is.
            if (stop_index >= s.stops.size()) return;
            const double lower = stop_index > 0 ? s.stops[stop_index - 1].after + stop_spacing : stop_spacing;
            // The last Stop may reach the hold's end itself; between Stops the spacing applies.
            double upper = stop_index + 1 < s.stops.size() ? s.stops[stop_index + 1].after - stop_spacing : s.hold;
            upper = std::fmax(lower, upper);
            s.stops[stop_index].after = clamp_to(s.stops[stop_index].after + delta, lower, upper);
            break;
        }
    }
    shots[index] = std::move(s);
}

void set_shot_move(std::vector<CameraShot>& shots, std::size_t index, ShotCurve style, double lo, double hi) {
    if (index >= shots.size()) return;
    const Span room = shot_room(shots, index, lo, hi);
    CameraShot& s = shots[index];
    s.curve_in.reset();
    s.curve_out.reset();
    for (ShotStop& stop : s.stops) stop.curve.reset();
    if (style == ShotCurve::Cut) {
        s.swing_in = 0.0;
        s.swing_out = 0.0;
    } else if (s.style == ShotCurve::Cut) {
        // A Shot leaving Cut has no swings yet and gets up to one second on each side, as far as
        // the room allows. A change between two moving styles keeps the swing lengths.
        s.swing_in = clamp_to(s.at - room.lo, 0.0, 1.0);
        s.swing_out = clamp_to(room.hi - s.at - s.hold, 0.0, 1.0);
    }
    // Assigned last because the test above needs the old style.
    s.style = style;
}

void set_segment_curve(CameraShot& shot, ShotKey key, std::size_t stop_index, std::optional<ShotCurve> curve) {
    switch (key) {
        case ShotKey::At:
            // Each curve is stored where its segment ends: leaving the arrival sets the first
            // Stop, leaving a Stop sets the next one. With no such Stop the call changes nothing,
            // and an empty curve means the Shot's style applies.
            if (!shot.stops.empty()) shot.stops.front().curve = curve;
            break;
        case ShotKey::Stop:
            if (stop_index + 1 < shot.stops.size()) shot.stops[stop_index + 1].curve = curve;
            break;
        case ShotKey::SwingInStart: shot.curve_in = curve; break;
        case ShotKey::HoldEnd: shot.curve_out = curve; break;
        case ShotKey::Body:
        case ShotKey::SwingOutEnd: break;
    }
}

std::size_t add_stop(CameraShot& shot, double t, const CameraView& view) {
    double rel = t - shot.at;
    // A Stop needs 0.2 s to the arrival, to the hold's end and to every other Stop.
    bool fits = rel >= stop_spacing && rel <= shot.hold - stop_spacing;
    for (const ShotStop& s : shot.stops)
        if (!(std::fabs(rel - s.after) >= stop_spacing)) fits = false;
    if (!fits) {
        double a = 0.0;
        for (const ShotStop& s : shot.stops) a = std::fmax(a, s.after);
        // The asked time is dropped. With the last Stop at 2.5 s in a 3 s hold, the hold grows to
        // 4.5 s and the new Stop lands at 3.5 s. Neighbouring Shots are not known here;
        // shot_outside_room can test the result.
        shot.hold = std::fmax(shot.hold, a + 2.0);
        rel = a + (shot.hold - a) * 0.5;
    }
    std::size_t i = 0;
    while (i < shot.stops.size() && !(shot.stops[i].after >= rel)) ++i;
    shot.stops.insert(shot.stops.begin() + static_cast<std::ptrdiff_t>(i), ShotStop{rel, view, std::nullopt});
    return i;
}

std::vector<KeyTime> shot_key_times(const CameraShot& shot) {
    std::vector<KeyTime> keys;
    keys.reserve(shot.stops.size() + 4);
    keys.push_back({ShotKey::SwingInStart, 0, shot.start()});
    keys.push_back({ShotKey::At, 0, shot.at});
    for (std::size_t i = 0; i < shot.stops.size(); ++i) keys.push_back({ShotKey::Stop, i, shot.at + shot.stops[i].after});
    keys.push_back({ShotKey::HoldEnd, 0, shot.hold_end()});
    keys.push_back({ShotKey::SwingOutEnd, 0, shot.end()});
    return keys;
}

bool shot_outside_room(const std::vector<CameraShot>& shots, std::size_t index, double lo, double hi) noexcept {
    if (index >= shots.size()) return false;
    const Span room = shot_room(shots, index, lo, hi);
    const CameraShot& s = shots[index];
    // The tolerance keeps rounding errors between touching Shots from counting as an overlap.
    return room.lo - 1e-9 > s.start() || s.end() > room.hi + 1e-9;
}

}  // namespace corvanta::timeline::camera
