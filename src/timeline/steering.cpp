/*
 * Carries a steering take from its first sample to a finished Shot. Starting fixes the limit and
 * records the view at the playhead; drags then change only the follower's target, and ticks step
 * the follower and append samples. Committing reads the samples and leaves the take unchanged.
 * Ticks read the last sample, so a take must hold at least one, as a started one does.
 */
#include "timeline/steering.h"

#include <cmath>

#include "core/numeric.h"
#include "timeline/camera_view_at.h"

namespace corvanta::timeline::camera_steer {

SteerStart start_steering(ClipId clip_id, const ClipReframe& reframe, camera::Span bounds, double s, SteerFeel feel) {
    SteerStart result;
    for (const CameraShot& shot : reframe.shots)
        if (shot.window_holds(s)) return result;  // not applicable: that Shot is aimed instead

    double limit = bounds.hi;
    const CameraShot* next = nullptr;
    for (const CameraShot& shot : reframe.shots)
        if (shot.start() > s && (!next || shot.start() < next->start())) next = &shot;
    if (next) limit = std::fmin(limit, next->start());

    // Written negated so that a NaN difference is refused too. With a limit of 10, s = 8.5 leaves
    // 1.5 and is refused, while s = 8 starts.
    if (!(limit - s >= min_steer_room)) {
        result.status = SteerStartStatus::Refused;
        result.notice =
            next ? "No room to steer before \u201c" + next->name + "\u201d" : "No room to steer before the end of the clip";
        return result;
    }

    const CameraView v = camera::view_at_time(reframe.base, reframe.me, reframe.shots, s);
    SteerTake take;
    take.clip_id = clip_id;
    take.samples = {{s, v}};
    if (next) take.next_shot_name = next->name;
    // Current and target begin equal, so there is nothing to catch up until the first drag.
    take.follower.current = v;
    take.follower.target = v;
    take.follower.feel = feel;
    take.limit = limit;
    result.status = SteerStartStatus::Started;
    result.take = std::move(take);
    return result;
}

void steer_drag(SteerTake& take, double dx, double dy, double preview_width, double preview_height) {
    CameraView& target = take.follower.target;
    // The width of a 16:9 picture fitted into the preview, at least 1 to keep the division valid.
    // A 1000 x 450 preview gives 800, so 100 px at a 90 degree field turn 11.25 degrees.
    const double width = std::fmax(1.0, std::fmin(preview_width, preview_height * 16.0 / 9.0));
    const double deg_per_px = target.hfov_deg / width;
    target.yaw_deg -= deg_per_px * dx;
    const bool planet = target.lens >= 0.5 && target.pitch_deg <= -60.0;
    if (!planet) target.pitch_deg += deg_per_px * dy;
    target.pitch_deg = clamp_to(target.pitch_deg, -85.0, 85.0);
}

SteerTickResult steer_tick(SteerTake& take, double now) {
    const double last = take.samples.back().t;
    // Measured from the last recorded sample, not the last tick. After a sample at 5.0, 4.97 is
    // tolerated, while 4.9 and 5.6 commit.
    if (now < last - 0.05 || now - last > 0.5) return SteerTickResult::Commit;
    SteerTickResult result = SteerTickResult::Waiting;
    if (now > last) {
        take.samples.push_back({now, follow_step(take.follower, now - last)});
        result = SteerTickResult::Recorded;
    }
    // Checked after recording, so a tick that returns Commit may have added a sample.
    if (now >= take.limit - commit_before_limit) return SteerTickResult::Commit;
    return result;
}

SteerCommit commit_steer_take(const SteerTake& take, const CameraView& base, std::vector<CameraShot>& shots) {
    SteerCommit result;
    if (take.samples.empty()) return result;
    const double last = take.samples.back().t;
    // The room left after the last sample, held between 0.1 and 0.8: limit 10 and last 9.7 give
    // 0.3.
    const double swing_out = std::fmax(0.1, std::fmin(0.8, take.limit - last));
    if (auto shot = take_to_shot(take.samples, base, swing_out)) {
        result.inserted = camera::insert_shot_sorted(shots, std::move(*shot));
        result.notice = std::string(steer_made_notice);
    } else if (last - take.samples.front().t < 0.8) {
        result.notice = std::string(steer_too_short_notice);
    }
    return result;
}

}  // namespace corvanta::timeline::camera_steer
