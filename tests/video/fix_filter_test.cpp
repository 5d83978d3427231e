/*
 * Checks two places where camera data turns into telemetry points: the GPMF filter that strips
 * impossible fixes, and the conversion of one DJI sample into a point. Both groups measure from
 * the shared kStart, so an expected time is an exact offset from it. Filter cases start from
 * fix(), which fills position, height, speed and heart rate, so a test sees both what is blanked
 * and what has to survive. The DJI cases run from ordinary velocities to stream times the clock
 * cannot hold.
 */
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "video/embedded_gps/dji_mp4.h"
#include "video/embedded_gps/gpmf.h"

namespace corvanta::video::embedded_gps {
namespace {

using telemetry::TelemetryPoint;
using telemetry::UtcTime;

const UtcTime kStart{std::chrono::seconds(1'714'557'600)};

TelemetryPoint fix(std::optional<double> lat, std::optional<double> lon, std::optional<double> speed = 5.0) {
    TelemetryPoint p;
    p.timestamp = kStart;
    p.latitude = lat;
    p.longitude = lon;
    p.elevation_m = 400.0;
    p.speed_mps = speed;
    p.heart_rate_bpm = 140;
    return p;
}

TEST(GpmfFixFilter, BlanksImpossibleFixesAndKeepsTheOtherChannels) {
    const double nan = std::nan("");
    struct Case {
        TelemetryPoint point;
        bool valid;
    };
    // The rows sit on the limits: 90 and -180 degrees and 30.0 m/s pass, 90.000001 degrees and
    // 30.01 m/s fail. Near 0/0 both coordinates must be small to fail, so latitude 0.0005 passes
    // with longitude 12. A lone coordinate fails, while a point with neither is left as it is.
    const Case cases[] = {
        {fix(46.5, 7.4), true},          {fix(0.0005, 12.0), true},
        {fix(90.0, -180.0), true},       {fix(std::nullopt, std::nullopt), true},
        {fix(46.5, 7.4, 30.0), true},    {fix(46.5, 7.4, std::nullopt), true},
        {fix(0.0005, -0.0009), false},   {fix(90.000001, 7.4), false},
        {fix(46.5, 180.5), false},       {fix(46.5, 7.4, 30.01), false},
        {fix(46.5, 7.4, -1.0), false},   {fix(46.5, std::nullopt), false},
        {fix(std::nullopt, 7.4), false}, {fix(nan, 7.4), false},
        {fix(46.5, 7.4, nan), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.latitude.value_or(-999) << ", " << c.point.longitude.value_or(-999) << " at "
                                          << c.point.speed_mps.value_or(-999));
        const auto out = gpmf::sanitize_gpmf_points({c.point});
        ASSERT_EQ(out.size(), 1U);
        if (c.valid) {
            // NaN never reaches a valid case, so plain equality works.
            EXPECT_EQ(out[0], c.point);
            continue;
        }
        // One bad value takes the whole fix with it: a speed of 30.01 also clears the position and
        // the elevation.
        EXPECT_FALSE(out[0].latitude || out[0].longitude || out[0].elevation_m || out[0].speed_mps);
        EXPECT_EQ(out[0].heart_rate_bpm, 140);
        EXPECT_EQ(out[0].timestamp, kStart);
    }
}

TEST(GpmfFixFilter, DropsPointsWithoutTimeAndKeepsOrder) {
    auto a = fix(46.5, 7.4), b = fix(46.6, 7.4), untimed = fix(46.7, 7.4);
    b.timestamp = kStart + std::chrono::seconds(1);
    untimed.timestamp.reset();
    // b is a second later than a but goes in first, so a filter that sorted by time would fail
    // here.
    const auto out = gpmf::sanitize_gpmf_points({b, untimed, a});
    ASSERT_EQ(out.size(), 2U);
    EXPECT_EQ(out[0], b);
    EXPECT_EQ(out[1], a);
}

TEST(DjiSampleToPoint, SpeedHeadingAndTime) {
    struct Case {
        std::optional<std::array<float, 3>> velocity;
        std::optional<double> speed, heading;
    };
    // The heading turns from the first component towards the second: (0, 1) is 90, and (0, -1) is
    // 270 rather than -90. At 0.5 m/s there is a speed but no heading.
    const Case cases[] = {
        {std::array<float, 3>{0.3f, 0.4f, 0}, 0.5, std::nullopt},
        {std::array<float, 3>{0, 1, 0}, 1.0, 90.0},
        {std::array<float, 3>{0, -1, 0}, 1.0, 270.0},
        {std::array<float, 3>{-2, 0, 0}, 2.0, 180.0},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        dji_mp4::DjmdSample s;
        s.latitude = 22.5;
        s.longitude = 113.9;
        s.elevation_m = 120.0;
        s.velocity = c.velocity;
        s.stream_time = 1.2345678;
        const auto p = dji_mp4::sample_to_point(s, kStart);
        ASSERT_TRUE(p);
        ASSERT_EQ(p->speed_mps.has_value(), c.speed.has_value());
        if (c.speed) {
            EXPECT_NEAR(*p->speed_mps, *c.speed, 1e-6);
        }
        ASSERT_EQ(p->heading_deg.has_value(), c.heading.has_value());
        if (c.heading) {
            EXPECT_NEAR(*p->heading_deg, *c.heading, 1e-9);
        }
        // The seventh decimal is cut off, not rounded up to 1,234,568.
        EXPECT_EQ(*p->timestamp - kStart, std::chrono::microseconds(1'234'567));
        EXPECT_EQ(p->latitude, 22.5);
        EXPECT_EQ(p->elevation_m, 120.0);
        EXPECT_FALSE(p->heart_rate_bpm || p->drone || p->motorsport);
    }
}

// A stream time the clock cannot hold stops at the clock's end, where the admission step finds it.
TEST(DjiSampleToPoint, TimesThatCannotBeRepresented) {
    dji_mp4::DjmdSample s;
    s.stream_time = std::nan("");
    EXPECT_EQ(dji_mp4::sample_to_point(s, kStart)->timestamp, kStart);
    // 9.3e12 s is 9.3e18 microseconds, just past the 9.22e18 a signed 64-bit count holds. The
    // comma expression sets the time and then passes the same sample.
    for (double t : {std::numeric_limits<double>::infinity(), 1e300, 9.3e12})
        EXPECT_EQ(dji_mp4::sample_to_point((s.stream_time = t, s), kStart)->timestamp, UtcTime::max()) << t;
    EXPECT_EQ(dji_mp4::sample_to_point((s.stream_time = -1e300, s), kStart)->timestamp, UtcTime::min());
}

}  // namespace
}  // namespace corvanta::video::embedded_gps
