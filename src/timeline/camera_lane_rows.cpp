/*
 * Converts the Shots of the clips from source time into rows on the timeline. For each clip with
 * 360 settings, the Shots that overlap its media become spans; their key times become markers, and
 * each marker looks up the curve that leaves the key and the view held there. The results are
 * built anew from the clips, which are only read. Curve lookup has to mirror set_segment_curve,
 * which stores a curve at the end of its segment.
 */
#include "timeline/camera_lane_rows.h"

#include <cmath>

namespace corvanta::timeline::camera {
namespace {

std::optional<ShotCurve> or_style(const std::optional<ShotCurve>& c, ShotCurve style) { return c ? *c : style; }

// The rider's direction replaces yaw and pitch alone, and only when the clip has one and the Shot
// asks for it; the other view values stay the Shot's own.
CameraView own_view(const CameraShot& shot, const ClipReframe& reframe) {
    CameraView v = shot.view;
    if (reframe.me && shot.looks_at_me) {
        v.yaw_deg = reframe.me->yaw_deg;
        v.pitch_deg = reframe.me->pitch_deg;
    }
    return v;
}

}  // namespace

std::optional<ShotCurve> curve_leaving(const CameraShot& shot, ShotKey key, std::size_t stop_index) {
    switch (key) {
        case ShotKey::SwingInStart: return or_style(shot.curve_in, shot.style);
        case ShotKey::At:
            if (shot.stops.empty()) return std::nullopt;
            return or_style(shot.stops.front().curve, shot.style);
        case ShotKey::Stop:
            // Written with + 1 because size() - 1 would wrap around for a Shot without Stops.
            // After the last Stop the camera holds, so no curve leaves it.
            if (stop_index + 1 >= shot.stops.size()) return std::nullopt;
            return or_style(shot.stops[stop_index + 1].curve, shot.style);
        case ShotKey::HoldEnd: return or_style(shot.curve_out, shot.style);
        case ShotKey::SwingOutEnd:
        case ShotKey::Body: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<CameraView> view_at_key(const CameraShot& shot, ShotKey key, std::size_t stop_index, const ClipReframe& reframe) {
    switch (key) {
        case ShotKey::At: return own_view(shot, reframe);
        case ShotKey::Stop:
            if (stop_index >= shot.stops.size()) return std::nullopt;
            return shot.stops[stop_index].view;
        case ShotKey::HoldEnd:
            // The hold ends on whatever view came last: the last Stop's, or the Shot's own without
            // Stops.
            if (shot.stops.empty()) return own_view(shot, reframe);
            return shot.stops.back().view;
        case ShotKey::SwingInStart:
        case ShotKey::SwingOutEnd:
        case ShotKey::Body: return std::nullopt;
    }
    return std::nullopt;
}

double relative_yaw(double yaw, double base_yaw) noexcept {
    // Adding 180 before the remainder and taking it off afterwards centres the range on 0; the
    // other 360 keeps usual differences positive. Yaw 10 against base 350 gives 200 and then 20,
    // while a difference of exactly 180 gives -180.
    double r = std::fmod(yaw - base_yaw + 540.0, 360.0);
    // fmod keeps the sign of its first operand, so a difference below -540 needs this turn added.
    if (r < 0.0) r += 360.0;
    return r - 180.0;
}

std::vector<CameraKeyRow> build_key_markers(const std::vector<KeyTime>& keys, const CameraShot& shot, double timeline_start,
                                            double source_in, const ClipReframe& reframe) {
    std::vector<CameraKeyRow> out;
    out.reserve(keys.size());
    for (const KeyTime& key : keys) {
        CameraKeyRow row;
        row.kind = key.key;
        row.stop_index = key.stop_index;
        // A key at source second 12 in a clip that starts at 30 with source in 10 lands at 32.
        // Times are not clamped, so a marker may lie outside the clip.
        row.time = timeline_start + (key.time - source_in);
        row.curve = curve_leaving(shot, key.key, key.stop_index);
        if (auto v = view_at_key(shot, key.key, key.stop_index, reframe)) {
            // Changes the returned copy, not the Shot; pitch and the other values stay absolute.
            v->yaw_deg = relative_yaw(v->yaw_deg, reframe.base.yaw_deg);
            row.view = *v;
        }
        out.push_back(row);
    }
    return out;
}

std::vector<CameraShotRow> lane_shot_spans(const Clip& clip) {
    std::vector<CameraShotRow> spans;
    if (!clip.reframe) return spans;
    const double s = clip.source_in_or_zero();
    const double t0 = clip.timeline_start;
    const double d = clip.duration;
    auto place = [&](double u) { return t0 + (u - s); };
    const auto& shots = clip.reframe->shots;
    for (std::size_t n = 0; n < shots.size(); ++n) {
        const CameraShot& shot = shots[n];
        // Both strict: a Shot that only touches the clip's media at an end is not shown.
        if (!(s < shot.end() && s + d > shot.start())) continue;
        CameraShotRow row;
        row.name = shot.name;
        for (const ShotStop& stop : shot.stops) row.stop_times.push_back(place(shot.at + stop.after));
        row.keys = build_key_markers(shot_key_times(shot), shot, t0, s, *clip.reframe);
        row.shot_key = {clip.id, n};
        // These four may reach past the clip on either side; lo and hi carry the limits
        // separately.
        row.t0 = place(shot.start());
        row.t1 = place(shot.at);
        row.t2 = place(shot.hold_end());
        row.t3 = place(shot.end());
        row.lo = t0;
        row.hi = std::fmax(t0, t0 + d);  // never below lo, even for a broken duration
        row.no_swing = shot.style == ShotCurve::Cut;
        spans.push_back(std::move(row));
    }
    return spans;
}

CameraLaneRows build_camera_lane_rows(const std::vector<Clip>& clips) {
    CameraLaneRows rows;
    for (const Clip& clip : clips) {
        if (!clip.reframe) continue;
        for (auto& row : lane_shot_spans(clip)) rows.shots.push_back(std::move(row));
        // Added even when none of the clip's Shots is shown, so the number of clip rows does not
        // depend on the Shot rows.
        rows.clips.push_back({*clip.reframe, clip.timeline_start, clip.source_in_or_zero(), clip.duration});
    }
    return rows;
}

}  // namespace corvanta::timeline::camera
