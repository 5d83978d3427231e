/*
 * Checks the text and outlines that gauges are built from: speed with its unit, rounded durations,
 * grouped thousands, and arc, sector and compass paths. The text checks run tables of input and
 * exact expected string, so a changed rounding rule or separator fails at once. The path checks
 * count points and verbs and compare chosen points, since nothing is drawn here. The tests share
 * no state.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

#include "compositor/widgets/gauge_paths.h"
#include "compositor/widgets/kilojoules.h"
#include "compositor/widgets/speed_format.h"

namespace corvanta::compositor::drawing {
namespace {

using style::SpeedUnit;

// At 10 m/s the exact speed is 36 km/h, 22.37 mph or 19.44 kn, so the table shows where rounding
// falls. Metres per second keep one decimal whether or not decimals are asked for. Mach has four
// decimals below 1 and two above: 400 / 340.292 = 1.1755 gives "1.18". Speeds that are not finite
// become "--" but keep their label.
TEST(SpeedUnitLabel, FormatsEveryUnit) {
    struct Case {
        SpeedUnit unit;
        double mps;
        std::optional<double> altitude;
        bool imperial;
        bool decimal;
        const char* value;
        const char* label;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {SpeedUnit::Kmh, 10, {}, false, false, "36", "km/h"},
        {SpeedUnit::Kmh, 10, {}, false, true, "36.0", "km/h"},
        {SpeedUnit::Mph, 10, {}, false, false, "22", "mph"},
        {SpeedUnit::Knots, 10, {}, false, false, "19", "kn"},
        {SpeedUnit::Ms, 10, {}, false, false, "10.0", "m/s"},
        {SpeedUnit::Ms, 10, {}, false, true, "10.0", "m/s"},
        {SpeedUnit::Auto, 10, {}, true, true, "22.4", "mph"},
        {SpeedUnit::Mach, 10, {}, false, false, "0.0294", "Mach"},
        {SpeedUnit::Mach, 400, 0.0, false, false, "1.18", "Mach"},
        {SpeedUnit::Mach, 10, -50.0, false, false, "0.0294", "Mach"},
        {SpeedUnit::Auto, nan, {}, true, false, "--", "mph"},
        {SpeedUnit::Kmh, std::numeric_limits<double>::infinity(), {}, false, false, "--", "km/h"},
        {SpeedUnit::Kmh, -5, {}, false, true, "-18.0", "km/h"},
        {SpeedUnit::Mach, -400, 0.0, false, false, "-1.18", "Mach"},  // |Mach| decides, not its sign
        {SpeedUnit::Mach, -100, 0.0, false, false, "-0.2939", "Mach"},
    };
    for (const Case& c : cases) {
        const auto [value, label] = speed_unit_label(c.unit, c.mps, c.altitude, c.imperial, c.decimal);
        EXPECT_EQ(value, c.value) << c.mps;
        EXPECT_EQ(label, c.label);
    }
    EXPECT_NEAR(speed_of_sound(0.0), 340.292, 1e-3);
    // The speed of sound stops falling at 11 km, so 12 km gives the same 295.068 m/s.
    EXPECT_DOUBLE_EQ(speed_of_sound(12000.0), 295.06801842964956);
    EXPECT_NEAR(speed_of_sound(11000.0), 295.068, 1e-3);
}

// The unit is chosen before rounding: 59.6 is under a minute and reads "60 sec", not "1 min". A
// small positive time never shows as zero, and 90 s, a minute and a half, rounds up.
TEST(RoundedDuration, WholeSecondsOrMinutes) {
    const std::pair<double, const char*> cases[] = {
        {0, "0 sec"},     {-5, "0 sec"}, {std::nan(""), "0 sec"}, {0.2, "1 sec"},
        {59.6, "60 sec"}, {60, "1 min"}, {89, "1 min"},           {90, "2 min"},
    };
    for (const auto& [s, text] : cases) EXPECT_EQ(format_rounded_duration(s), text) << s;
}

TEST(Kilojoules, GroupsThousands) {
    EXPECT_EQ(format_thousands(999), "999");
    EXPECT_EQ(format_thousands(1234), "1,234");
    EXPECT_EQ(format_thousands(1234567), "1,234,567");
    EXPECT_EQ(format_thousands(-1234), "-1,234");
    // The magnitude of this value does not fit in a signed 32-bit integer, so plain negation
    // before grouping would overflow.
    EXPECT_EQ(format_thousands(std::numeric_limits<std::int32_t>::min()), "-2,147,483,648");
}

TEST(GaugePaths, ArcsStartWhereAskedAndDegenerateCasesStaySane) {
    const PointF c{100, 100};
    const float a0 = 3 * std::numbers::pi_v<float> / 4;
    const Path zero = ring_value_arc_path(c, 40, a0, 3 * std::numbers::pi_v<float> / 2, 0.0f);
    ASSERT_EQ(zero.verbs().size(), 1u);  // a single point
    EXPECT_NEAR(zero.points()[0].x, 100 + 30 * std::cos(a0), 1e-4f);

    // The start of 3/4 pi plus the sweep of 3/2 pi ends at 9/4 pi.
    const Path full = ring_track_arc_path(c, 40, a0, 3 * std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(full.points().back().x, 100 + 30 * std::cos(9 * std::numbers::pi_v<float> / 4), 1e-3f);
    EXPECT_NEAR(full.points().back().y, 100 + 30 * std::sin(9 * std::numbers::pi_v<float> / 4), 1e-3f);

    EXPECT_EQ(progress_arc_path(0, 0, 10, 0, 1).points().size(), 65u);
    EXPECT_EQ(lean_angle::arc_path(c, 10, -150, 0, -30).points().size(), 1u);
    // The 34 points are 17 on each edge, so index 17 is the first inner one.
    const Path sector = ring_sector_path(0, 0, 10, 0, 1, 0);
    EXPECT_EQ(sector.points().size(), 34u);
    EXPECT_EQ(sector.verbs().back(), PathVerb::Close);
    EXPECT_NEAR(sector.points()[17].x, 0.0f, 1e-6f);  // pie slice: the inner edge is the centre

    const Path marker = compass_marker_path(50, 5, 20, 10);
    EXPECT_EQ(marker.points()[2], (PointF{50, 10}));
    const Path dart = compass_pointer_path(50, 10, 4, 20);
    EXPECT_EQ(dart.points()[2], (PointF{50, 22.4f}));
}

}  // namespace
}  // namespace corvanta::compositor::drawing
