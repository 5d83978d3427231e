#include "telemetry/point_buffer.h"

#include <gtest/gtest.h>

#include "telemetry/fixtures.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {
namespace {

using testing::fix;

TEST(PointBuffer, CopiesShareUntilOneIsChanged) {
    TelemetryTrack a = TelemetryTrack::from_points({fix(0, 1, 1), fix(1, 1, 2), fix(2, 1, 3)});
    const TelemetryTrack b = a;
    EXPECT_TRUE(a.points.shares_with(b.points));
    EXPECT_EQ(a.points.holders(), 2);

    a.points.mut()[1].power_w = 300;  // copied first: the other track keeps its value
    EXPECT_FALSE(a.points.shares_with(b.points));
    EXPECT_EQ(a.points[1].power_w, 300);
    EXPECT_FALSE(b.points[1].power_w.has_value());
    EXPECT_NE(a.points, b.points);

    // Alone, a buffer is changed in place and given away without a copy.
    const TelemetryPoint* before = a.points.data();
    a.points.mut().pop_back();
    EXPECT_EQ(a.points.data(), before);
    std::vector<TelemetryPoint> taken = a.points.take();
    EXPECT_EQ(taken.data(), before);
    EXPECT_TRUE(a.points.empty());

    // Taken from a shared buffer, the samples are a copy and the other holder keeps its own.
    TelemetryTrack c = b;
    const auto copy = c.points.take();
    EXPECT_EQ(copy, b.points.vec());
    EXPECT_EQ(b.points.size(), 3U);
}

TEST(PointBuffer, EqualByValueWhetherSharedOrNot) {
    const std::vector<TelemetryPoint> pts{fix(0, 1, 1), fix(1, 1, 2)};
    const PointBuffer a(pts), b(pts), none, also_none(std::vector<TelemetryPoint>{});
    EXPECT_FALSE(a.shares_with(b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(none, also_none);
    EXPECT_NE(a, none);
    EXPECT_EQ(none.begin(), none.end());
    EXPECT_TRUE(none.vec().empty());
}

TEST(BoxedChannels, ReadAndCompareAsOptionalsDo) {
    TelemetryPoint p;
    EXPECT_FALSE(p.drone);
    EXPECT_EQ(p.drone, std::nullopt);
    p.drone = DroneTelemetry{};
    p.drone->gimbal_yaw = 12.0;
    TelemetryPoint q = p;  // a deep copy
    q.drone->gimbal_yaw = 13.0;
    EXPECT_EQ(p.drone->gimbal_yaw, 12.0);
    EXPECT_NE(p, q);
    q.drone = p.drone;
    EXPECT_EQ(p, q);
    const std::optional<DroneTelemetry> as_optional = p.drone;
    EXPECT_EQ(p.drone, as_optional);
    q.drone.reset();
    EXPECT_NE(p, q);
    EXPECT_EQ(q.drone, std::optional<DroneTelemetry>{});
    EXPECT_LT(sizeof(TelemetryPoint), 256U);
}

}  // namespace
}  // namespace corvanta::telemetry
