// Rig building on the 2 ms grid, orientations, rolling shutter, stitch parameters and motion series.
#include "panoweld/rig/rig.h"

#include <cmath>
#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "imu_fixture.h"
#include "panoweld/scene/scene.h"

namespace panoweld {
namespace {

using geom::Mat3;
using geom::Vec3;
using rig::Rig;
using test::imu_rows;
constexpr double kRadToDeg = 180.0 / geom::kPi;

void expect_mat(const Mat3& got, const Mat3& want, double tol) {
    // A tolerance of 0 asks for equal values. The index printed on failure counts through the nine
    // stored elements.
    for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(got.m[i], want.m[i], tol) << i;
}

TEST(Rig, TooFewRowsGiveARigWithoutMotion) {
    // One row short of enough: RowsAreCleanedBeforeBuilding gets motion from the 1000 rows left of
    // 1001. The queries must still answer, with identity, an empty series and zero turns.
    const Rig rig = Rig::build(scene::ideal_meta(1000), imu_rows(999, 0.002, {10, 20, 30}));
    EXPECT_FALSE(rig.has_motion);
    expect_mat(rig.orientation_at(3.0, true), Mat3::identity(), 0);
    expect_mat(rig.orientation_at(3.0, false), Mat3::identity(), 0);
    EXPECT_TRUE(rig.sample_motion_series(0.1).empty());
    const auto rs = rig.rolling_shutter_at(1.0);
    EXPECT_EQ(rs[0].turn, (Vec3{}));
    EXPECT_EQ(rs[1].change, (Vec3{}));
}

TEST(Rig, GridBinning) {
    // Moving all the time (no static rows, so no bias): grid gyro = row gyro in rad/s.
    auto rows = imu_rows(1200, 0.002, {10, 0, 0}, {0, -9.81, 0}, -0.004);
    // A row goes to grid point round(t / 0.002). 0.000 goes to point 0, 0.001 (0.5 rounded up) and
    // 0.002 to point 1, and 0.004 to point 2. Point 1 holds the mean of its rows, (40 + 60) / 2 =
    // 50.
    rows[0] = {0.000, {20, 0, 0}, {0, -9.81, 0}};
    rows[1] = {0.001, {40, 0, 0}, {0, -9.81, 0}};
    rows[2] = {0.002, {60, 0, 0}, {0, -9.81, 0}};
    rows[3] = {0.004, {10, 0, 0}, {0, -9.81, 0}};
    // Nothing at 0.006: grid point 3 stays empty.
    for (std::size_t i = 4; i < rows.size(); ++i) rows[i].t = 0.008 + 0.002 * double(i - 4);
    const Rig rig = Rig::build(scene::ideal_meta(1000), rows);
    ASSERT_TRUE(rig.has_motion);
    constexpr double kRad = geom::kPi / 180;
    EXPECT_FLOAT_EQ(rig.gyro[0][0], float(20 * kRad));
    EXPECT_FLOAT_EQ(rig.gyro[1][0], float(50 * kRad));  // 0.001 (half rounds away) and 0.002
    EXPECT_FLOAT_EQ(rig.gyro[2][0], float(10 * kRad));
    EXPECT_EQ(rig.gyro[3], (std::array<float, 3>{0, 0, 0}));
    // An empty point has zero gyro and carries the previous up and yaw correction forward, so the
    // tracks have no gaps.
    EXPECT_EQ(rig.up[3], rig.up[2]);
    EXPECT_EQ(rig.yaw_fix[3], rig.yaw_fix[2]);
    EXPECT_EQ(rig.t_start, 0.0);
}

TEST(Rig, ConstantTurnGivesItsRateInTheMotionSeries) {
    // 30 deg/s about the down axis (y), 10 s at 1 kHz.
    const Rig rig = Rig::build(scene::ideal_meta(1000), imu_rows(10001, 0.001, {0, 30, 0}));
    const auto series = rig.sample_motion_series(0.1);
    // 10 s at 0.1 s steps is about 100 samples; the bound leaves room for the ends.
    ASSERT_GE(series.size(), 99u);
    for (double s : series) EXPECT_NEAR(s, 30, 0.01);
    // A step finer than the 2 ms grid still gives one sample per step, 10 / 0.001 = 10000. A step
    // of zero gives an empty series.
    EXPECT_NEAR(double(rig.sample_motion_series(0.001).size()), 10000, 1);
    EXPECT_TRUE(rig.sample_motion_series(0).empty());
}

TEST(Rig, RollingShutterTurnOverTheReadout) {
    auto meta = scene::ideal_meta(1000);
    meta.rolling_shutter_time = 30;
    const Rig rig = Rig::build(meta, imu_rows(2000, 0.002, {10, 20, -5}));
    const auto rs = rig.rolling_shutter_at(1.5);
    constexpr double kRad = geom::kPi / 180;
    const Vec3 rate{10, 20, -5};
    for (std::size_t i = 0; i < 3; ++i) {
        // The readout time of 30 is in milliseconds, hence 0.03 s. For the first axis, 10 deg/s is
        // 0.17453 rad/s, a turn of 0.005236 rad.
        EXPECT_NEAR(rs[0].turn[i], rate[i] * kRad * 0.03, 1e-8);
        // The rate is constant, so it does not change during the readout.
        EXPECT_EQ(rs[0].change[i], 0.0);
    }
    EXPECT_EQ(rs[0].turn, rs[1].turn);
}

TEST(Rig, LevelledOrientationFollowsTheUpTrack) {
    // A camera lying on its right side: gravity along +x, so up is -x.
    const Rig rig = Rig::build(scene::ideal_meta(1000), imu_rows(2000, 0.002, {0, 0, 0}, {-9.81, 0, 0}));
    const Mat3 o = rig.orientation_at(1.0, true);
    EXPECT_NEAR(o.column(1)[0], 1, 1e-6);  // down is +x in camera axes
    // Nothing turns, so the plain orientation has no drift to correct. It matches the levelled
    // one, which shows that it too starts from gravity and not from identity.
    expect_mat(rig.orientation_at(1.0, false), o, 1e-6);
}

TEST(Rig, RowsAreCleanedBeforeBuilding) {
    corvanta::test::LogCapture log;
    auto rows = imu_rows(1001, 0.002, {0, 30, 0});
    // One row is spoilt and another pair swapped, so dropping and sorting are both exercised and
    // each must be logged once.
    rows[500].gyro[1] = NAN;
    std::swap(rows[10], rows[11]);
    const Rig rig = Rig::build(scene::ideal_meta(1000), rows);
    ASSERT_TRUE(rig.has_motion);
    for (const auto& g : rig.gyro) EXPECT_TRUE(std::isfinite(g[1]));
    EXPECT_EQ(log.starting_with("dropped 1 IMU rows").size(), 1u);
    EXPECT_EQ(log.starting_with("IMU rows out of time order").size(), 1u);

    // One wild timestamp would ask for an enormous grid: no motion instead.
    auto wild = imu_rows(1000, 0.002, {0, 30, 0});
    // At 2 ms per point, 1e9 s would need 5e11 grid points.
    wild.back().t = 1e9;
    const Rig capped = Rig::build(scene::ideal_meta(1000), wild);
    EXPECT_FALSE(capped.has_motion);
    // One up vector remains even without motion.
    EXPECT_EQ(capped.up.size(), 1u);
    // 1000 good rows minus one dropped: no motion either.
    auto short_rows = imu_rows(1000, 0.002, {0, 30, 0});
    short_rows[3].accel[0] = INFINITY;
    EXPECT_FALSE(Rig::build(scene::ideal_meta(1000), short_rows).has_motion);
}

TEST(StitchParams, ViewColumnsAndEdgeRadius) {
    const Rig rig = Rig::build(scene::ideal_meta(1000), {});
    struct Case {
        geom::View view;
        std::array<float, 4> c2;
        float radius;
    } cases[] = {
        {{0, 0, 0, 90, 0}, {0, 0, 1, rig::kBlendBand}, 1.0f},
        {{90, 0, 0, 90, 0}, {1, 0, 0, rig::kBlendBand}, 1.0f},
        {{0, 90, 0, 90, 1}, {0, -1, 0, rig::kBlendBand}, 0.82842712f},
    };
    for (const auto& c : cases) {
        const auto p = rig.stitch_params(1, 1000, 0, false, c.view);
        // The first three values are the viewing direction with y pointing down: yaw 90 looks
        // along +x and pitch 90, straight up, along -y. The fourth is the blend band.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(p.c2[i], c.c2[i], 1e-7) << i;
        // The edge of a 90 degree view lies 45 degrees off its axis. With k = 0 the radius is
        // tan(45) = 1, with k = 1 it is 2 * tan(22.5) = 0.828427.
        EXPECT_FLOAT_EQ(p.c1[3], c.radius);
        EXPECT_EQ(p.c0[3], 0.0f);
        EXPECT_EQ(p.k, float(c.view.k));
    }
}

TEST(StitchParams, LensArrangementAndAlignment) {
    Rig rig = Rig::build(scene::ideal_meta(1000), {});
    const auto left = rig.stitch_params(1, 1000, 0, true, {});
    EXPECT_EQ(left.lens_a.rect[0], 0.0f);
    EXPECT_EQ(left.lens_b.rect[0], 1000.0f);
    // Changing the first argument from 1 to 2 swaps the halves of the picture the two lenses read.
    const auto right = rig.stitch_params(2, 1000, 0, true, {});
    EXPECT_EQ(right.lens_a.rect[0], 1000.0f);
    EXPECT_EQ(right.lens_b.rect[0], 0.0f);

    // The alignment is read when the parameters are made, so setting it on a built rig takes
    // effect without a rebuild.
    rig.alignment = geom::rot_x(0.01);
    const auto aligned = rig.stitch_params(1, 1000, 0, true, {});
    const Mat3 b = Mat3::from_columns({1, 0, 0}, {0, -1, 0}, {0, 0, -1}) * geom::rot_x(0.01);
    EXPECT_FLOAT_EQ(aligned.lens_b.c1[1], float(b.at(1, 1)));
    // The element above is a cosine, the same for a turn either way; this one is a sine, whose
    // sign tells the alignment from its inverse.
    EXPECT_FLOAT_EQ(aligned.lens_b.c1[2], float(b.at(2, 1)));
    // Only the second lens is moved by the alignment; the first stays the reference.
    EXPECT_EQ(aligned.lens_a.c1, left.lens_a.c1);
}

}  // namespace
}  // namespace panoweld
