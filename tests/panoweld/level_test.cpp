// Gyroscope bias, up track, forward reference and yaw correction on synthetic IMU streams.
#include "panoweld/level/level.h"

#include <cmath>
#include <gtest/gtest.h>

#include "imu_fixture.h"

namespace panoweld {
namespace {

using geom::Vec3;
using test::imu_rows;
constexpr double kRadToDeg = 180.0 / geom::kPi;

TEST(GyroBias, MedianOfTheStaticRows) {
    auto rest = imu_rows(30000, 0.002, {0.5, -0.3, 0.2});
    auto bias = level::gyro_bias(rest);
    ASSERT_TRUE(bias);
    EXPECT_EQ(*bias, (Vec3{0.5, -0.3, 0.2}));

    EXPECT_FALSE(level::gyro_bias(imu_rows(499, 0.002, {0, 0, 0})));
    EXPECT_TRUE(level::gyro_bias(imu_rows(500, 0.002, {0, 0, 0})));
    // Moving rows (gyro over 3 deg/s, or 1 g off by more than 0.25) do not count.
    auto moving = imu_rows(600, 0.002, {5, 0, 0});
    auto shaken = imu_rows(600, 0.002, {0, 0, 0}, {0, -9.5, 0});
    EXPECT_FALSE(level::gyro_bias(moving));
    EXPECT_FALSE(level::gyro_bias(shaken));

    auto halves = imu_rows(600, 0.002, {1, 0, 0});
    for (std::size_t i = 300; i < 600; ++i) halves[i].gyro[0] = 2;
    EXPECT_EQ((*level::gyro_bias(halves))[0], 2.0);
}

TEST(UpTrack, RestingCameraPointsUpFromTheFirstRow) {
    auto rest = imu_rows(5000, 0.002, {0.5, -0.3, 0.2});
    const Vec3 bias{0.5, -0.3, 0.2};
    auto up = level::up_track(rest, bias, level::kUpTimeConstant);
    ASSERT_EQ(up.size(), rest.size());
    for (std::size_t i : {std::size_t{0}, std::size_t{2500}, std::size_t{4999}}) {
        EXPECT_NEAR(up[i][0], 0, 1e-12);
        EXPECT_NEAR(up[i][1], -1, 1e-12);
        EXPECT_NEAR(up[i][2], 0, 1e-12);
    }
}

TEST(UpTrack, RowAtTheSameTimeLeavesTheEstimateUnchanged) {
    auto same = imu_rows(3, 0.002, {0, 0, 90}, {9.81, 0, 0});
    same[1].t = same[0].t;
    auto u = level::up_track(same, {0, 0, 0}, level::kUpTimeConstant);
    EXPECT_NEAR(geom::length(u[1] - u[0]), 0, 1e-12);
    EXPECT_GT(geom::length(u[2] - u[1]), 1e-6);
}

TEST(Forward, FromTurnsOrTheFallback) {
    // Riding towards +z and turning right (about the down axis): the centripetal acceleration
    // points to +x, into the turn. Turning left, it points to -x.
    auto turning = imu_rows(5000, 0.002, {0, 0.5 * kRadToDeg, 0}, {3, -9.81, 0});
    auto turning_left = imu_rows(5000, 0.002, {0, -0.5 * kRadToDeg, 0}, {-3, -9.81, 0});
    std::vector<Vec3> up(turning.size(), Vec3{0, -1, 0});
    auto fwd = level::forward_from_turns(turning, up, {0, 0, 0});
    ASSERT_TRUE(fwd);
    EXPECT_NEAR((*fwd)[2], 1, 1e-9);
    auto fwd_left = level::forward_from_turns(turning_left, up, {0, 0, 0});
    ASSERT_TRUE(fwd_left);
    EXPECT_NEAR((*fwd_left)[2], 1, 1e-9);

    auto straight = imu_rows(5000, 0.002, {0, 0.1 * kRadToDeg, 0}, {3, -9.81, 0});  // under 0.15 rad/s
    EXPECT_FALSE(level::forward_from_turns(straight, up, {0, 0, 0}));
    auto brief = imu_rows(3, 0.002, {0, 0.5 * kRadToDeg, 0}, {3, -9.81, 0});  // sum of squares under 1
    EXPECT_FALSE(level::forward_from_turns(brief, up, {0, 0, 0}));

    EXPECT_EQ(level::fallback_forward({0, -1, 0}), (Vec3{0, 0, 1}));
    const Vec3 on_back = level::fallback_forward({0, 0, -1});
    EXPECT_EQ(on_back, (Vec3{1, 0, 0}));
}

TEST(YawCorrection, ConstantRateCancelsAwayFromTheEnds) {
    // 0.5 rad/s about the up axis, 2 ms spacing, 20 s.
    auto rows = imu_rows(10001, 0.002, {0, -0.5 * kRadToDeg, 0});
    std::vector<Vec3> up(rows.size(), Vec3{0, -1, 0});
    auto fix = level::yaw_correction(rows, up, {0, 0, 0}, level::kYawTimeConstant);
    ASSERT_EQ(fix.size(), rows.size());
    EXPECT_NEAR(fix[5000], 0, 1e-3);
    EXPECT_NEAR(fix.front(), 0.125, 2e-3);
    EXPECT_NEAR(fix.back(), -0.25, 2e-3);
}

}  // namespace
}  // namespace panoweld
