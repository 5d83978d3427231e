/*
 * Checks how camera Shots become key markers and lane rows on the timeline. Shot times are in
 * source time, and both paths place them with timeline start + time - source in. The marker tests
 * follow one Shot through its key times, curves and views; the lane tests check which Shots of a
 * clip are kept and where their spans fall. The small builders supply default Shots and clips, so
 * each test states just the values it depends on.
 */
#include "timeline/camera_lane_rows.h"

#include <gtest/gtest.h>

using namespace corvanta::timeline;
using namespace corvanta::timeline::camera;

namespace {

// With these defaults a Shot covers at - 1 to at + 5: one second of swing in, four of hold, one of
// swing out. The expected times below rely on that.
CameraShot shot(double at, std::vector<ShotStop> stops = {}) {
    CameraShot s;
    s.name = "Shot";
    s.at = at;
    s.hold = 4;
    s.swing_in = 1;
    s.swing_out = 1;
    s.view = {30, 5, 2, 90, 0};
    s.stops = std::move(stops);
    return s;
}

ClipReframe reframe(double base_yaw = 0, std::optional<MeDirection> me = std::nullopt) {
    ClipReframe r;
    r.base.yaw_deg = base_yaw;
    r.me = me;
    return r;
}

// With the default start and source in of 0, marker times equal the Shot's own source times.
std::vector<CameraKeyRow> markers(const CameraShot& s, double start = 0, double source_in = 0, const ClipReframe& r = reframe()) {
    return build_key_markers(shot_key_times(s), s, start, source_in, r);
}

}  // namespace

// A marker's curve describes the movement that leaves that key. The At key has none here because
// the view holds still until HoldEnd, and the two outer keys have no view of their own.
TEST(CameraKeyMarkers, ShotWithoutStops) {
    CameraShot s = shot(10);
    s.curve_in = ShotCurve::Late;
    const auto m = markers(s);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].kind, ShotKey::SwingInStart);
    EXPECT_EQ(m[0].curve, ShotCurve::Late);
    EXPECT_FALSE(m[0].view);
    EXPECT_EQ(m[1].kind, ShotKey::At);
    EXPECT_FALSE(m[1].curve);
    EXPECT_EQ(m[1].view, s.view);
    EXPECT_EQ(m[2].kind, ShotKey::HoldEnd);
    EXPECT_EQ(m[2].curve, ShotCurve::Smooth);  // no curve_out: the style
    EXPECT_EQ(m[2].view, s.view);
    EXPECT_EQ(m[3].kind, ShotKey::SwingOutEnd);
    EXPECT_FALSE(m[3].curve);
    EXPECT_FALSE(m[3].view);
    EXPECT_EQ((std::vector<double>{m[0].time, m[1].time, m[2].time, m[3].time}), (std::vector<double>{9, 10, 14, 15}));

    // With no curve_in either, the swing in takes the Shot's style, just as the swing out did
    // above.
    s.curve_in.reset();
    s.style = ShotCurve::Glide;
    EXPECT_EQ(markers(s)[0].curve, ShotCurve::Glide);
}

// A Stop stores the curve of the move towards it, while the marker shows the curve on the key
// where that move begins. Each Stop's curve therefore appears one marker earlier.
TEST(CameraKeyMarkers, ShotWithThreeStops) {
    CameraShot s = shot(10, {{1, {40, 0, 0, 90, 0}, ShotCurve::Linear},
                             {2, {50, 0, 0, 90, 0}, std::nullopt},
                             {3, {60, 0, 0, 80, 1}, ShotCurve::Glide}});
    s.style = ShotCurve::Cut;
    const auto m = markers(s);
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m[1].curve, ShotCurve::Linear);  // At: the first Stop's curve
    EXPECT_EQ(m[2].kind, ShotKey::Stop);
    EXPECT_EQ(m[2].stop_index, 0u);
    EXPECT_EQ(m[2].curve, ShotCurve::Cut);  // Stop 1 has no curve: the style
    EXPECT_EQ(m[3].curve, ShotCurve::Glide);
    EXPECT_FALSE(m[4].curve);  // the last Stop holds
    EXPECT_EQ(m[4].view->yaw_deg, 60);
    EXPECT_EQ(m[5].kind, ShotKey::HoldEnd);
    EXPECT_EQ(m[5].view, (CameraView{60, 0, 0, 80, 1}));  // the last Stop's view
    // Stop times count from the Shot's at: 10 + 2 = 12.
    EXPECT_EQ(m[3].time, 12);
}

TEST(CameraKeyMarkers, LooksAtMeAndRelativeYaw) {
    CameraShot s = shot(10, {{1, {40, 0, 0, 90, 0}, std::nullopt}});
    s.looks_at_me = true;
    const MeDirection me{100, -20};
    // only "me" and looks_at_me together aim at the rider
    EXPECT_EQ(markers(s, 0, 0, reframe(0))[1].view->yaw_deg, 30);
    s.looks_at_me = false;
    EXPECT_EQ(markers(s, 0, 0, reframe(0, me))[1].view->yaw_deg, 30);
    s.looks_at_me = true;
    // The rider is at yaw 100 and the base at 10, so the aimed view shows 90. The Stop's yaw of 40
    // is made relative to the same base and shows 30.
    const auto m = markers(s, 0, 0, reframe(10, me));
    EXPECT_EQ(m[1].view, (CameraView{90, -20, 2, 90, 0}));  // me yaw relative to the base; roll, fov, lens kept
    EXPECT_EQ(m[2].view->yaw_deg, 30);                      // Stops are never aimed at the rider

    // Results lie from -180 up to but not including 180, so a half turn comes out as -180 from
    // either side. For example, 170 - (-170) = 340 wraps to -20, and -600 needs two full turns to
    // reach 120.
    struct Case {
        double yaw, base, expected;
    } cases[] = {{170, -170, -20}, {-170, 170, 20}, {10, 10, 0}, {180, 0, -180}, {-180, 0, -180}, {190, 0, -170}, {-600, 0, 120}};
    for (const Case& c : cases) EXPECT_EQ(relative_yaw(c.yaw, c.base), c.expected) << c.yaw << " " << c.base;
}

