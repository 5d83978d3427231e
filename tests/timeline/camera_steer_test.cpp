/*
 * Checks steering from the drag to the finished Shot: steer_drag moves a follower's target,
 * follow_step brings the current view toward it, steer_tick records samples, take_to_shot thins
 * them into a Shot, and commit_steer_take inserts that Shot into a sorted list. The follower keeps
 * its yaw unwrapped so that it can cross 180 without a jump, while returned views and samples are
 * wrapped. The thinning tests use takes computed from formulas, and two of them replay the Shot
 * with view_at_time.
 */
#include "timeline/camera_steer.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

#include "timeline/camera_view_at.h"
#include "timeline/steering.h"

using namespace corvanta::timeline;
using namespace corvanta::timeline::camera_steer;

namespace {

// Roll is 3 here and 0 in the samples from take_of, so a test can tell which of the two a Shot
// took.
const CameraView base{0, 0, 3, 100, 0};

// Samples every `step` seconds from t0 to t1 (inclusive); yaw given unwrapped and stored wrapped
// as the follower reports it.
std::vector<SteerSample> take_of(
    double t0, double t1, double step, const std::function<double(double)>& yaw,
    const std::function<double(double)>& pitch = [](double) { return 0.0; }) {
    std::vector<SteerSample> take;
    // Rounded, since 0.7 / 0.1 comes out just under 7 in doubles and truncation would lose the
    // last sample.
    const int n = static_cast<int>(std::lround((t1 - t0) / step));
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + i * step;
        take.push_back({t, {wrap_degrees(yaw(t - t0)), pitch(t - t0), 0, 100, 0}});
    }
    return take;
}

std::vector<double> key_yaws(const CameraShot& s) {
    std::vector<double> out = {s.view.yaw_deg};
    for (const ShotStop& st : s.stops) out.push_back(st.view.yaw_deg);
    return out;
}

}  // namespace

TEST(FollowStep, FarTargetIsSeenAsRateTimesSmoothTime) {
    // smooth feel: R x S = 90 x 0.45 = 40.5 degrees
    SteerFollower far;
    far.feel = SteerFeel::Smooth;
    far.target.yaw_deg = 100;
    // Copied before either follower steps, so the two differ only in their target; 100 must act as
    // if it were 40.5.
    SteerFollower near = far;
    near.target.yaw_deg = 40.5;
    const double dt = 1.0 / 30.0;
    EXPECT_DOUBLE_EQ(follow_step(far, dt).yaw_deg, follow_step(near, dt).yaw_deg);
    EXPECT_DOUBLE_EQ(far.yaw_velocity, near.yaw_velocity);
    EXPECT_GT(far.current.yaw_deg, 0.0);
}

TEST(FollowStep, NeverPassesTheTargetAndSettles) {
    for (SteerFeel feel : {SteerFeel::Smooth, SteerFeel::Normal, SteerFeel::Lively}) {
        SteerFollower f;
        f.feel = feel;
        f.target = {-120, 50, 7, 40, 1};
        f.current = {0, 0, 3, 100, 0};
        double previous = 0;
        // 600 steps of 1/30 s are 20 s, enough for the three feels to settle within 1e-9. The
        // checks inside the loop catch a swing past the target that the final values would hide.
        for (int i = 0; i < 600; ++i) {
            const CameraView v = follow_step(f, 1.0 / 30.0);
            EXPECT_GE(f.current.yaw_deg, -120.0);
            EXPECT_LE(f.current.yaw_deg, previous);  // moves one way only
            previous = f.current.yaw_deg;
            EXPECT_LE(f.current.pitch_deg, 50.0);
            EXPECT_GE(f.current.hfov_deg, 40.0);
            EXPECT_EQ(v.roll_deg, 3);  // roll and lens are not followed
            EXPECT_EQ(v.lens, 0);
        }
        EXPECT_NEAR(f.current.yaw_deg, -120.0, 1e-9);
        EXPECT_NEAR(f.yaw_velocity, 0.0, 1e-9);
        EXPECT_NEAR(f.current.pitch_deg, 50.0, 1e-9);
        EXPECT_NEAR(f.current.hfov_deg, 40.0, 1e-9);
    }
}

