/*
 * Checks how view_at_time turns a base view, a list of shots and a time into one camera view, and
 * how glide_tangent and glide_channel shape the Glide curve. The ViewAtTime cases build their
 * shots with one helper and compare the result with values worked out by hand. A shot's window
 * runs from at minus swing_in to at plus hold plus swing_out, and stop times count from at, not
 * from the start of the window.
 */
#include "timeline/camera_view_at.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace corvanta::timeline;
using corvanta::timeline::camera::view_at_time;
namespace cam = corvanta::timeline::camera;

namespace {

constexpr double eps = 1e-9;
const CameraView base{170, 0, 0, 100, 0};

// Leaves stops and looks_at_me at their defaults, so a test that needs them sets them on the
// result. With 10, 1, 2, 1 the window is 9 to 13 and the shot's own view holds from 10 to 12.
CameraShot shot(ShotCurve style, double at, double swing_in, double hold, double swing_out, CameraView view) {
    CameraShot s;
    s.name = "S";
    s.style = style;
    s.at = at;
    s.swing_in = swing_in;
    s.hold = hold;
    s.swing_out = swing_out;
    s.view = view;
    return s;
}

// Yaw is compared as a plain number: 190 and -170 differ here although they point the same way,
// which pins down the turn that was taken.
void expect_view(const CameraView& got, const CameraView& want, const char* what) {
    EXPECT_NEAR(got.yaw_deg, want.yaw_deg, eps) << what;
    EXPECT_NEAR(got.pitch_deg, want.pitch_deg, eps) << what;
    EXPECT_NEAR(got.roll_deg, want.roll_deg, eps) << what;
    EXPECT_NEAR(got.hfov_deg, want.hfov_deg, eps) << what;
    EXPECT_NEAR(got.lens, want.lens, eps) << what;
}

}  // namespace

