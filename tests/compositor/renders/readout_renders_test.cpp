/*
 * Checks how telemetry samples become readout text, units, colours and gauge fractions, and that a
 * whole layout draws them where it should. Most tests change the sample, styles or inputs of one
 * Fixture step by step and resolve the text again after each change, so later expectations depend
 * on the values set earlier in the same test. The formatting functions and the speed and style
 * resolvers are also called directly. The last test sends each visible element of a layout through
 * render_readout, once to a recording frame for checking and once to a shared preview image.
 */
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>

#include "common/review_png.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/metric_readouts.h"
#include "compositor/renders/readout_formats.h"

namespace corvanta::compositor::renders {
namespace {

using drawing::Rgba;
using layout::OverlayElement;
using layout::OverlayType;
using style::MetricStyle;
using telemetry::TelemetryPoint;

// The inputs point at this object's own styles, sample and riders, so a test can change those
// members and the next text call sees it. A copied or moved Fixture would still point into the old
// object; keep it as a local and change it in place.
struct Fixture {
    style::OverlayStyles styles;
    TelemetryPoint sample;
    std::map<telemetry::TelemetryTrackId, TelemetryPoint> riders;
    ReadoutInputs in;
    drawing::ElementStyleContext ctx;
    drawing::RecordingFrame frame;
    Fixture() {
        in.styles = &styles;
        in.current_sample = &sample;
        in.rider_samples = &riders;
    }
    // Resolves without drawing. An empty result is recorded as a failure and replaced by a blank
    // MetricText, so the test goes on to its other checks instead of reading an empty optional.
    MetricText text(OverlayElement e, MetricStyle style = MetricStyle::Modern) {
        const ReadoutTarget t{frame, {0, 0, 200, 100}, 1.0f, e, ctx, style};
        const auto m = resolve_metric_text(in, t);
        EXPECT_TRUE(m.has_value());
        return m.value_or(MetricText{});
    }
    MetricText text(OverlayType kind, MetricStyle style = MetricStyle::Modern) {
        return text(OverlayElement::create(kind), style);
    }
};

TEST(MetricTexts, HeartRateColoursByZoneOrFixedBands) {
    Fixture f;
    const drawing::ElementStyleContext c;
    // With no maximum heart rate set, fixed bands apply and each lower bound belongs to the higher
    // band: 119 is still accent, 120 is already green.
    const std::pair<int, Rgba> bands[] = {{119, c.accent_color}, {120, {0.2f, 0.9f, 0.3f, 1}}, {150, c.warning}, {170, c.danger}};
    for (const auto& [bpm, colour] : bands) {
        f.sample.heart_rate_bpm = static_cast<std::uint8_t>(bpm);
        const auto m = f.text(OverlayType::HeartRate);
        EXPECT_EQ(m.colour, colour) << bpm;
        EXPECT_EQ(m.label, "HR");
        EXPECT_EQ(m.unit, "bpm");
    }
    // A maximum switches the colour to zones and gives the gauge its scale. The expected 0.6 is
    // 138 / 230, so the effective maximum here is 230, lower than both 250 and 250 - 10 = 240.
    f.in.max_hr = 250;
    f.in.max_hr_offset = 10;
    f.sample.heart_rate_bpm = 138;  // 60 % of 230
    EXPECT_EQ(f.text(OverlayType::HeartRate).colour, (Rgba{0.20f, 0.50f, 0.95f, 1}));
    EXPECT_FLOAT_EQ(f.text(OverlayType::HeartRate).fraction, 0.6f);
    // 100 bpm against a maximum of 90 would be more than full; the fraction stops at 1.
    f.in.max_hr = 90;
    f.in.max_hr_offset.reset();
    f.sample.heart_rate_bpm = 100;
    EXPECT_FLOAT_EQ(f.text(OverlayType::HeartRate).fraction, 1.0f);
    // Without a reading the dashes take the secondary text colour, even though a maximum is still
    // set.
    f.sample.heart_rate_bpm.reset();
    EXPECT_EQ(f.text(OverlayType::HeartRate).value, "--");
    EXPECT_EQ(f.text(OverlayType::HeartRate).colour, c.secondary_text_color);
}

// A signed one-decimal value that rounds to nothing reads as zero, with the plus zero has.
TEST(MetricTexts, ASignedValueThatRoundsToZeroReadsPlusZero) {
    Fixture f;
    // The sign follows the rounded figure, not the input: -0.06 rounds to -0.1 and keeps its
    // minus, while -0.04 and negative zero lose theirs.
    const std::pair<double, const char*> grades[] = {{-0.04, "+0.0"}, {-0.0, "+0.0"},  {0.04, "+0.0"},
                                                     {-0.06, "-0.1"}, {-2.26, "-2.3"}, {3.4, "+3.4"}};
    for (const auto& [grade, text] : grades) {
        f.sample.gradient_pct = grade;
        EXPECT_EQ(f.text(OverlayType::Gradient).value, text) << grade;
    }
    f.sample.vertical_speed_mps = -0.01;
    EXPECT_EQ(f.text(OverlayType::VerticalSpeed).value, "+0.0");
}

TEST(MetricTexts, AveragedHeartRateStaysInsideTheExportRange) {
    Fixture f;
    telemetry::display_averaging::DisplayAveragingSeries series;
    // 100 bpm for ten seconds, then 160 bpm from t = 6 s on.
    std::uint64_t sum = 0;
    for (int s = 0; s <= 10; ++s) {
        sum += s >= 6 ? 160 : 100;
        // The third and last numbers are running totals of bpm and of samples, so an average is
        // the difference between two entries. Over the ten seconds from 0 to 10 that is (1400 -
        // 100) / (11 - 1) = 130.
        series.samples.push_back({s * 1000, 0, sum, 0, static_cast<std::uint32_t>(s + 1)});
    }
    f.in.averaging = &series;
    f.in.telemetry_time = 10.0;
    f.styles.heart_rate_display_average_window = telemetry::DisplayAveragingWindow::Seconds10;
    EXPECT_EQ(f.text(OverlayType::HeartRate).label, "10S HR");
    EXPECT_EQ(f.text(OverlayType::HeartRate).value, "130");  // five seconds at 100, five at 160
    f.styles.heart_rate_display_average_scope = telemetry::DisplayAveragingScope::ExportLength;
    // The window now may not reach back before the in point at 6 s. The totals from there give
    // (1400 - 760) / (11 - 7) = 160, with none of the 100 bpm samples in it.
    f.in.in_point_telemetry_time = 6.0;
    EXPECT_EQ(f.text(OverlayType::HeartRate).value, "160");
}

TEST(MetricTexts, PowerAndCadence) {
    Fixture f;
    f.sample.power_w = 700;
    // Half at 700 W, so the power gauge is full at 1400 W.
    EXPECT_FLOAT_EQ(f.text(OverlayType::Power).fraction, 0.5f);
    EXPECT_EQ(f.text(OverlayType::Power, MetricStyle::Minimal).unit, "watts");
    EXPECT_EQ(f.text(OverlayType::Power, MetricStyle::Cyberpunk).unit, "WATTS");
    EXPECT_EQ(f.text(OverlayType::Power).unit, "W");
    f.sample.power_w.reset();
    // Missing power takes the warning colour, unlike missing heart rate, which goes to the
    // secondary text colour.
    EXPECT_EQ(f.text(OverlayType::Power).colour, f.ctx.warning);

    f.sample.cadence_rpm = 90;
    EXPECT_EQ(f.text(OverlayType::Cadence).unit, "rpm");
    // 90 rpm fills three quarters, so full scale is 120 rpm for this case.
    EXPECT_FLOAT_EQ(f.text(OverlayType::Cadence).fraction, 0.75f);
    // Running changes both the unit, from rpm to spm, and the colour bands: 150 is yellow, 165
    // accent and 172 green.
    f.in.sport = telemetry::SportType::Running;
    const std::pair<int, Rgba> running[] = {
        {165, f.ctx.accent_color}, {172, {0.30f, 0.78f, 0.55f, 1}}, {150, {0.95f, 0.75f, 0.25f, 1}}};
    for (const auto& [spm, colour] : running) {
        f.sample.cadence_rpm = static_cast<std::uint8_t>(spm);
        EXPECT_EQ(f.text(OverlayType::Cadence).colour, colour) << spm;
        EXPECT_EQ(f.text(OverlayType::Cadence).unit, "spm");
    }
}

TEST(MetricTexts, AthleteSampleHasNoFallback) {
    Fixture f;
    f.sample.gradient_pct = 3.4;
    auto e = OverlayElement::create(OverlayType::Gradient);
    // A default id still counts as set, so the element is bound to a rider that has no sample yet.
    // It must show dashes rather than the main sample's 3.4, which would be someone else's value.
    e.style.telemetry_track_id = telemetry::TelemetryTrackId{};
    EXPECT_EQ(f.text(e).value, "--");
    // Indexing adds the rider's sample to the map. The element without an id still reads the main
    // sample afterwards.
    f.riders[*e.style.telemetry_track_id].gradient_pct = -1.26;
    EXPECT_EQ(f.text(e).value, "-1.3");
    EXPECT_EQ(f.text(OverlayType::Gradient).value, "+3.4");
}

TEST(MetricTexts, AnglesDroneSpeedsAndOtherSingleValues) {
    Fixture f;
    f.sample.drone = telemetry::DroneTelemetry{};
    // The heading is rounded first and then wrapped, so 359.6 becomes 360 and reads "000", not
    // "360". The fraction uses the unrounded angle: 359.6 / 360 = 0.99889. Negative headings wrap
    // too, -90 to 270.
    f.sample.drone->aircraft_yaw = 359.6;
    f.sample.drone->gimbal_yaw = -90.0;
    f.sample.drone->aircraft_pitch = -12.34;
    f.sample.drone->aircraft_roll = 0.0;
    f.sample.drone->camera_forward_speed = -5.0;
    const auto yaw = f.text(OverlayType::AircraftYaw);
    EXPECT_EQ(yaw.value, "000");
    EXPECT_NEAR(yaw.fraction, 0.99889f, 1e-5f);
    EXPECT_EQ(f.text(OverlayType::GimbalYaw).value, "270");
    EXPECT_EQ(f.text(OverlayType::AircraftPitch).value, "-12.3");
    // The fraction leaves out the sign: 12.34 / 45 = 0.274.
    EXPECT_NEAR(f.text(OverlayType::AircraftPitch).fraction, 0.274f, 1e-3f);
    EXPECT_EQ(f.text(OverlayType::AircraftRoll).value, "+0.0");
    const auto fwd = f.text(OverlayType::DroneForwardSpeed);
    // -5 m/s times 3.6 is -18.0 km/h. The text keeps the direction while the fraction stays
    // positive.
    EXPECT_EQ(fwd.value, "-18.0");
    EXPECT_EQ(fwd.unit, "km/h");
    EXPECT_FLOAT_EQ(fwd.fraction, 0.25f);
    f.in.imperial = true;
    // No sideways speed was set, so this shows dashes, and the unit stays km/h although imperial
    // is on.
    EXPECT_EQ(f.text(OverlayType::DroneSidewaysSpeed).value, "--");
    EXPECT_EQ(f.text(OverlayType::DroneSidewaysSpeed).unit, "km/h");

    f.sample.temperature_c = 20;
    EXPECT_EQ(f.text(OverlayType::Temperature).value, "68");
    EXPECT_EQ(f.text(OverlayType::Temperature).unit, "°F");
    f.in.imperial = false;
    f.sample.temperature_c = -20;
    // -20 °C gives an empty gauge, yet an elevation below sea level gives a negative fraction.
    // Code that draws from a fraction cannot assume it lies within 0 to 1.
    EXPECT_FLOAT_EQ(f.text(OverlayType::Temperature).fraction, 0.0f);
    f.sample.elevation_m = -50;
    EXPECT_LT(f.text(OverlayType::Elevation).fraction, 0.0f);
    f.in.elevation_summary = telemetry::ElevationSummaryReading{10.4, 3.6};
    // The arrows are written as UTF-8 bytes. The literal is split after each one because a hex
    // escape takes in every hex digit that follows, so "\x91" joined to "10" would be read as one
    // long escape.
    EXPECT_EQ(f.text(OverlayType::ElevationGainLoss).value,
              "\xE2\x86\x91"
              "10 / \xE2\x86\x93"
              "4");
    f.in.imperial = true;
    f.in.elevation_summary->gain_m = 123.5;
    EXPECT_EQ(f.text(OverlayType::ElevationGain).value, "405");
    f.in.section_stats = telemetry::SectionStats{};
    // average_grade is a ratio, whereas gradient_pct is already a percentage: 0.034 reads +3.4.
    // Its gauge is full at 20 %, hence 3.4 / 20 = 0.17.
    f.in.section_stats->average_grade = 0.034;
    EXPECT_EQ(f.text(OverlayType::SectionAvgGrade).value, "+3.4");
    EXPECT_FLOAT_EQ(f.text(OverlayType::SectionAvgGrade).fraction, 0.17f);
}

TEST(MetricTexts, DistancePaceAndTimeReadouts) {
    // Metric distances change to kilometres at 1000 m. Imperial ones change to miles at a tenth of
    // a mile, about 160.9 m, which is why 160 m is still in feet and 161 m is not.
    EXPECT_EQ(format_distance(850, false), (std::pair<std::string, std::string>{"850.0", "m"}));
    EXPECT_EQ(format_distance(1000, false), (std::pair<std::string, std::string>{"1.0", "km"}));
    EXPECT_EQ(format_distance(160, true), (std::pair<std::string, std::string>{"524.9", "ft"}));
    EXPECT_EQ(format_distance(161, true), (std::pair<std::string, std::string>{"0.1", "mi"}));
    // At 0.8 m/s the pace is shown as dashes. At 5 m/s a kilometre takes 200 s, or 3:20, and a
    // mile 321.9 s, which rounds to 5:22.
    EXPECT_EQ(format_pace(false, 0.8).first, "--:--");
    EXPECT_EQ(format_pace(false, 5).first, "3:20");
    EXPECT_EQ(format_pace(true, 5), (std::pair<std::string, std::string>{"5:22", "/mi"}));
    EXPECT_EQ(format_timer_duration(7.25, true), "0:07.250");
    EXPECT_EQ(format_timer_duration(3723.5, true), "1:02:03.500");
    EXPECT_EQ(format_lap_counter(3, 12), "3 / 12");
    EXPECT_EQ(format_lap_counter(std::nullopt, 12), "-- / 12");

    struct Gain {
        std::optional<double> metres;
        bool imperial;
        const char* value;
        const char* unit;
    };
    // Halves round away from zero, so 123.5 gives 124 and -2.5 gives -3. A value too large for an
    // int stops at the largest int, and NaN is treated like a missing gain.
    for (const Gain g :
         {Gain{123.5, false, "124", "m"}, Gain{123.4, false, "123", "m"}, Gain{100.0, true, "328", "ft"},
          Gain{-2.5, false, "-3", "m"}, Gain{std::nullopt, false, "--", "m"}, Gain{std::nullopt, true, "--", "ft"},
          Gain{1e12, false, "2147483647", "m"}, Gain{std::numeric_limits<double>::quiet_NaN(), true, "--", "ft"}}) {
        EXPECT_EQ(format_elevation_gain(g.metres, g.imperial), (std::pair<std::string, std::string>{g.value, g.unit})) << g.value;
    }

    Fixture f;
    f.sample.distance_m = 10000;
    f.in.total_distance_m = 40000;
    f.in.pace =
        telemetry::PaceReading{.current_speed_mps = 0, .average_speed_mps = 8.0, .has_current = false, .has_average = true};
    // The projection is the total time at the average speed, not the time remaining: 40000 m / 8
    // m/s = 5000 s, or 1:23:20. A goal is added in brackets once one is set.
    EXPECT_EQ(f.text(OverlayType::FinishProjection).value, "1:23:20");
    f.in.target_finish_seconds = 4800;
    EXPECT_EQ(f.text(OverlayType::FinishProjection).value, "1:23:20 (goal 1:20:00)");
    // A dash replaces the projection once the total is reached, and also at 499 m, where too
    // little has been covered.
    f.sample.distance_m = 40000;
    EXPECT_EQ(f.text(OverlayType::FinishProjection).value, "\xE2\x80\x94");
    f.sample.distance_m = 499;
    EXPECT_EQ(f.text(OverlayType::FinishProjection).value, "\xE2\x80\x94");

    // 8 m/s is 125 s per km and the goal needs 4800 s / 40 km = 120 s, so the rider is 5 s slow
    // and the colour is danger. Per mile the same gap is about 8 s.
    const auto delta = f.text(OverlayType::PaceVsTarget);
    EXPECT_EQ(delta.value, "+0:05");
    EXPECT_EQ(delta.unit, "/km");
    EXPECT_EQ(delta.colour, f.ctx.danger);
    f.in.imperial = true;
    EXPECT_EQ(f.text(OverlayType::PaceVsTarget).value, "+0:08");
    // A goal of zero seconds is no goal: the unit goes as well.
    f.in.target_finish_seconds = 0;
    EXPECT_EQ(f.text(OverlayType::PaceVsTarget).unit, "");

    f.in.imperial = false;
    f.sample.distance_m = 41000;  // past the end
    EXPECT_EQ(f.text(OverlayType::DistanceLeft).value, "0.0");
    EXPECT_FLOAT_EQ(f.text(OverlayType::DistanceLeft).fraction, 0.0f);
    f.in.total_distance_m.reset();
    EXPECT_EQ(f.text(OverlayType::DistanceLeft).value, "--");
    f.sample.distance_home_m = 2500;
    // Half at 2500 m with the total just removed, so this gauge has its own full scale of 5000 m.
    EXPECT_FLOAT_EQ(f.text(OverlayType::DistanceHome).fraction, 0.5f);

    auto duration = OverlayElement::create(OverlayType::RideDuration);
    duration.style.duration_show_millis = true;
    // Neither a ride start nor a timestamp exists yet. The placeholder keeps the milliseconds, so
    // it has the same shape as a running time.
    EXPECT_EQ(f.text(duration).value, "--:--.---");
    using namespace std::chrono;
    f.in.ride_start = sys_days{year{2024} / 1 / 1} + hours(10);
    // A sample from five seconds before the start reads 0:00, not a negative time.
    f.sample.timestamp = *f.in.ride_start - seconds(5);
    EXPECT_EQ(f.text(OverlayType::RideDuration).value, "0:00");
    EXPECT_EQ(f.text(OverlayType::RideDuration).label, "ELAPSED");
}

TEST(SpeedTexts, FullScalesByUnitAndSport) {
    Fixture f;
    // For a running project the gauge is full at 25 km/h, so 12.5 sits at half.
    f.sample.speed_mps = 12.5 / 3.6;
    f.in.project_sport = telemetry::SportType::Running;
    auto kmh = OverlayElement::create(OverlayType::SpeedGauge);
    kmh.style.speed_unit = style::SpeedUnit::Kmh;
    f.styles.speed_show_decimal = true;
    EXPECT_EQ(resolve_speed_gauge(f.in, kmh).value, "12.5");
    EXPECT_FLOAT_EQ(resolve_speed_gauge(f.in, kmh).fraction, 0.5f);
    // Put back to off so that the dual readout below starts without decimals and the element's own
    // show_decimal is seen to override it.
    f.styles.speed_show_decimal = false;

    f.in.project_sport = telemetry::SportType::Cycling;
    f.sample.speed_mps = 10;
    auto ms = OverlayElement::create(OverlayType::SpeedGauge);
    ms.style.speed_unit = style::SpeedUnit::Ms;
    // A cycling gauge is full at 120 km/h, which is 33.3 m/s, so 10 m/s fills 0.3 of it.
    EXPECT_NEAR(resolve_speed_gauge(f.in, ms).fraction, 0.3f, 1e-5f);
    auto knots = OverlayElement::create(OverlayType::SpeedGauge);
    knots.style.speed_unit = style::SpeedUnit::Knots;
    // 32.4 knots is 60 km/h, half the full scale the gauge above uses for the same sport.
    EXPECT_NEAR(speed_full_scale(f.in, knots, true, std::nullopt), 32.4, 1e-2);
    auto mach = OverlayElement::create(OverlayType::SpeedGauge);
    mach.style.speed_unit = style::SpeedUnit::Mach;
    const auto m = resolve_speed_gauge(f.in, mach);
    // Mach numbers at ride speeds are tiny, so they get four decimals: 10 m/s is about 0.0294. The
    // fraction 0.367 means the gauge is full at Mach 0.08.
    EXPECT_EQ(m.value, "0.0294");
    EXPECT_EQ(m.unit, "Mach");
    EXPECT_NEAR(m.fraction, 0.367f, 1e-3f);
    // The element's own maximum is in m/s whatever unit it shows and replaces the sport's scale:
    // 20 m/s is 72 km/h.
    kmh.style.speed_gauge_max_mps = 20;
    EXPECT_DOUBLE_EQ(speed_full_scale(f.in, kmh, true, std::nullopt), 72.0);

    auto dual = OverlayElement::create(OverlayType::SpeedGauge);
    dual.style.show_dual_units = true;
    EXPECT_EQ(resolve_speed_gauge(f.in, dual).secondary, "22 mph");
    dual.style.show_decimal = true;
    EXPECT_EQ(resolve_speed_gauge(f.in, dual).secondary, "22.4 mph");
    // Without a speed the second unit is left out altogether rather than shown as dashes.
    f.sample.speed_mps.reset();
    EXPECT_EQ(resolve_speed_gauge(f.in, dual).value, "--");
    EXPECT_FALSE(resolve_speed_gauge(f.in, dual).secondary.has_value());
}

TEST(SpeedTexts, AverageSpeedScopesAndDisplayedDelta) {
    using namespace std::chrono;
    Fixture f;
    f.in.ride_start = sys_days{year{2024} / 1 / 1};
    f.sample.timestamp = *f.in.ride_start + seconds(1800);
    f.sample.distance_m = 18000;
    f.sample.speed_mps = 30.04 / 3.6;
    auto e = OverlayElement::create(OverlayType::AverageSpeed);
    e.style.average_speed_scope = style::CumulativeScope::WholeRide;
    // 18000 m in 1800 s is 10 m/s, or 36 km/h.
    EXPECT_DOUBLE_EQ(resolve_average_speed(f.in, e).value, 36.0);
    e.style.average_speed_scope = style::CumulativeScope::ExportedRange;
    // The export starts 600 s and 5000 m into the ride, and both are subtracted: 13000 m in 1200 s
    // is 39 km/h.
    f.in.export_start = ExportStart{600, 5000};
    EXPECT_DOUBLE_EQ(resolve_average_speed(f.in, e).value, 39.0);

    // The scope is still ExportedRange, but with no export start the average runs from the ride's
    // start again, giving 29.96 km/h. The current speed is 30.04; the delta is taken between the
    // rounded figures, so the readout never shows a difference between two equal numbers.
    f.in.export_start.reset();
    f.sample.distance_m = 29.96 / 3.6 * 1800;
    EXPECT_DOUBLE_EQ(resolve_average_speed(f.in, e).delta, 0.0);  // 30 shown against 30

    f.sample.timestamp.reset();
    const auto none = resolve_average_speed(f.in, e);
    // With no timestamp the average still counts as a value and reads 0, while a section average
    // without section data has no value at all.
    EXPECT_TRUE(none.has_value);
    EXPECT_DOUBLE_EQ(none.value, 0.0);
    EXPECT_FLOAT_EQ(none.fraction, 0.0f);
    EXPECT_FALSE(resolve_section_avg_speed(f.in, OverlayElement::create(OverlayType::SectionAvgSpeed)).has_value);
}

TEST(ElementContext, ValidOverridesOnly) {
    drawing::ElementStyleContext kind;
    auto e = OverlayElement::create(OverlayType::Power);
    // A well-formed hex colour is taken over. A colour name is not parsed and leaves the kind's
    // colour in place, and an unknown palette ends up as "default".
    e.style.accent_color = "#00FF00";
    e.style.gradient_accent_color = "green";
    e.style.cyberpunk_palette = "not-a-palette";
    e.style.minimal_text = minimal_text::MinimalTextOverlayStyle{};
    e.style.minimal_text->show_label = true;
    const auto c = element_text_context(kind, e);
    EXPECT_EQ(c.accent_color, (Rgba{0, 1, 0, 1}));
    EXPECT_EQ(c.gradient_accent_color, kind.gradient_accent_color);
    EXPECT_EQ(c.palette_id, "default");
    ASSERT_TRUE(c.text_theme);
    // The element's minimal text settings are filed in the theme under its own overlay type, and
    // the theme belongs to the returned context; the one passed in stays without a theme.
    EXPECT_TRUE(c.text_theme->overlay_styles.at(OverlayType::Power).show_label.value_or(false));
    EXPECT_FALSE(kind.text_theme);
}

// The Cycling Default at t = 10 s with a known sample, every visible element drawn in its rectangle.
TEST(EndToEnd, CyclingDefaultShowsTheReadoutsInTheirRectangles) {
    const auto layout = layout::overlay_layout::cycling_default_layout();
    Fixture f;
    f.sample.speed_mps = 10.0;
    f.sample.heart_rate_bpm = 142;
    f.sample.power_w = 250;
    f.sample.cadence_rpm = 90;
    f.sample.gradient_pct = 3.4;
    f.sample.elevation_m = 312.0;
    f.in.telemetry_time = 10.0;
    auto preview = drawing::PreviewFrame::create(1920, 1080);
    ASSERT_TRUE(preview.has_value());

    std::map<OverlayType, drawing::RectF> rects;
    std::map<OverlayType, std::vector<std::string>> drawn;
    for (const auto& e : layout.elements) {
        const auto rect = e.pixel_rect(1920, 1080, f.styles.speedometer_style, MetricStyle::Modern);
        rects[e.overlay_type] = rect;
        // A fresh frame for each element, so the recorded texts and positions belong to that
        // element alone.
        drawing::RecordingFrame rec;
        ReadoutTarget t{rec, rect, e.opacity, e, f.ctx, MetricStyle::Modern};
        if (!e.visible) {
            EXPECT_TRUE(rec.ops().empty());
            continue;
        }
        render_readout(f.in, t);
        for (const auto& op : rec.ops_of<drawing::TextOp>()) {
            drawn[e.overlay_type].push_back(op.run.content);
            const auto p = op.run.position;
            // Tests the point each text is placed at, edges included; the width of the text is not
            // measured.
            EXPECT_TRUE(p.x >= rect.x && p.x <= rect.x + rect.w && p.y >= rect.y && p.y <= rect.y + rect.h)
                << layout::stored_name(e.overlay_type) << " " << op.run.content;
        }
        // Draws the same element again on the shared image, which gathers the whole layout while
        // the recording frames stay separate.
        ReadoutTarget on_png{*preview, rect, e.opacity, e, f.ctx, MetricStyle::Modern};
        render_readout(f.in, on_png);
    }
    using V = std::vector<std::string>;
    // The lists are in drawing order: the speed gauge draws its value before its unit, the metrics
    // draw label, unit, then value. Power's unit is drawn as "w", although the resolved text for
    // this style has "W".
    EXPECT_EQ(drawn[OverlayType::SpeedGauge], (V{"36", "km/h"}));
    EXPECT_EQ(drawn[OverlayType::HeartRate], (V{"HR", "bpm", "142"}));
    EXPECT_EQ(drawn[OverlayType::Power], (V{"POWER", "w", "250"}));
    EXPECT_EQ(drawn[OverlayType::Cadence], (V{"CAD", "rpm", "90"}));
    EXPECT_EQ(drawn[OverlayType::Gradient], (V{"GRADE", "%", "+3.4"}));
    EXPECT_EQ(drawn[OverlayType::Elevation], (V{"ELEV", "m", "312"}));
    // Uses contains rather than indexing, since indexing a map would add an empty entry for the
    // kind being looked up.
    for (const auto kind : {OverlayType::TileMap, OverlayType::Compass, OverlayType::Clock})
        EXPECT_FALSE(drawn.contains(kind)) << layout::stored_name(kind);

    if (const auto png = corvanta::testing::review_png_path("corvanta_cycling_default_readouts.png")) {
        ASSERT_TRUE(preview->write_png(png->string()));
        std::printf("readouts written to %s\n", png->c_str());
    }
}

}  // namespace
}  // namespace corvanta::compositor::renders