TEST(FollowStep, OvershootSnapsToTheTarget) {
    SteerFollower f;
    f.current.yaw_deg = 0;
    f.target.yaw_deg = 1;
    // One step at this speed is about 33 degrees, with 1 to go. The velocity has to be dropped
    // along with the snap, or it would carry the follower past the target on the next step.
    f.yaw_velocity = 1000;  // would fly past the target
    follow_step(f, 1.0 / 30.0);
    EXPECT_EQ(f.current.yaw_deg, 1.0);
    EXPECT_EQ(f.yaw_velocity, 0.0);
}

TEST(FollowStep, TurnRateStaysNearTheFeelsLimit) {
    for (SteerFeel feel : {SteerFeel::Smooth, SteerFeel::Normal, SteerFeel::Lively}) {
        SteerFollower f;
        f.feel = feel;
        // Even Lively covers no more than about 690 degrees in these 3 s, so the target stays out
        // of reach and the rate limit stays in force. The hfov limit of 90 is the same for the
        // three feels.
        f.target.yaw_deg = 3000;
        f.target.hfov_deg = 1000;
        const double dt = 1.0 / 30.0;
        for (int i = 0; i < 90; ++i) {
            const double yaw = f.current.yaw_deg;
            const double hfov = f.current.hfov_deg;
            follow_step(f, dt);
            EXPECT_LE((f.current.yaw_deg - yaw) / dt, feel_constants(feel).max_yaw_rate * 1.05);
            EXPECT_LE((f.current.hfov_deg - hfov) / dt, 90.0 * 1.05);
        }
    }
}

TEST(FollowStep, ContinuousYawShownWrapped) {
    SteerFollower f;
    f.current.yaw_deg = 170;
    f.target.yaw_deg = 200;
    CameraView shown{};
    double previous = 170;
    for (int i = 0; i < 300; ++i) {
        shown = follow_step(f, 1.0 / 30.0);
        EXPECT_GE(f.current.yaw_deg, previous);  // no jump at 180
        previous = f.current.yaw_deg;
    }
    EXPECT_NEAR(f.current.yaw_deg, 200, 1e-9);
    // Only the returned view is wrapped, 200 - 360 = -160. Wrapping the state as well would make
    // the remaining way to 200 look a full turn longer.
    EXPECT_NEAR(shown.yaw_deg, -160, 1e-9);
}

TEST(FollowStep, NoTimeNoChange) {
    // NaN compares false with everything, so a check for dt <= 0 alone would let it through and
    // spoil the state. The view still comes back wrapped, 190 as -170.
    for (double dt : {0.0, -0.1, std::numeric_limits<double>::quiet_NaN()}) {
        SteerFollower f;
        f.current = {190, 5, 1, 90, 0};
        f.target = {10, 50, 0, 30, 0};
        f.yaw_velocity = 12;
        const CameraView v = follow_step(f, dt);
        EXPECT_EQ(v, (CameraView{-170, 5, 1, 90, 0}));
        EXPECT_EQ(f.current.yaw_deg, 190);
        EXPECT_EQ(f.yaw_velocity, 12);
    }
}

TEST(TakeToShot, NothingForEmptyShortOrStillTakes) {
    EXPECT_FALSE(take_to_shot({}, base, 0.5));
    // The yaw turns 28 degrees, so length alone rejects this take: 0.7 s is too short and 0.8 s is
    // enough.
    EXPECT_FALSE(take_to_shot(take_of(0, 0.7, 0.1, [](double t) { return 40 * t; }), base, 0.5));
    EXPECT_TRUE(take_to_shot(take_of(0, 0.8, 0.1, [](double t) { return 40 * t; }), base, 0.5));
    // within 2 degrees in yaw, pitch and hfov the whole time
    EXPECT_FALSE(take_to_shot(take_of(
                                  0, 3, 0.1, [](double t) { return t * 0.6; }, [](double t) { return -t / 1.5; }),
                              base, 0.5));
    // across the seam: 359 is 1 degree from 0
    EXPECT_FALSE(take_to_shot(take_of(0, 3, 0.1, [](double) { return -1.0; }), base, 0.5));
}