TEST(ViewAtTime, BaseOutsideEveryShot) {
    const std::vector<CameraShot> shots = {shot(ShotCurve::Smooth, 10, 1, 2, 1, {0, 30, 0, 60, 1})};
    // 8.999 and 13.001 lie just outside the window 9 to 13. NaN and infinity must give base too,
    // without any rounding.
    for (double t :
         {0.0, 8.999, 13.001, 100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(view_at_time(base, std::nullopt, shots, t), base) << t;
    }
    EXPECT_EQ(view_at_time(base, std::nullopt, {}, 10.0), base);
}

// The short way from 170 to -170 is +20 degrees, so the swing in runs through 180 towards 190
// without wrapping. The way out starts at the stored -170 and turns by -20, ending at -190, the
// direction of 170.
TEST(ViewAtTime, SmoothSwingTakesTheShortWayRound) {
    const CameraView target{-170, 40, 10, 60, 1};
    const std::vector<CameraShot> shots = {shot(ShotCurve::Smooth, 10, 2, 3, 2, target)};
    struct Case {
        double t;
        CameraView want;
        const char* what;
    } cases[] = {
        {8, base, "window start"},
        {9, {180, 20, 5, 80, 0.5}, "half way in"},
        {10, target, "arrived: the Shot's own view"},
        {12, target, "holding"},
        {14, {-180, 20, 5, 80, 0.5}, "half way out, from -170 the short way"},
        {15, {-190, 0, 0, 100, 0}, "window end: base's direction, not wrapped again"},
    };
    for (const Case& c : cases) expect_view(view_at_time(base, std::nullopt, shots, c.t), c.want, c.what);
    // just before arriving the swing has turned through 180 to 190, not the long way round
    EXPECT_NEAR(view_at_time(base, std::nullopt, shots, 10 - 1e-7).yaw_deg, 190, 1e-6);
}

TEST(ViewAtTime, CurvesOfTheSwingIn) {
    const CameraView target{170, 50, 0, 100, 0};
    // The swing runs from 9 to 10, so progress is t minus 9. Late stretches the last 40 %: at 9.8
    // it is at (0.8 - 0.6) / 0.4 = 0.5. Linear gives 50 * 0.25 = 12.5 and Smooth about 50 * 0.1035
    // = 5.18.
    struct Case {
        ShotCurve curve;
        double t, pitch;
    } cases[] = {
        {ShotCurve::Late, 9.6, 0},   // nothing during the first 60 %
        {ShotCurve::Late, 9.8, 25},  // S(0.5) = 0.5
        {ShotCurve::Linear, 9.25, 12.5},
        {ShotCurve::Smooth, 9.25, 50 * (6 * std::pow(0.25, 5) - 15 * std::pow(0.25, 4) + 10 * std::pow(0.25, 3))},
        {ShotCurve::Cut, 9.999, 0},
        {ShotCurve::Cut, 10, 50},
    };
    for (const Case& c : cases) {
        const std::vector<CameraShot> shots = {shot(c.curve, 10, 1, 2, 1, target)};
        EXPECT_NEAR(view_at_time(base, std::nullopt, shots, c.t).pitch_deg, c.pitch, eps) << c.t;
    }
}

TEST(ViewAtTime, CutShowsTargetUntilTheWindowEnds) {
    const CameraView target{0, 30, 0, 90, 0};
    const std::vector<CameraShot> shots = {shot(ShotCurve::Cut, 10, 1, 2, 1, target)};
    expect_view(view_at_time(base, std::nullopt, shots, 9.5), base, "swing in");
    expect_view(view_at_time(base, std::nullopt, shots, 10), target, "at");
    // Cut keeps the target through the whole swing out; the end itself, 10 + 2 + 1 = 13, already
    // gives base.
    expect_view(view_at_time(base, std::nullopt, shots, 12.99), target, "swing out");
    expect_view(view_at_time(base, std::nullopt, shots, 13), base, "end");
}

TEST(ViewAtTime, StopsAndTheirCurves) {
    CameraShot s = shot(ShotCurve::Linear, 10, 1, 4, 1, {170, 10, 0, 100, 0});
    // The first value is an offset from at, so this stop is reached at 11. An empty curve falls
    // back to the shot's own style, here Linear.
    s.stops.push_back({1, {170, 20, 0, 100, 0}, std::nullopt});
    s.stops.push_back({3, {170, 40, 0, 100, 0}, ShotCurve::Cut});
    s.stops.push_back({5, {170, 90, 0, 100, 0}, std::nullopt});  // after the hold: never reached
    const std::vector<CameraShot> shots = {s};
    struct Case {
        double t, pitch;
    } cases[] = {
        {10.5, 15},  // linear towards the first Stop
        {11, 20},    // reached
        {12.9, 20},  // cut towards the second: still at the first
        {13, 40},    // jumped
        {13.9, 40},  // the Stop past the hold is ignored: hold the last reached
        {14, 40},    // hold end
        {14.5, 20},  // swinging out from the last reached view
    };
    for (const Case& c : cases) EXPECT_NEAR(view_at_time(base, std::nullopt, shots, c.t).pitch_deg, c.pitch, eps) << c.t;
}

// The direction passed in replaces yaw and pitch alone, and only when the flag is set; roll 5 and
// field of view 85 remain the shot's.
TEST(ViewAtTime, RiderDirectionReplacesYawAndPitch) {
    CameraShot s = shot(ShotCurve::Smooth, 10, 1, 2, 1, {-10, 6, 5, 85, 0});
    s.looks_at_me = true;
    const std::vector<CameraShot> shots = {s};
    expect_view(view_at_time(base, std::nullopt, shots, 11), {-10, 6, 5, 85, 0}, "no Me: own view");
    expect_view(view_at_time(base, MeDirection{30, -20}, shots, 11), {30, -20, 5, 85, 0}, "Me");
    // shots holds a copy of s, so this change does not reach it and the last call builds a new
    // list.
    s.looks_at_me = false;
    expect_view(view_at_time(base, MeDirection{30, -20}, {s}, 11), {-10, 6, 5, 85, 0}, "not looking");
}

TEST(ViewAtTime, TouchingWindowsEarlierShotDecides) {
    // The windows run from 3 to 4 + 1 + 1 = 6 and from 6 to 7, so they share the single instant 6.
    const std::vector<CameraShot> shots = {shot(ShotCurve::Cut, 4, 1, 1, 1, {0, 11, 0, 100, 0}),
                                           shot(ShotCurve::Cut, 6, 0, 1, 0, {0, 22, 0, 100, 0})};
    // both windows hold t = 6: the first, at the end of its swing out, gives base
    EXPECT_EQ(view_at_time(base, std::nullopt, shots, 6).pitch_deg, 0);
    EXPECT_EQ(view_at_time(base, std::nullopt, shots, 6.5).pitch_deg, 22);
}

TEST(GlideTangent, HarmonicMeanAndItsZeroCases) {
    const std::vector<double> times = {0, 1, 3, 4};
    // One flag for each segment between two keys, so four times take three flags. The last
    // argument of glide_tangent is a key, not a segment.
    const std::vector<bool> all = {true, true, true};
    // d0 = 10, d1 = 5, h0 = 1, h1 = 2: 3 * 3 / ((2 + 2) / 5 + (1 + 4) / 10) = 9 / 1.3
    EXPECT_NEAR(cam::glide_tangent(times, {0, 10, 20, 25}, all, 1), 9 / 1.3, 1e-12);
    EXPECT_EQ(cam::glide_tangent(times, {0, 10, 20, 25}, all, 0), 0.0);
    EXPECT_EQ(cam::glide_tangent(times, {0, 10, 20, 25}, all, 3), 0.0);
    EXPECT_EQ(cam::glide_tangent(times, {0, 10, 5, 25}, all, 1), 0.0);   // extremum
    EXPECT_EQ(cam::glide_tangent(times, {0, 10, 10, 25}, all, 1), 0.0);  // flat next segment
    // Segment 1, which follows key 1, is not a glide, so the key is passed at rest.
    EXPECT_EQ(cam::glide_tangent(times, {0, 10, 20, 25}, {true, false, true}, 1), 0.0);
    EXPECT_EQ(cam::glide_tangent({0, 1, 1, 4}, {0, 10, 20, 25}, all, 1), 0.0);  // empty segment
}

TEST(GlideChannel, HermiteEndsAndNoOvershoot) {
    const std::vector<double> times = {0, 1, 2, 3};
    const std::vector<double> values = {0, 10, 30, 31};
    const std::vector<bool> all = {true, true, true};
    EXPECT_DOUBLE_EQ(cam::glide_channel(times, values, all, 1, 0.0), 10);
    EXPECT_DOUBLE_EQ(cam::glide_channel(times, values, all, 1, 1.0), 30);
    // The slope drops from 20 to 1 at key 2, where a plain average would carry the curve past 31.
    // The harmonic mean gives 6 / (3 / 20 + 3 / 1), about 1.9, low enough to stay in range.
    for (double u = 0; u <= 1.0; u += 0.05) {
        const double v = cam::glide_channel(times, values, all, 2, u);
        EXPECT_GE(v, 30 - 1e-12);
        EXPECT_LE(v, 31 + 1e-12);
    }
}

// Keys lie at 10, 11 and 12. The middle one has slopes 10 and 20 beside it, so its tangent is 6 /
// (3 / 10 + 3 / 20), about 13.3.
TEST(ViewAtTime, GlidePassesThroughFirstStopAndRestsAtTheLast) {
    CameraShot s = shot(ShotCurve::Glide, 10, 1, 3, 1, {170, 10, 0, 100, 0});
    s.stops.push_back({1, {170, 20, 0, 100, 0}, std::nullopt});
    s.stops.push_back({2, {170, 40, 0, 100, 0}, std::nullopt});
    const std::vector<CameraShot> shots = {s};
    auto pitch = [&](double t) { return view_at_time(base, std::nullopt, shots, t).pitch_deg; };
    EXPECT_NEAR(pitch(10), 10, eps);
    EXPECT_NEAR(pitch(11), 20, eps);
    EXPECT_NEAR(pitch(12), 40, eps);
    const double h = 1e-4;
    EXPECT_GT((pitch(11 + h) - pitch(11 - h)) / (2 * h), 1.0);  // moving through the first Stop
    // The view rests from 12 on, so the difference is taken backwards. Curvature alone adds about
    // 0.005 over this step, hence the tolerance of 1e-2.
    EXPECT_NEAR((pitch(12) - pitch(12 - h)) / h, 0.0, 1e-2);    // at rest at the second
    EXPECT_NEAR(pitch(12.5), 40, eps);                          // holds to the hold end
    EXPECT_NEAR(pitch(13), 40, eps);
    // rising keys: no overshoot between them
    for (double t = 10; t <= 12; t += 0.01) {
        EXPECT_GE(pitch(t), 10 - 1e-9);
        EXPECT_LE(pitch(t), 40 + 1e-9);
    }
    EXPECT_NEAR(pitch(14), 0, eps);  // back to base at the end
}

TEST(ViewAtTime, SmoothSegmentBeforeGlidesGivesZeroTangentThere) {
    CameraShot s = shot(ShotCurve::Glide, 10, 1, 3, 1, {170, 10, 0, 100, 0});
    // The curve belongs to the segment that leads to the stop, so only 10 to 11 is Smooth. The key
    // at 12 lies between two glides and gets 6 / (3 / 20 + 3 / 30) = 24.
    s.stops.push_back({1, {170, 20, 0, 100, 0}, ShotCurve::Smooth});
    s.stops.push_back({2, {170, 40, 0, 100, 0}, std::nullopt});
    s.stops.push_back({3, {170, 70, 0, 100, 0}, std::nullopt});
    const std::vector<CameraShot> shots = {s};
    auto pitch = [&](double t) { return view_at_time(base, std::nullopt, shots, t).pitch_deg; };
    EXPECT_NEAR(pitch(10.5), 15, eps);  // smootherstep at one half
    const double h = 1e-4;
    EXPECT_NEAR((pitch(11 + h) - pitch(11)) / h, 0.0, 1e-2);    // the glide starts from rest
    EXPECT_GT((pitch(12 + h) - pitch(12 - h)) / (2 * h), 1.0);  // and flows through the next Stop
}

TEST(ViewAtTime, GlideYawUnwrapsAcrossTheSeam) {
    CameraShot s = shot(ShotCurve::Glide, 10, 1, 2, 1, {-170, 0, 0, 100, 0});
    s.stops.push_back({1, {-150, 0, 0, 100, 0}, std::nullopt});
    const std::vector<CameraShot> shots = {s};
    EXPECT_NEAR(view_at_time(base, std::nullopt, shots, 10).yaw_deg, 190, eps);
    // at a Stop's own time the stored view is shown: the same direction as 210
    EXPECT_NEAR(view_at_time(base, std::nullopt, shots, 11).yaw_deg, -150, eps);
    // Yaws unwrap one after the other: 170, then 190 for -170, then 210 for -150. The loop ends
    // short of 11, where the stored -150 would fall outside the range.
    for (double t = 9; t < 10.999; t += 0.05) {
        const double y = view_at_time(base, std::nullopt, shots, t).yaw_deg;
        EXPECT_GE(y, 170 - 1e-9);
        EXPECT_LE(y, 210 + 1e-9);
    }
}