// The first case gives 10 + 6 - 4 = 12.
TEST(CameraKeyMarkers, PlacedByTimelineStartAndSourceIn) {
    const CameraShot s = shot(6);
    EXPECT_EQ(markers(s, 10, 4)[1].time, 12);
    EXPECT_EQ(markers(s, 10, 0)[1].time, 16);
    EXPECT_EQ(markers(s, 10, 6)[0].time, 9);  // before the clip's start: still there
}

TEST(CameraLaneRows, OnlyShotsThatReachIntoTheClip) {
    Clip c;
    c.id = 7;
    c.timeline_start = 100;
    c.duration = 20;
    c.source_in = 10;  // the clip shows media 10..30
    ClipReframe r = reframe();
    r.shots = {shot(5), shot(12), shot(29), shot(31)};  // windows 4-10, 11-17, 28-34, 30-36
    r.shots[1].style = ShotCurve::Cut;
    c.reframe = r;
    Clip plain;
    plain.id = 8;
    const CameraLaneRows rows = build_camera_lane_rows({plain, c});
    ASSERT_EQ(rows.shots.size(), 2u);  // a window touching the media's edge does not count
    // The index is the Shot's position in the clip's full list, so skipped Shots still count and
    // the key leads back to the right one.
    EXPECT_EQ(rows.shots[0].shot_key, (ShotRef{7, 1}));
    EXPECT_TRUE(rows.shots[0].no_swing);
    EXPECT_EQ(rows.shots[0].t0, 101);
    EXPECT_EQ(rows.shots[1].shot_key, (ShotRef{7, 2}));
    EXPECT_FALSE(rows.shots[1].no_swing);
    EXPECT_EQ(rows.shots[1].t3, 124);  // past the clip's end: the lane clamps it to hi
    EXPECT_EQ(rows.shots[1].lo, 100);
    EXPECT_EQ(rows.shots[1].hi, 120);
    // The clip without a reframe adds no entry here.
    ASSERT_EQ(rows.clips.size(), 1u);
    EXPECT_EQ(rows.clips[0].source_in, 10);
}

namespace {

Clip clip_360(double start, double source_in, double duration, std::vector<CameraShot> shots) {
    Clip c;
    c.id = 4;
    c.timeline_start = start;
    // A source in of 0 is left unset, which lets a test cover a clip that has no source start.
    if (source_in != 0) c.source_in = source_in;
    c.duration = duration;
    c.reframe = reframe();
    c.reframe->shots = std::move(shots);
    return c;
}

CameraShot timed(double at, double swing_in, double hold, double swing_out) {
    CameraShot s = shot(at);
    s.swing_in = swing_in;
    s.hold = hold;
    s.swing_out = swing_out;
    return s;
}

}  // namespace

// The clip starts at 10 and shows media from 30, so source times move back by 20: the window 34 to
// 39 becomes 14 to 19, and the Stop at 35 + 2 = 37 lands on 17.
TEST(LaneShotSpans, SourceTimesPlacedOnTheTimeline) {
    auto s = timed(35, 1, 3, 1);
    s.stops = {{2, {}, std::nullopt}};
    const auto spans = lane_shot_spans(clip_360(10, 30, 20, {s}));
    ASSERT_EQ(spans.size(), 1u);
    const auto& r = spans[0];
    EXPECT_EQ((std::vector<double>{r.t0, r.t1, r.t2, r.t3}), (std::vector<double>{14, 15, 18, 19}));
    EXPECT_EQ(r.stop_times, std::vector<double>{17});
    EXPECT_EQ(r.lo, 10);
    EXPECT_EQ(r.hi, 30);
    EXPECT_EQ(r.shot_key, (ShotRef{4, 0}));
    EXPECT_FALSE(r.no_swing);
}

TEST(LaneShotSpans, TouchingShotsSkippedAndIndicesCountEveryShot) {
    // Clip media 30..50: the first Shot ends exactly at 30, the last starts exactly at 50.
    auto cut = timed(40, 1, 2, 1);
    cut.style = ShotCurve::Cut;
    const auto spans = lane_shot_spans(clip_360(0, 30, 20, {timed(28, 1, 1, 1), cut, timed(51, 1, 1, 1)}));
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].shot_key.index, 1u);
    EXPECT_TRUE(spans[0].no_swing);
    EXPECT_EQ(spans[0].t1, 10);

    // Without a source start the Shots count from source time 0.
    const auto from_zero = lane_shot_spans(clip_360(5, 0, 20, {timed(3, 1, 1, 1)}));
    ASSERT_EQ(from_zero.size(), 1u);
    EXPECT_EQ(from_zero[0].t1, 8);
    // A clip without a reframe has no Shots to place, so the result is empty.
    EXPECT_TRUE(lane_shot_spans(Clip{}).empty());
}