TEST(TakeToShot, ShotFieldsFromTheKeys) {
    // a small straight turn: only the ends survive, so first, middle and last sample are used
    const auto take = take_of(
        10, 12, 0.1, [](double t) { return 5 * t; }, [](double t) { return 2 * t; });
    // The 21 samples have indices 0 to 20. Sample 0 only gives the start of the swing in, sample
    // 10 becomes the view at 11 s, and sample 20 becomes the one Stop, 1 s later.
    const auto shot = take_to_shot(take, base, 0.6);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->name, "Steered");
    EXPECT_EQ(shot->style, ShotCurve::Glide);
    EXPECT_FALSE(shot->curve_in || shot->curve_out || shot->made_from);
    EXPECT_FALSE(shot->looks_at_me);
    EXPECT_EQ(shot->at, take[10].t);
    EXPECT_EQ(shot->swing_in, take[10].t - take[0].t);
    EXPECT_EQ(shot->hold, take[20].t - take[10].t);
    EXPECT_EQ(shot->swing_out, 0.6);
    EXPECT_EQ(shot->view, (CameraView{take[10].view.yaw_deg, take[10].view.pitch_deg, 3, 100, 0}));  // base roll
    ASSERT_EQ(shot->stops.size(), 1u);
    EXPECT_EQ(shot->stops[0].after, shot->hold);
    EXPECT_FALSE(shot->stops[0].curve);
}

TEST(TakeToShot, LongSweepKeepsSegmentsUnder150Degrees) {
    const auto take = take_of(0, 3, 1.0 / 30.0, [](double t) { return 100 * t; });  // 300 degrees
    // Keys hold wrapped yaws, so a single key at 300 would read as -60 and turn the other way.
    // Steps of at most 150 keep the sign of each wrapped difference right, with a margin below
    // 180.
    const auto shot = take_to_shot(take, base, 0.8);
    ASSERT_TRUE(shot);
    const auto yaws = key_yaws(*shot);
    ASSERT_GE(yaws.size(), 2u);
    double turned = wrap_degrees(yaws[0] - base.yaw_deg);  // the swing in from Ahead
    EXPECT_GT(turned, 0.0);
    EXPECT_LE(turned, 150.0 + 1e-9);
    for (std::size_t i = 1; i < yaws.size(); ++i) {
        const double step = wrap_degrees(yaws[i] - yaws[i - 1]);
        EXPECT_GT(step, 0.0);
        EXPECT_LE(std::fabs(step), 150.0 + 1e-9);
        // Adding up the wrapped steps unrolls the turn; a sum of 300 instead of -60 shows that no
        // circle was lost between keys.
        turned += step;
    }
    EXPECT_NEAR(turned, 300, 1e-6);
    // the camera follows the real direction: always turning the same way
    const std::vector<CameraShot> alone = {*shot};
    double previous = -1;
    // The yaw is compared as returned, without wrapping. The last sample is left out; its 300
    // degrees are held as -60.
    for (std::size_t i = 0; i + 1 < take.size(); ++i) {
        const double yaw = camera::view_at_time(base, std::nullopt, alone, take[i].t).yaw_deg;
        EXPECT_GE(yaw, previous - 1e-9) << take[i].t;
        previous = yaw;
    }
}

TEST(TakeToShot, WobblyTakeIsThinnedToStopsAtLeast200msApart) {
    const auto take = take_of(
        0, 4, 0.1, [](double t) { return 60 * std::sin(3 * t); }, [](double t) { return 20 * std::sin(5 * t); });
    const auto shot = take_to_shot(take, base, 0.8);
    ASSERT_TRUE(shot);
    ASSERT_FALSE(shot->stops.empty());
    double previous = 0;  // `at`
    // The swing in is the first gap, because sample 0 does not become a Stop. The later gaps are
    // differences of `after`, which counts from `at`.
    EXPECT_GE(shot->swing_in, 0.2 - 1e-9);
    for (const ShotStop& s : shot->stops) {
        EXPECT_GE(s.after - previous, 0.2 - 1e-9);
        previous = s.after;
    }
    EXPECT_EQ(shot->stops.back().after, shot->hold);  // the final sample is the last Stop
    EXPECT_DOUBLE_EQ(shot->at + shot->hold, take.back().t);
}

