/*
 * Checks how an overlay element's style and one sample of the ride become the numbers an angular
 * gauge draws: the scale's top, the value, the share of the arc it fills, the decimals and the
 * reaction flags. Speeds and speed tops go in as m/s and come out in the unit shown, while power
 * stays in watts. The tests build their elements with gauge_of, set style fields on them and pass
 * the sample as a struct whose unnamed fields keep their defaults. Within a test an element is
 * often changed and used again, so the order of its statements matters.
 */
#include "compositor/headless/angular_gauge_params.h"

#include <cctype>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

#include "compositor/widgets/gauge_top_speed.h"
#include "compositor/widgets/speed_format.h"

namespace corvanta::compositor::headless {
namespace {

using layout::OverlayElement;
using layout::OverlayType;
using style::SpeedUnit;
using telemetry::SportType;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An element as create makes it for the kind, with only its look overridden, so every style field
// a test leaves alone keeps the value create gave it.
OverlayElement gauge_of(OverlayType kind) {
    auto e = OverlayElement::create(kind);
    e.style_override = style::StyleOverride{style::AngularSideGaugeLook{}};
    return e;
}

TEST(DefaultMaxSpeed, FollowsUnitUnitSystemAndSport) {
    // Cycling, Running, Walking, Swimming, Drone, Motorsport, Other
    constexpr SportType kSports[] = {SportType::Cycling, SportType::Running, SportType::Walking, SportType::Swimming,
                                     SportType::Drone,   SportType::Motorsport, SportType::Other};
    // Auto takes its unit from the imperial flag, while Kmh and Mph ignore the flag. Knots and Ms
    // have no round tops of their own: they convert the km/h top or the mph top, so the flag still
    // moves them although the unit stays the same. A cyclist's knots gauge ends at 60 / 3.6 *
    // 1.943844 = 32.40 in metric and at 40 / 2.236936 * 1.943844 = 34.76 in imperial. The Mach
    // tops are the same in both systems.
    const struct Row {
        SpeedUnit unit;
        bool imperial;
        // One top for each entry of kSports, in that order; a sport added to one list needs its
        // place in the other.
        double tops[7];
    } rows[] = {
        {SpeedUnit::Auto, false, {60, 25, 25, 60, 60, 250, 60}},
        {SpeedUnit::Auto, true, {40, 16, 16, 40, 40, 155, 40}},
        {SpeedUnit::Kmh, true, {60, 25, 25, 60, 60, 250, 60}},
        {SpeedUnit::Mph, false, {40, 16, 16, 40, 40, 155, 40}},
        {SpeedUnit::Knots, false, {60 / 3.6 * 1.943844, 25 / 3.6 * 1.943844, 25 / 3.6 * 1.943844, 60 / 3.6 * 1.943844,
                                   60 / 3.6 * 1.943844, 250 / 3.6 * 1.943844, 60 / 3.6 * 1.943844}},
        {SpeedUnit::Knots, true, {40 / 2.236936 * 1.943844, 16 / 2.236936 * 1.943844, 16 / 2.236936 * 1.943844,
                                  40 / 2.236936 * 1.943844, 40 / 2.236936 * 1.943844, 155 / 2.236936 * 1.943844,
                                  40 / 2.236936 * 1.943844}},
        // Twice the sport's top: a runner's m/s gauge reaches 13.89, not 6.94.
        {SpeedUnit::Ms, false, {2 * 60 / 3.6, 2 * 25 / 3.6, 2 * 25 / 3.6, 2 * 60 / 3.6, 2 * 60 / 3.6, 2 * 250 / 3.6, 2 * 60 / 3.6}},
        {SpeedUnit::Ms, true,
         {2 * 40 / 2.236936, 2 * 16 / 2.236936, 2 * 16 / 2.236936, 2 * 40 / 2.236936, 2 * 40 / 2.236936, 2 * 155 / 2.236936,
          2 * 40 / 2.236936}},
        {SpeedUnit::Mach, false, {0.08, 0.03, 0.03, 0.08, 0.15, 0.5, 0.5}},
        {SpeedUnit::Mach, true, {0.08, 0.03, 0.03, 0.08, 0.15, 0.5, 0.5}},
    };
    // The tolerance is tight enough to pin the conversion factors too: a knots or mph factor with
    // more digits than the ones in the table would fail here.
    for (const auto& row : rows)
        for (std::size_t i = 0; i < std::size(kSports); ++i)
            EXPECT_NEAR(drawing::default_max_speed(row.unit, row.imperial, kSports[i]), row.tops[i], 1e-9)
                << "unit " << int(row.unit) << (row.imperial ? " imperial" : " metric") << " sport " << i;
    // Checked against a plain literal as well, since the table works its tops out by formula: 2 *
    // 25 / 3.6 = 13.8889.
    EXPECT_NEAR(drawing::default_max_speed(SpeedUnit::Ms, false, SportType::Running), 13.89, 0.005);
    // No sport counts as cycling.
    EXPECT_EQ(drawing::default_max_speed(SpeedUnit::Auto, false, std::nullopt), 60);
    // Mach tells cycling from Other, which the 60 above cannot, because both sports have that top:
    // cycling gives 0.08 here and Other would give 0.5.
    EXPECT_EQ(drawing::default_max_speed(SpeedUnit::Mach, true, std::nullopt), 0.08);
}

// Which top a speed gauge takes (its own, else the layout's, else the sport's default) and the
// share of it the rider's speed fills.
struct SpeedCase {
    // Printed when a case fails and also turned into the test's name, so it has to stay distinct
    // once its punctuation is dropped.
    const char* what;
    SpeedUnit unit;
    // Both in m/s whatever the unit shown, so an own top of 20 reads as 72 on a km/h gauge.
    std::optional<double> own_top_mps, layout_top_mps;
    std::optional<SportType> sport;
    bool imperial;
    std::optional<double> speed_mps, elevation_m;
    // In the unit shown, like value below.
    float maximum;
    // The value is not held to the scale but the ratio is: 36 km/h on a scale ending at 25 keeps
    // the value 36 with a ratio of 1. Both are empty when there is no usable speed.
    std::optional<float> value, ratio;
    // 0 is km/h, 1 mph, 2 knots, 3 m/s and 4 Mach. Auto gives 0 or 1 according to the unit system,
    // and the power gauge uses 5.
    std::uint8_t unit_code;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SpeedCase; without it a failing case would be printed as raw bytes.
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.what; }

class AngularSpeedParams : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(AngularSpeedParams, TopAndShare) {
    const auto& c = GetParam();
    auto e = gauge_of(OverlayType::SpeedGauge);
    e.style.speed_unit = c.unit;
    e.style.speed_gauge_max_mps = c.own_top_mps;
    const auto f = angular_speed_params(e, {.speed_mps = c.speed_mps,
                                            .elevation_m = c.elevation_m,
                                            .layout_max_speed_mps = c.layout_top_mps,
                                            .imperial = c.imperial,
                                            .sport = c.sport});
    // The tolerance is relative because the tops run from 0.15 in Mach to 250 km/h; a fixed one
    // would be too loose for the first or too strict for the second.
    EXPECT_NEAR(f.maximum, c.maximum, 1e-3 * c.maximum);
    // Presence is compared on its own, and the numbers only when both sides have one, so a missing
    // value fails the test instead of reading an empty optional.
    EXPECT_EQ(f.value.has_value(), c.value.has_value());
    if (f.value && c.value) {
        // The floor of 1 leaves a standing rider, whose value is 0, a tolerance of 0.001 rather
        // than none.
        EXPECT_NEAR(*f.value, *c.value, 1e-3 * std::max(1.0f, *c.value));
    }
    // Valid speaks of the value, not of the scale: without a speed the maximum above is still
    // filled in.
    EXPECT_EQ(f.valid, c.value.has_value());
    EXPECT_EQ(f.ratio.has_value(), c.ratio.has_value());
    if (f.ratio && c.ratio) {
        EXPECT_NEAR(*f.ratio, *c.ratio, 1e-4);
    }
    EXPECT_EQ(f.unit, c.unit_code);
    // 0 marks a speed gauge; the power gauge gives 1.
    EXPECT_EQ(f.metric, 0);
}

constexpr double kMachAtSea = 340.2941;  // sqrt(288.15 x 401.87)

// The Mach cases divide the top and the speed by the same local speed of sound. At 12000 m that is
// about 295.07 m/s, so a top of 600 m/s reads 600 / 295.07 = 2.0334, a speed of 295.07 m/s reads
// 1, and the share is 1 / 2.0334 = 0.4918. A Mach case without an elevation is worked out at sea
// level. For knots, 10 m/s is 19.438 on a top of 32.397, a share of 0.6, the same as 36 of 60
// km/h.
INSTANTIATE_TEST_SUITE_P(
    Cases, AngularSpeedParams,
    ::testing::Values(
        SpeedCase{"own top leads", SpeedUnit::Kmh, 20.0, 30.0, SportType::Cycling, false, 10.0, {}, 72.0f, 36.0f, 0.5f, 0},
        SpeedCase{"layout top without one", SpeedUnit::Kmh, {}, 30.0, SportType::Cycling, false, 15.0, {}, 108.0f, 54.0f, 0.5f, 0},
        SpeedCase{"motorsport default", SpeedUnit::Auto, {}, {}, SportType::Motorsport, false, 125 / 3.6, {}, 250.0f, 125.0f, 0.5f, 0},
        SpeedCase{"runner default, imperial", SpeedUnit::Auto, {}, {}, SportType::Running, true, 8 / 2.236936, {}, 16.0f, 8.0f, 0.5f, 1},
        SpeedCase{"runner in m/s", SpeedUnit::Ms, {}, {}, SportType::Running, false, 6.944444, {}, 13.888889f, 6.944444f, 0.5f, 3},
        SpeedCase{"cyclist in knots", SpeedUnit::Knots, {}, {}, SportType::Cycling, false, 10.0, {}, 32.3974f, 19.43844f, 0.6f, 2},
        SpeedCase{"no sport is cycling", SpeedUnit::Mph, {}, {}, std::nullopt, false, 8.9408, {}, 40.0f, 20.0f, 0.5f, 1},
        SpeedCase{"past the top holds at the end", SpeedUnit::Kmh, {}, {}, SportType::Running, false, 10.0, {}, 25.0f, 36.0f, 1.0f, 0},
        SpeedCase{"backwards counts as standing", SpeedUnit::Kmh, {}, {}, SportType::Cycling, false, -3.0, {}, 60.0f, 0.0f, 0.0f, 0},
        SpeedCase{"no speed: the scale alone", SpeedUnit::Kmh, {}, {}, SportType::Cycling, false, {}, {}, 60.0f, {}, {}, 0},
        SpeedCase{"a broken speed: the scale alone", SpeedUnit::Kmh, {}, {}, SportType::Cycling, false, kNaN, {}, 60.0f, {}, {}, 0},
        SpeedCase{"drone in Mach", SpeedUnit::Mach, {}, {}, SportType::Drone, false, 0.075 * kMachAtSea, 0.0, 0.15f, 0.075f, 0.5f, 4},
        SpeedCase{"own top in Mach at sea level", SpeedUnit::Mach, 0.5 * kMachAtSea, {}, SportType::Drone, false, 0.25 * kMachAtSea,
                  {}, 0.5f, 0.25f, 0.5f, 4},
        SpeedCase{"Mach above the tropopause", SpeedUnit::Mach, 600.0, {}, SportType::Drone, false, 295.06801842964956, 12000.0,
                  2.0334f, 1.0f, 0.4918f, 4}),
    [](const auto& info) {
        // GoogleTest refuses spaces and punctuation in a test name, so "runner in m/s" becomes
        // "runnerinms". The cast is needed because isalnum is undefined for a negative char.
        std::string name;
        for (const char ch : std::string(info.param.what))
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        return name;
    });

TEST(AngularSpeedParamsPresentation, DecimalsReactionsAlphaAndSize) {
    auto e = gauge_of(OverlayType::SpeedGauge);
    // Writes both style fields on every call, so no setting carries over from the check before; it
    // does leave the last ones on e.
    const auto precision = [&](std::optional<SpeedUnit> unit, std::optional<bool> own, bool layout, double mps,
                               std::optional<double> elevation = std::nullopt) {
        e.style.speed_unit = unit;
        e.style.show_decimal = own;
        return angular_speed_params(e, {.speed_mps = mps, .elevation_m = elevation, .layout_decimal = layout}).precision;
    };
    EXPECT_EQ(precision(std::nullopt, std::nullopt, false, 10), 0);
    EXPECT_EQ(precision(std::nullopt, std::nullopt, true, 10), 1);  // the layout's setting
    EXPECT_EQ(precision(SpeedUnit::Knots, false, true, 10), 0);     // the element's leads
    EXPECT_EQ(precision(SpeedUnit::Mph, true, false, 10), 1);
    // Metres per second keep one decimal even with decimals switched off in both places.
    EXPECT_EQ(precision(SpeedUnit::Ms, false, false, 10), 1);
    EXPECT_EQ(precision(SpeedUnit::Mach, true, true, 100), 4);                 // below Mach 1
    // 400 m/s is past the speed of sound at sea level, about 340 m/s, so two decimals are enough.
    EXPECT_EQ(precision(SpeedUnit::Mach, false, false, 400, 0.0), 2);          // past it
    EXPECT_EQ(precision(SpeedUnit::Mach, false, false, kNaN), 4);              // no value
    // Just below Mach 1, where a float reading of the value is already 1: the text's rule decides.
    const double under_mach_1 = drawing::speed_of_sound(0.0) * (1.0 - 1e-9);
    // Floats just below 1 lie about 6e-8 apart, so 1 - 1e-9 rounds to exactly 1 as a float. The
    // choice between four and two decimals must therefore be made on the double.
    EXPECT_EQ(precision(SpeedUnit::Mach, false, false, under_mach_1, 0.0), 4);
    // The label keeps its four decimals although the rounded text reads 1, and the gauge's
    // precision has to agree with it.
    EXPECT_EQ(drawing::speed_unit_label(SpeedUnit::Mach, under_mach_1, 0.0, false, false).first, "1.0000");

    // A fresh element, since the lambda left a unit and a decimal setting on the old one.
    e = gauge_of(OverlayType::SpeedGauge);
    auto f = angular_speed_params(e, {.speed_mps = 10.0, .distance_m = kNaN, .size = {-4.0f, float(kNaN)}, .alpha = float(kNaN)});
    EXPECT_TRUE(f.reaction_enabled && f.sparks_enabled && f.border_flash_enabled) << "unset reactions are on";
    EXPECT_FLOAT_EQ(f.reaction_intensity, 1.0f);
    EXPECT_FALSE(f.continuous_neon_enabled);
    EXPECT_FALSE(f.distance_m) << "a broken distance is none";
    EXPECT_FLOAT_EQ(f.opacity, 1.0f) << "a broken alpha draws in full";
    // A negative side and a NaN side both become 0.
    EXPECT_EQ(f.render_size, (std::array<float, 2>{0.0f, 0.0f}));
    EXPECT_EQ(f.handedness, static_cast<std::uint8_t>(style::GaugeHandedness::Left));

    style::AngularSideGaugeConfig config;
    config.reaction_enabled = false;
    config.reaction_intensity = 3.0f;
    config.continuous_neon_enabled = true;
    // Zero counts as no threshold, so the switch alone does not turn the neon on.
    config.continuous_neon_threshold_mps = 0.0;  // on without a speed to start at: off
    e.style.angular_side_gauge = config;
    f = angular_speed_params(e, {.speed_mps = 10.0, .distance_m = 420.0, .size = {80.0f, 240.0f}, .alpha = 1.5f});
    EXPECT_FALSE(f.reaction_enabled);
    EXPECT_FLOAT_EQ(f.reaction_intensity, 1.0f);
    EXPECT_FALSE(f.continuous_neon_enabled);
    EXPECT_EQ(f.distance_m, 420.0);
    EXPECT_FLOAT_EQ(f.opacity, 1.0f);
    EXPECT_EQ(f.render_size, (std::array<float, 2>{80.0f, 240.0f}));
    config.continuous_neon_threshold_mps = 12.5;
    config.reaction_intensity = -1.0f;
    e.style.angular_side_gauge = config;
    f = angular_speed_params(e, {.speed_mps = 10.0, .alpha = 0.25f});
    // The flag tells that the neon is configured, not that it is lit: the speed here is 10 m/s,
    // below the threshold of 12.5.
    EXPECT_TRUE(f.continuous_neon_enabled);
    EXPECT_FLOAT_EQ(f.continuous_neon_threshold_mps, 12.5f);
    // The intensity is held to 0..1, so -1 gives 0 just as 3 gave 1 above.
    EXPECT_FLOAT_EQ(f.reaction_intensity, 0.0f);
    EXPECT_FLOAT_EQ(f.opacity, 0.25f);
}

TEST(AngularPowerParams, TopValueZonesAndSurge) {
    // (own Gauge Max, layout's, displayed power) -> (top, share)
    const struct Case {
        std::optional<std::uint16_t> own;
        std::uint16_t layout;
        // The averaged power, which may be missing while the sample's own power is known.
        std::optional<double> shown;
        float top;
        std::optional<float> share;
    } cases[] = {
        {500, 1400, 250.0, 500.0f, 0.5f},
        {std::nullopt, 1000, 250.0, 1000.0f, 0.25f},
        {std::nullopt, 1000, 1200.0, 1000.0f, 1.0f},  // past the top: held at the end
        {std::nullopt, 0, 250.0, 1.0f, 1.0f},         // no top counts as one watt
        {std::nullopt, 1000, std::nullopt, 1000.0f, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "own " << c.own.value_or(0) << " layout " << c.layout);
        auto e = gauge_of(OverlayType::Power);
        e.style.power_gauge_max = c.own;
        // The raw power is 420 in every row and equals no displayed power, so a mix-up of the two
        // would show in the value or in power_w.
        const auto f = angular_power_params(e, {.layout_gauge_max = c.layout, .raw_power_w = 420, .displayed_power_w = c.shown});
        EXPECT_FLOAT_EQ(f.maximum, c.top);
        EXPECT_EQ(f.ratio.has_value(), c.share.has_value());
        if (f.ratio && c.share) {
            EXPECT_FLOAT_EQ(*f.ratio, *c.share);
        }
        EXPECT_EQ(f.valid, c.shown.has_value());
        if (c.shown) {
            EXPECT_FLOAT_EQ(*f.value, float(*c.shown)) << "the gauge shows the averaged power";
        }
        // Holds in the row without a displayed power too: the gauge is then not valid, yet the
        // surge still has its input.
        EXPECT_FLOAT_EQ(f.power_w, 420.0f) << "the surge follows the sample's own power";
        EXPECT_EQ(f.unit, 5);
        EXPECT_EQ(f.metric, 1);
        EXPECT_EQ(f.handedness, static_cast<std::uint8_t>(style::GaugeHandedness::Right));
    }

    // Zone marks at the FTP's zones on the track variant only.
    auto e = gauge_of(OverlayType::Power);
    style::AngularSideGaugeConfig config;
    config.variant = style::AngularSideGaugeVariant::GraphiteTrack;
    e.style.angular_side_gauge = config;
    auto f = angular_power_params(e, {.layout_gauge_max = 500, .displayed_power_w = 200.0, .zone_reference_w = 250});
    ASSERT_TRUE(f.power_zones);
    // Each mark is a zone limit as a share of the gauge's top. With an FTP of 250 W the first
    // limit is 55%, or 137.5 W, and 137.5 / 500 = 0.275; the last is 150%, or 375 W, which gives
    // 0.75. Six limits part seven zones.
    const std::array<float, 6> want{0.275f, 0.375f, 0.45f, 0.525f, 0.6f, 0.75f};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR((*f.power_zones)[i], want[i], 1e-6) << i;
    EXPECT_FALSE(angular_power_params(e, {.layout_gauge_max = 500, .zone_reference_w = 0}).power_zones) << "no FTP";
    EXPECT_FALSE(angular_power_params(e, {.layout_gauge_max = 500}).power_zones);
    config.variant = style::AngularSideGaugeVariant::BlueGlass;
    e.style.angular_side_gauge = config;
    // The FTP is the same as before, so the variant alone takes the marks away.
    EXPECT_FALSE(angular_power_params(e, {.layout_gauge_max = 500, .zone_reference_w = 250}).power_zones);

    // The surge needs a positive threshold.
    config.power_surge_enabled = true;
    config.power_surge_threshold_watts = 300.0f;
    e.style.angular_side_gauge = config;
    // No power is passed, so the flag depends on the settings alone and not on a surge taking
    // place.
    f = angular_power_params(e, {.layout_gauge_max = 500});
    EXPECT_TRUE(f.power_surge_enabled);
    EXPECT_FLOAT_EQ(f.power_surge_threshold_watts, 300.0f);
    // NaN fails every ordered comparison: a check for above zero turns it down, while one that
    // only rejects zero or less would let it through.
    for (const float bad : {0.0f, -20.0f, std::numeric_limits<float>::quiet_NaN()}) {
        config.power_surge_threshold_watts = bad;
        e.style.angular_side_gauge = config;
        EXPECT_FALSE(angular_power_params(e, {.layout_gauge_max = 500}).power_surge_enabled) << bad;
    }
}

}  // namespace
}  // namespace corvanta::compositor::headless