TEST(TakeToShot, CalmTakeIsReplayedWithinADegree) {
    // starts at rest on Ahead, as a take from the follower does
    const auto take = take_of(
        2, 6, 1.0 / 30.0, [](double t) { return 40 * (1 - std::cos(1.2 * t)); }, [](double t) { return 10 * (1 - std::cos(t)); });
    const auto shot = take_to_shot(take, base, 0.8);
    ASSERT_TRUE(shot);
    const std::vector<CameraShot> alone = {*shot};
    for (const SteerSample& s : take) {
        const CameraView v = camera::view_at_time(base, std::nullopt, alone, s.t);
        // Wrapping the difference keeps two yaws on either side of the seam from appearing 360
        // apart; pitch has no seam.
        EXPECT_LE(std::fabs(wrap_degrees(v.yaw_deg - s.view.yaw_deg)), 1.0) << s.t;
        EXPECT_LE(std::fabs(v.pitch_deg - s.view.pitch_deg), 1.0) << s.t;
    }
}

TEST(Steering, StartRefusesInsideOrWithoutRoom) {
    ClipReframe reframe;
    reframe.base = base;
    CameraShot next;
    next.name = "Look Back";
    next.at = 11;
    next.swing_in = 1;
    next.hold = 1;
    next.swing_out = 1;  // window [10, 13]
    reframe.shots = {next};
    const camera::Span bounds{0, 20};

    EXPECT_EQ(start_steering(1, reframe, bounds, 12, SteerFeel::Normal).status, SteerStartStatus::NotApplicable);
    // The start of the window belongs to it: at 10 the swing in begins, and steering does not
    // apply.
    EXPECT_EQ(start_steering(1, reframe, bounds, 10, SteerFeel::Normal).status, SteerStartStatus::NotApplicable);
    // Room is counted up to the start of the swing in at 10, not up to `at` at 11. A room of 1.5 s
    // is refused here and before the clip end at 20, while the 1.75 s from 8.25 are enough.
    const SteerStart close = start_steering(1, reframe, bounds, 8.5, SteerFeel::Normal);
    EXPECT_EQ(close.status, SteerStartStatus::Refused);
    EXPECT_EQ(close.notice, "No room to steer before \u201cLook Back\u201d");
    const SteerStart end = start_steering(1, reframe, bounds, 18.5, SteerFeel::Normal);
    EXPECT_EQ(end.status, SteerStartStatus::Refused);
    EXPECT_EQ(end.notice, "No room to steer before the end of the clip");

    const SteerStart ok = start_steering(4, reframe, bounds, 8.25, SteerFeel::Lively);
    ASSERT_EQ(ok.status, SteerStartStatus::Started);
    ASSERT_TRUE(ok.take);
    EXPECT_EQ(ok.take->clip_id, 4u);
    EXPECT_EQ(ok.take->limit, 10);
    EXPECT_EQ(ok.take->next_shot_name, "Look Back");
    EXPECT_EQ(ok.take->samples, (std::vector<SteerSample>{{8.25, base}}));
    EXPECT_EQ(ok.take->follower.current, base);
    EXPECT_EQ(ok.take->follower.target, base);
    EXPECT_EQ(ok.take->follower.feel, SteerFeel::Lively);
}

TEST(Steering, DragTurnsTheTarget) {
    SteerTake take;
    take.follower.target = {0, 0, 0, 90, 0};
    // One pixel is 90 / 1600 = 0.05625 degrees on both axes. A drag to the right lowers the yaw,
    // so 100 pixels give -5.625.
    steer_drag(take, 100, -50, 1600, 900);  // 90 degrees over 1600 px
    EXPECT_DOUBLE_EQ(take.follower.target.yaw_deg, -5.625);
    EXPECT_DOUBLE_EQ(take.follower.target.pitch_deg, -2.8125);
    // 900 * 16 / 9 = 1600 replaces the wider 2000, so the scale is unchanged. 10000 pixels would
    // be 562.5 degrees and stop at the pitch limit.
    steer_drag(take, 0, 10000, 2000, 900);  // wider than 16:9: the width is 1600
    EXPECT_EQ(take.follower.target.pitch_deg, 85);
    // Dividing by a width of 0 gives infinity, and infinity times a drag of 0 is NaN, so the
    // divisor needs a lower bound.
    steer_drag(take, 0, 0, 0, 0);  // a collapsed preview still gives a finite turn
    EXPECT_TRUE(std::isfinite(take.follower.target.yaw_deg));

    SteerTake planet;
    planet.follower.target = {0, -90, 0, 300, 1};
    steer_drag(planet, 10, 40, 1600, 900);
    EXPECT_EQ(planet.follower.target.pitch_deg, -85);  // planet keeps its pitch, then the clamp
    EXPECT_LT(planet.follower.target.yaw_deg, 0);
}

TEST(Steering, TickRecordsAndCommits) {
    SteerTake take;
    take.samples = {{10, base}};
    take.follower.current = base;
    take.follower.target = {30, 0, 0, 100, 0};
    take.limit = 14;
    // Times are judged against the last sample, at 10. No progress, or 0.03 s backwards, adds
    // nothing and does not end the take.
    EXPECT_EQ(steer_tick(take, 10), SteerTickResult::Waiting);
    EXPECT_EQ(steer_tick(take, 9.97), SteerTickResult::Waiting);  // small step back
    EXPECT_EQ(steer_tick(take, 10.033), SteerTickResult::Recorded);
    ASSERT_EQ(take.samples.size(), 2u);
    EXPECT_GT(take.samples[1].view.yaw_deg, 0);
    // The last sample is now at 10.033: 0.133 s back and 0.567 s ahead both ask for a commit
    // without recording, while 0.467 s ahead is still recorded. steer_tick only reports Commit, so
    // the take can go on being ticked here.
    EXPECT_EQ(steer_tick(take, 9.9), SteerTickResult::Commit);   // jumped back
    EXPECT_EQ(steer_tick(take, 10.6), SteerTickResult::Commit);  // jumped ahead
    EXPECT_EQ(take.samples.size(), 2u);
    EXPECT_EQ(steer_tick(take, 10.5), SteerTickResult::Recorded);
    // Set by hand, as a tick from 10.5 straight to 13.2 would count as a jump. This Commit, unlike
    // the two before, records its sample first.
    take.samples.back().t = 13.1;
    EXPECT_EQ(steer_tick(take, 13.2), SteerTickResult::Commit);  // 0.8 s before the limit
    EXPECT_EQ(take.samples.back().t, 13.2);
}

TEST(Steering, CommitInsertsTheShotSorted) {
    SteerTake take;
    take.samples = take_of(5, 7, 0.1, [](double t) { return 30 * t; });
    take.limit = 7.5;
    CameraShot later;
    later.at = 9;
    std::vector<CameraShot> shots = {later};
    const SteerCommit made = commit_steer_take(take, base, shots);
    EXPECT_EQ(made.inserted, 0u);
    EXPECT_EQ(made.notice, steer_made_notice);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].name, "Steered");
    EXPECT_DOUBLE_EQ(shots[0].swing_out, 0.5);  // limit - last sample

    // With the limit far away the swing out is capped at 0.8 s; above, 7.5 - 7 left only 0.5.
    take.limit = 100;
    std::vector<CameraShot> more;
    commit_steer_take(take, base, more);
    EXPECT_EQ(more[0].swing_out, 0.8);

    SteerTake brief;
    brief.samples = take_of(5, 5.5, 0.1, [](double t) { return 30 * t; });
    brief.limit = 10;
    std::vector<CameraShot> none;
    const SteerCommit short_take = commit_steer_take(brief, base, none);
    EXPECT_FALSE(short_take.inserted);
    EXPECT_EQ(short_take.notice, steer_too_short_notice);
    EXPECT_TRUE(none.empty());

    SteerTake still;
    // Two seconds are long enough, but a yaw resting at half a degree is no movement, so nothing
    // is inserted.
    still.samples = take_of(5, 7, 0.1, [](double) { return 0.5; });
    const SteerCommit quiet = commit_steer_take(still, base, none);
    EXPECT_FALSE(quiet.inserted);
    EXPECT_EQ(quiet.notice, "");
}

TEST(SteerFeel, Constants) {
    // Smooth time multiplied by the yaw rate is how far ahead a target can act, 0.12 * 220 = 26.4
    // degrees for Lively. Changing Smooth's pair also breaks the 40.5 in the first FollowStep
    // test.
    EXPECT_EQ(feel_constants(SteerFeel::Smooth).smooth_time, 0.45);
    EXPECT_EQ(feel_constants(SteerFeel::Normal).max_yaw_rate, 150);
    EXPECT_EQ(feel_constants(SteerFeel::Lively).smooth_time, 0.12);
    EXPECT_EQ(feel_constants(SteerFeel::Lively).max_yaw_rate, 220);
}
