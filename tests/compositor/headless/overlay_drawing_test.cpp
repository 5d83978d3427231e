// The export overlay drawing: plan, visibility, placement, and the readouts' values and texts.
#include "compositor/headless/overlay_drawing.h"

#include <cmath>
#include <gtest/gtest.h>

#include "compositor/drawing/op_finders.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/headless/readouts.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/readout_formats.h"

namespace corvanta::compositor::headless {
namespace {

using layout::OverlayElement;
using layout::OverlayType;

// The tests start from the defaults that create gives this kind and change only the fields they
// are about, so an expectation on an untouched field rests on those defaults.
OverlayElement element(OverlayType kind) { return OverlayElement::create(kind); }

// Builds the context of one element and returns its readout.
struct Readouts {
    // Kept between calls, so a setting made for one expectation still holds for the next ones in
    // the same test unless it is set back.
    DrawingInputs inputs;
    OverlayFrameState state;
    FrameInputs frame;
    // Staged here and copied into the frame by metric, gauge and average on each call. A test
    // edits this one, as a value put straight into frame.sample is overwritten by the next of
    // those calls.
    telemetry::TelemetryPoint sample;

    std::optional<MetricReadout> metric(const OverlayElement& e) {
        frame.sample = sample;
        return metric_readout(context(e));
    }
    // Without a sample the frame carries none at all, which is a different case from a sample
    // whose fields are empty.
    SpeedometerReadout gauge(const OverlayElement& e, bool with_sample = true) {
        frame.sample = with_sample ? std::optional(sample) : std::nullopt;
        return speed_gauge_readout(context(e));
    }
    AverageMetricReadout average(const OverlayElement& e) {
        frame.sample = sample;
        return average_speed_readout(context(e));
    }
    ElementContext context(const OverlayElement& e) {
        // The element's own style is passed as the style to draw with, and the default text
        // context goes in without resolve_element_text_context. That is why the colour
        // expectations below compare with inputs.default_text_context.
        return ElementContext{inputs, state, frame, e, e.style, {0, 0, 200, 100}, 1.0f, inputs.default_text_context};
    }
};

TEST(ExportVisibility, TimedFadesAndHiddenElements) {
    auto e = element(OverlayType::Clock);
    e.visibility_mode = layout::VisibilityMode::Timed;
    // The window runs from 10 to 20 s with a 2 s fade in and a 3 s fade out that starts after the
    // end, so the element is gone from 23 s. Both fades are cubic: at 11.0 s, half way in, the
    // factor is 1 - 0.5^3 = 0.875, and at 21.5 s, half way out, it is 0.5^3 = 0.125.
    e.visibility_window = layout::VisibilityWindow{10.0, 20.0, 2.0f, 3.0f};
    const std::pair<double, float> cases[] = {{9.9, 0.0f}, {11.0, 0.875f}, {15.0, 1.0f}, {21.5, 0.125f}, {23.5, 0.0f}};
    for (auto [t, factor] : cases) EXPECT_NEAR(visibility_factor(e, t), factor, 1e-6) << t;
    // A timed element without a window is shown at full strength at any time, rather than hidden.
    e.visibility_window.reset();
    EXPECT_EQ(visibility_factor(e, 1e6), 1.0f);
    e.visibility_mode = layout::VisibilityMode::Hidden;
    EXPECT_EQ(visibility_factor(e, 0), 0.0f);
}

TEST(ExportRenderPlan, GpuLooksSplitTheCanvasRuns) {
    DrawingInputs in;
    auto vl = element(OverlayType::SpeedGauge);
    vl.style_override = style::StyleOverride{style::SpeedometerStyle::VoxelLuxe};
    const std::vector<OverlayElement> two_gauges{vl, element(OverlayType::HeartRate), vl};
    using Tag = RenderPlanStep::Tag;
    // The last two numbers of a step are a half-open range of element indices, so the canvas step
    // {1, 2} covers the heart rate alone. The two gauges share a look but stay separate steps:
    // joining them would change what is drawn over what.
    EXPECT_EQ(export_render_plan(in, two_gauges),
              (std::vector<RenderPlanStep>{{Tag::Gpu, 1, 0, 1}, {Tag::Canvas, 9, 1, 2}, {Tag::Gpu, 1, 2, 3}}));

    auto graph = element(OverlayType::ElevationGraph);
    // This look is set in the element's style and the others through style_override; the plan has
    // to honour both routes.
    graph.style.elevation_graph_style = style::ElevationGraphStyle::VoxelLuxe;
    auto angular = element(OverlayType::Power);
    angular.style_override = style::StyleOverride{style::AngularSideGaugeLook{}};
    // Traced by index: the clock (0) and the graph (1) form the first canvas run, the graph comes
    // again as a GPU step, the speed trail (2) and the angular power gauge (3) each get a GPU step
    // of their own although they are neighbours, and the cadence (4) opens a new canvas run.
    const std::vector<OverlayElement> mixed{element(OverlayType::Clock), graph, element(OverlayType::SpeedTrail), angular,
                                            element(OverlayType::Cadence)};
    // The GPU elevation graph is drawn on the canvas first, then as a GPU step.
    EXPECT_EQ(
        export_render_plan(in, mixed),
        (std::vector<RenderPlanStep>{
            {Tag::Canvas, 9, 0, 2}, {Tag::Gpu, 3, 1, 2}, {Tag::Gpu, 0, 2, 3}, {Tag::Gpu, 6, 3, 4}, {Tag::Canvas, 9, 4, 5}}));
    // So is the Pixel Segment panel: a small file with no place for it holds a card in its stead.
    auto panel = element(OverlayType::SegmentProgress);
    panel.style_override = style::StyleOverride{segment_overlay::ThemeType::RetroPixel};
    EXPECT_EQ(export_render_plan(in, std::vector<OverlayElement>{element(OverlayType::Clock), panel}),
              (std::vector<RenderPlanStep>{{Tag::Canvas, 9, 0, 2}, {Tag::Gpu, 5, 1, 2}}));
    // No override on the element here: the look set for the whole export is enough to move the
    // heart rate to the GPU.
    in.styles.hr_style = style::MetricStyle::Apex;
    EXPECT_EQ(gpu_layer_kind(in, element(OverlayType::HeartRate)), 7);
    auto splits = element(OverlayType::Splits);
    splits.style_override = style::StyleOverride{style::SplitsStyle::ThreeDDigital};
    EXPECT_EQ(gpu_layer_kind(in, splits), 4);
    // The override holds a splits style, not a metric style, so it gives no answer to this
    // question and the result is Minimal.
    EXPECT_EQ(metric_style_for(in, splits, splits.style), style::MetricStyle::Minimal);
    in.styles.clock_style = style::MetricStyle::Cyberpunk;
    // A lap timer has no metric style of its own in this setup and follows the one set for the
    // clock.
    EXPECT_EQ(metric_style_for(in, element(OverlayType::LapTimer), {}), style::MetricStyle::Cyberpunk);
}

TEST(ExportPlacement, ReferenceViewportZoomsIntoThePartShown) {
    DrawingInputs in;
    auto e = element(OverlayType::Clock);
    e.anchor = layout::Anchor::Center;
    e.position = {0.5f, 0.5f};
    e.size = {0.1f, 0.1f};
    const auto plain = export_element_rect(in, e, 1920, 1080);
    // The viewport shows the middle half of the reference picture in each direction, and 1280 by
    // 720 has the export's 16:9 shape. The centre maps to (0.5 - 0.25) / 0.5 = 0.5 of the frame,
    // so it stays at 960, 540, while the size is divided by 0.5 and doubles.
    in.reference_viewport = ReferenceViewport{1280, 720, 0.25f, 0.25f, 0.5f, 0.5f};
    const auto zoomed = export_element_rect(in, e, 1920, 1080);
    EXPECT_NEAR(zoomed.x + zoomed.w / 2, 960, 0.01);
    EXPECT_NEAR(zoomed.y + zoomed.h / 2, 540, 0.01);
    EXPECT_NEAR(zoomed.w, 2 * plain.w, 0.01);
    EXPECT_NEAR(zoomed.h, 2 * plain.h, 0.01);
}

TEST(ExportReadouts, SingleValueEdgeCases) {
    Readouts r;
    struct Case {
        OverlayType kind;
        bool imperial;
        std::function<void(telemetry::TelemetryPoint&)> set;
        std::string value, unit;
        // The readout does not promise a range of 0 to 1: the altitude of -30 m expects -30 / 3000
        // = -0.01, while 4500 m stops at 1.
        float fraction;
    };
    // Returns a setter that gives the point a fresh drone record and writes the one member pointed
    // to, so the other drone fields keep their defaults.
    auto drone = [](auto member, double v) {
        return [member, v](telemetry::TelemetryPoint& p) {
            p.drone = telemetry::DroneTelemetry{};
            (*p.drone).*member = v;
        };
    };
    // The fill is worked out in metric units whatever the text shows: 150 m from home reads 492.1
    // ft and fills 150 / 5000 = 0.03. Imperial distance changes to miles between 150 and 161 m,
    // metric to kilometres at 1000 m. A heading wraps, so -90 reads 270, and 359.6 rounds to 000
    // while its fill stays at 359.6 / 360. Signed speeds and gradients fill by their size: -2.5
    // m/s fills 0.125. Vertical speed without a value keeps m/s even when imperial is on.
    const Case cases[] = {
        {OverlayType::FlightAltitude, false, [](auto& p) { p.elevation_m = 4500; }, "4500", "m", 1.0f},
        {OverlayType::FlightAltitude, false, [](auto& p) { p.elevation_m = -30; }, "-30", "m", -0.01f},
        {OverlayType::FlightAltitude, false, [](auto&) {}, "--", "m", 0.0f},
        {OverlayType::AircraftYaw, false, drone(&telemetry::DroneTelemetry::aircraft_yaw, -90), "270", "°", 0.75f},
        {OverlayType::GimbalYaw, false, drone(&telemetry::DroneTelemetry::gimbal_yaw, 359.6), "000", "°", 359.6f / 360},
        {OverlayType::AircraftYaw, false, drone(&telemetry::DroneTelemetry::aircraft_yaw, 5), "005", "°", 5.0f / 360},
        {OverlayType::DistanceHome, true, [](auto& p) { p.distance_home_m = 150; }, "492.1", "ft", 0.03f},
        {OverlayType::DistanceHome, true, [](auto& p) { p.distance_home_m = 161; }, "0.1", "mi", 0.0322f},
        {OverlayType::DistanceHome, false, [](auto& p) { p.distance_home_m = 999; }, "999.0", "m", 0.1998f},
        {OverlayType::DistanceHome, false, [](auto& p) { p.distance_home_m = 1000; }, "1.0", "km", 0.2f},
        {OverlayType::DroneForwardSpeed, false, drone(&telemetry::DroneTelemetry::camera_forward_speed, -2.5), "-9.0", "km/h",
         0.125f},
        {OverlayType::AircraftPitch, false, drone(&telemetry::DroneTelemetry::aircraft_pitch, 0.0), "+0.0", "°", 0.0f},
        {OverlayType::VerticalSpeed, true, [](auto& p) { p.vertical_speed_mps = -1; }, "-3.3", "ft/s", 0.1f},
        {OverlayType::VerticalSpeed, true, [](auto&) {}, "--", "m/s", 0.0f},
        {OverlayType::Temperature, false, [](auto& p) { p.temperature_c = -20; }, "-20", "°C", 0.0f},
        {OverlayType::Temperature, true, [](auto& p) { p.temperature_c = 40; }, "104", "°F", 1.0f},
        {OverlayType::Gradient, false, [](auto& p) { p.gradient_pct = -25; }, "-25.0", "%", 1.0f},
        {OverlayType::Cadence, false, [](auto& p) { p.cadence_rpm = 90; }, "90", "rpm", 0.75f},
        {OverlayType::Elevation, true, [](auto& p) { p.elevation_m = 100; }, "328", "ft", 100.0f / 3000},
    };
    for (const auto& c : cases) {
        r.inputs.imperial = c.imperial;
        // Cleared for each row, or a field set by an earlier row would still be there. The rows
        // that expect "--" depend on this.
        r.sample = {};
        c.set(r.sample);
        const auto m = r.metric(element(c.kind));
        // Missing telemetry still gives a readout, with "--" as its value; an empty optional would
        // be a failure. It has to stop the test here, as the lines below dereference the result.
        ASSERT_TRUE(m) << layout::stored_name(c.kind);
        EXPECT_EQ(m->value, c.value) << layout::stored_name(c.kind);
        EXPECT_EQ(m->unit, c.unit) << layout::stored_name(c.kind);
        EXPECT_NEAR(m->fraction, c.fraction, 1e-4) << layout::stored_name(c.kind) << " " << c.value;
    }
}

// Work totals of 0, 0.4, 4999.5 and 12345.4 kJ at t = 0, 1, 2, 3 s.
std::shared_ptr<const telemetry::TrainingStressProfile> work_profile(std::vector<float> totals) {
    auto p = std::make_shared<telemetry::TrainingStressProfile>();
    // The same instant as the first record's time_ms, in seconds instead of milliseconds. With
    // records one second apart, a profile_time of 2.0 then falls on totals[2].
    p->start_time = telemetry::UtcTime{std::chrono::seconds(1'700'000'000)};
    for (std::size_t i = 0; i < totals.size(); ++i)
        p->samples.push_back({.time_ms = 1'700'000'000'000LL + static_cast<std::int64_t>(i) * 1000, .work_kj = totals[i]});
    return p;
}

// Times of a track whose start is unknown are no dates: the clock shows none rather than 1990.
TEST(ExportReadouts, ClockShowsNoTimeWhenTheRideClockIsUnknown) {
    Readouts r;
    const auto e = element(OverlayType::Clock);
    r.sample.timestamp = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    // This test calls clock_readout directly, so nothing copies the staged sample into the frame
    // for it.
    r.frame.sample = r.sample;
    EXPECT_EQ(clock_readout(r.context(e)).time, r.sample.timestamp);
    // The sample keeps its timestamp; the flag alone has to suppress the time.
    r.inputs.ride_clock_unknown = true;
    EXPECT_FALSE(clock_readout(r.context(e)).time);
}

TEST(ExportReadouts, KilojoulesReadTheSnapshotOfTheScopeAtTheFrame) {
    Readouts r;
    // The two profiles hold different totals at 2 and 3 s, so the value shown tells which one was
    // read.
    r.inputs.profiles.power_whole_ride = work_profile({0.0f, 0.4f, 4999.5f, 12345.4f});
    r.inputs.profiles.power_exported_range = work_profile({0.0f, 0.0f, 100.0f, 1234.0f});
    auto whole = element(OverlayType::Kilojoules);
    whole.style.kilojoules_scope = style::CumulativeScope::WholeRide;
    const auto range = element(OverlayType::Kilojoules);  // the global default: exported range
    struct Case {
        const OverlayElement* e;
        double t;
        const char* value;
        float fraction;
    };
    // A total of zero counts as no value and reads "--", but 0.4 kJ reads "0" and already fills
    // 0.4 / 5000. The text rounds and the fill does not: 4999.5 reads "5,000" at 0.9999. Above
    // 5000 kJ the fill stops at 1. The row at 3.5 s lies past the last record, at 3 s, and keeps
    // that record's 1234.
    const Case cases[] = {
        {&whole, 0.0, "--", 0.0f},     {&whole, 1.0, "0", 0.4f / 5000}, {&whole, 2.0, "5,000", 0.9999f},
        {&whole, 3.0, "12,345", 1.0f}, {&range, 1.0, "--", 0.0f},       {&range, 3.5, "1,234", 1234.0f / 5000},
    };
    for (const auto& c : cases) {
        r.frame.profile_time = c.t;
        const auto m = r.metric(*c.e);
        ASSERT_TRUE(m) << c.t;
        EXPECT_EQ(m->label, "kJ");
        EXPECT_EQ(m->unit, "");
        EXPECT_EQ(m->value, c.value) << c.t;
        EXPECT_NEAR(m->fraction, c.fraction, 1e-5) << c.t;
    }
    // Without an export-range snapshot the export-range scope reads the whole ride's; the whole
    // ride never reads the export range's.
    r.inputs.profiles.power_exported_range.reset();
    // The loop left the time at 3.5 s; 3.0 falls exactly on the last record.
    r.frame.profile_time = 3.0;
    EXPECT_EQ(r.metric(range)->value, "12,345");
    r.inputs.profiles.power_exported_range = work_profile({0.0f, 0.0f, 100.0f, 1234.0f});
    r.inputs.profiles.power_whole_ride.reset();
    EXPECT_EQ(r.metric(whole)->value, "--");
}

// A profile whose every record holds one average power.
std::shared_ptr<const telemetry::TrainingStressProfile> average_profile(float watts) {
    auto p = std::make_shared<telemetry::TrainingStressProfile>();
    p->start_time = telemetry::UtcTime{std::chrono::seconds(1'700'000'000)};
    // A single record at the start is enough, because the test using this profile never sets
    // profile_time and checks only which profile is picked.
    p->samples.push_back({.time_ms = 1'700'000'000'000LL, .average_power = watts});
    return p;
}

// The export reads the average power of the element's variant and scope from the six ride
// profiles as the preview reads its six training slots.
TEST(ExportReadouts, AveragePowerPicksItsProfileVariant) {
    Readouts r;
    r.inputs.ftp = 200;
    // Each profile has its own wattage, so the value shown names the profile that was read. The
    // variant with zeros for the exported range is left unset: the first case must then give 103,
    // from the same variant over the whole ride, and not 102, from the other exported-range
    // profile.
    r.inputs.profiles.power_whole_ride = average_profile(101);
    r.inputs.profiles.power_exported_range = average_profile(102);
    r.inputs.profiles.power_with_zeros_whole_ride = average_profile(103);
    r.inputs.profiles.power_without_zeros_whole_ride = average_profile(105);
    r.inputs.profiles.power_without_zeros_exported_range = average_profile(300);
    auto e = element(OverlayType::AveragePower);
    struct Case {
        std::optional<bool> zeros;
        std::optional<style::CumulativeScope> scope;
        const char* value;
    };
    const Case cases[] = {
        {true, style::CumulativeScope::ExportedRange, "103"},  // no export variant: its whole-ride one
        {false, style::CumulativeScope::ExportedRange, "300"},
        {false, style::CumulativeScope::WholeRide, "105"},
    };
    for (const auto& c : cases) {
        e.style.average_power_include_zeros = c.zeros;
        e.style.average_power_scope = c.scope;
        const auto m = r.metric(e);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->label, "AVG");
        EXPECT_EQ(m->value, c.value);
    }
    // The element still carries the last case, without zeros over the whole ride, so the fill is
    // its 105 W against the FTP of 200.
    EXPECT_FLOAT_EQ(r.metric(e)->fraction, 105.0f / 200.0f);
    // With no profile left there is nothing to fall back on, and the readout is still returned,
    // with "--".
    r.inputs.profiles = {};
    EXPECT_EQ(r.metric(e)->value, "--");
}

TEST(ExportReadouts, HeartRateColoursAndLabels) {
    Readouts r;
    r.sample.heart_rate_bpm = 150;
    auto hr = element(OverlayType::HeartRate);
    auto without_max = r.metric(hr);
    // Without a known maximum: the warning colour from 150 bpm up to 170.
    EXPECT_EQ(without_max->colour, r.inputs.default_text_context.warning);
    EXPECT_EQ(without_max->label, "HR");
    EXPECT_EQ(without_max->value, "150");
    // With no maximum known the full scale is 200 bpm: 150 / 200 = 0.75.
    EXPECT_FLOAT_EQ(without_max->fraction, 0.75f);
    // Once the series supplies a maximum, both results change for the same 150 bpm: the colour is
    // no longer the warning one, and the fill is measured against 190 instead of 200.
    r.inputs.has_heart_rate_series = true;
    r.inputs.series_max_heart_rate = 190;
    const auto with_max = r.metric(hr);
    EXPECT_EQ(with_max->colour, (drawing::Rgba{0.20f, 0.80f, 0.40f, 1}));
    EXPECT_NEAR(with_max->fraction, 150.0 / 190, 1e-6);
    // A 10 s window without an averaging series has no value.
    hr.style.heart_rate_display_average_window = telemetry::DisplayAveragingWindow::Seconds10;
    // The sample still holds 150 bpm. The readout must not show that under the "10S HR" label,
    // since it is not a ten-second average.
    const auto averaged = r.metric(hr);
    EXPECT_EQ(averaged->label, "10S HR");
    EXPECT_EQ(averaged->value, "--");
    EXPECT_EQ(averaged->colour, r.inputs.default_text_context.secondary_text_color);
    // Power's unit follows the metric style.
    r.sample.power_w = 250;
    // The same metric reads "w" in the cycling default layout tested further down.
    r.inputs.styles.power_style = style::MetricStyle::Cyberpunk;
    EXPECT_EQ(r.metric(element(OverlayType::Power))->unit, "WATTS");
}

TEST(ExportReadouts, DistanceAndDuration) {
    Readouts r;
    r.inputs.ride_total_distance_m = 1000;
    auto left = element(OverlayType::DistanceLeft);
    r.sample.distance_m = 1200;
    // The rider is 200 m past the total of 1000 m: the distance left stops at 0 instead of going
    // negative.
    auto past = r.metric(left);
    EXPECT_EQ(past->value, "0.0");
    EXPECT_EQ(past->fraction, 0.0f);
    // The same element now shows the distance covered, which is not capped at the total: 1200 m
    // reads 1.2 km. The unit changes with the value, as 950 m is still given in metres.
    left.style.distance_show_remaining = false;
    r.sample.distance_m = 950;
    EXPECT_EQ(r.metric(left)->value, "950.0");
    EXPECT_EQ(r.metric(left)->unit, "m");
    r.sample.distance_m = 1200;
    EXPECT_EQ(r.metric(left)->value, "1.2");
    EXPECT_EQ(r.metric(left)->unit, "km");
    EXPECT_EQ(r.metric(left)->label, "TRAVELED");

    auto duration = element(OverlayType::RideDuration);
    // No ride start is set yet, so there is nothing to measure the duration from.
    EXPECT_EQ(r.metric(duration)->value, "--:--");
    r.inputs.ride_start = telemetry::UtcTime{};
    // 3725500 ms is 1 h 2 min 5.5 s. Without milliseconds the half second is cut off, not rounded
    // up to 1:02:06.
    r.sample.timestamp = telemetry::UtcTime{} + std::chrono::milliseconds(3725500);
    EXPECT_EQ(r.metric(duration)->value, "1:02:05");
    duration.style.duration_show_millis = true;
    EXPECT_EQ(r.metric(duration)->value, "1:02:05.500");
    // Cut off here too: rounding 59.9996 to the millisecond would give a full minute. A negative
    // duration reads as zero.
    EXPECT_EQ(renders::format_timer_duration(59.9996, true), "0:59.999");
    EXPECT_EQ(renders::format_timer_duration(-2, false), "0:00");
}

TEST(ExportReadouts, PaceVersusTargetAndFinishProjection) {
    Readouts r;
    // Held as a pointer to a mutable profile, so that the test can change the sample after handing
    // the profile to the inputs and the next readout sees it.
    auto pace = std::make_shared<telemetry::PaceProfile>();
    pace->start_time = telemetry::UtcTime{};
    telemetry::PaceSample s;
    s.has_average = true;
    s.average_speed_mps = 1000.0 / 101.0;  // one second per kilometre slower than the target
    pace->samples.push_back(s);
    r.inputs.profiles.pace = pace;
    r.inputs.race_goal_time_s = 3600;
    r.inputs.race_goal_distance_m = 36000;  // target 100 s/km
    const auto delta = r.metric(element(OverlayType::PaceVsTarget));
    EXPECT_EQ(delta->value, "+0:01");
    EXPECT_EQ(delta->unit, "/km");
    EXPECT_EQ(delta->colour, (drawing::Rgba{1, 1, 1, 1}));
    r.inputs.imperial = true;
    const auto imperial = r.metric(element(OverlayType::PaceVsTarget));
    // The difference is converted before it is rounded: 1 s/km is 1.609 s per mile and shows as 2.
    // The colour stays white, as it was for the same pace in kilometres.
    EXPECT_EQ(imperial->value, "+0:02");  // 1.609 s per mile
    EXPECT_EQ(imperial->colour, (drawing::Rgba{1, 1, 1, 1}));
    // Back to kilometres for the next step, where 103 s/km against 100 is 3 s slow and turns the
    // readout to the danger colour.
    r.inputs.imperial = false;
    pace->samples[0].average_speed_mps = 1000.0 / 103.0;
    EXPECT_EQ(r.metric(element(OverlayType::PaceVsTarget))->colour, r.inputs.default_text_context.danger);
    // Without a goal time there is no target to compare with. This readout then shows a dash
    // character, not the "--" used by the others.
    r.inputs.race_goal_time_s.reset();
    EXPECT_EQ(r.metric(element(OverlayType::PaceVsTarget))->value, "—");

    // Finish projection: total / average speed.
    pace->samples[0].average_speed_mps = 10.0;
    r.inputs.route_total_distance_m = 35990;
    // The projection divides the whole route by the average speed, so the distance covered does
    // not enter the result; it only decides whether a projection is shown. At 499 m there is none,
    // at 600 m there is: 35990 / 10 = 3599 s, or 59:59.
    r.sample.distance_m = 499;
    EXPECT_EQ(r.metric(element(OverlayType::FinishProjection))->value, "—");
    r.sample.distance_m = 600;
    EXPECT_EQ(r.metric(element(OverlayType::FinishProjection))->value, "59:59");
    r.inputs.route_total_distance_m = 36000;
    // The goal was cleared above; with one set again it is added after the projection: 3700 s is
    // 1:01:40.
    r.inputs.race_goal_time_s = 3700;
    EXPECT_EQ(r.metric(element(OverlayType::FinishProjection))->value, "1:00:00 (goal 1:01:40)");
}

TEST(ExportReadouts, SpeedGaugeFullScaleAndUnits) {
    Readouts r;
    r.sample.speed_mps = 10.0;
    // Only the Mach reading further down needs the elevation, as the speed of sound depends on it.
    r.sample.elevation_m = 1000.0;
    auto gauge = element(OverlayType::SpeedGauge);
    auto g = r.gauge(gauge);
    EXPECT_EQ(g.value, "36");
    EXPECT_EQ(g.unit, "km/h");
    // 36 km/h at 0.6 means a full scale of 60 km/h.
    EXPECT_NEAR(g.fraction, 0.6f, 1e-6);
    EXPECT_FALSE(g.secondary);
    gauge.style.show_dual_units = true;
    EXPECT_EQ(r.gauge(gauge).secondary, "22 mph");
    gauge.style.speed_unit = style::SpeedUnit::Ms;
    g = r.gauge(gauge);
    EXPECT_EQ(g.value, "10.0");
    EXPECT_EQ(g.unit, "m/s");
    // Metres per second have a wider scale than km/h: 10 m/s fills 0.3 here against 0.6 before.
    // The second unit is gone although show_dual_units is still on.
    EXPECT_NEAR(g.fraction, 0.3f, 1e-6);
    EXPECT_FALSE(g.secondary);
    gauge.style.speed_unit = style::SpeedUnit::Mach;
    r.sample.speed_mps = 20.0;
    g = r.gauge(gauge);
    EXPECT_EQ(g.value, "0.0594");
    // The square root is the speed of sound at the sample's 1000 m, about 336.4 m/s. 20 m/s is
    // then Mach 0.0594, shown with four decimals because two would leave little of it, and it
    // fills about 0.743 of a scale ending at 0.08.
    EXPECT_NEAR(g.fraction, 20.0 / std::sqrt(281.65 * 401.87) / 0.08, 1e-4);
    gauge.style.speed_unit = style::SpeedUnit::Kmh;
    gauge.style.speed_gauge_max_mps = 20.0;
    // With this maximum instead of the element's 20 m/s, 10 m/s would be twice the full scale and
    // could not give 0.5.
    r.inputs.styles.speed_gauge_max_mps = 5.0;  // the element's maximum wins
    r.sample.speed_mps = 10.0;
    EXPECT_NEAR(r.gauge(gauge).fraction, 0.5f, 1e-6);
    // A new element, so the unit and the maximum set on the other gauge do not apply; the unit is
    // shown even without a value.
    g = r.gauge(element(OverlayType::SpeedGauge), /*with_sample=*/false);
    EXPECT_EQ(g.value, "--");
    EXPECT_EQ(g.unit, "km/h");
    EXPECT_EQ(g.fraction, 0.0f);
}

TEST(ExportReadouts, AverageSpeedFillsAgainstTheSportTable) {
    Readouts r;
    r.inputs.ride_start = telemetry::UtcTime{};
    r.sample.timestamp = telemetry::UtcTime{} + std::chrono::seconds(100);
    r.sample.distance_m = 1000;
    r.sample.speed_mps = 12;
    auto avg = element(OverlayType::AverageSpeed);
    auto a = r.average(avg);
    // 1000 m in 100 s is 10 m/s, or 36 km/h, and fills 0.9 of a 40 km/h scale.
    EXPECT_EQ(a.value, 36);
    EXPECT_NEAR(a.fraction, 0.9f, 1e-6);
    // The current 12 m/s is 43.2 km/h. The difference is taken between the rounded numbers, 43 -
    // 36 = 7 and not 7.2, so it agrees with what the viewer reads.
    EXPECT_NEAR(a.delta, 43 - 36, 1e-9);  // the displayed values: 43 km/h now
    avg.style.speed_unit = style::SpeedUnit::Ms;
    // In m/s the full scale is twice the 40 km/h one, about 22.2 m/s, so the same average fills
    // 0.45 instead of 0.9.
    EXPECT_NEAR(r.average(avg).fraction, 10.0 / (40.0 / 3.6 * 2), 1e-4);
}

TEST(ExportDrawing, CyclingDefaultShowsTheFrameValues) {
    Readouts r;
    const auto layout = layout::overlay_layout::cycling_default_layout();
    r.sample.speed_mps = 10.0;
    r.sample.heart_rate_bpm = 150;
    r.sample.power_w = 250;
    r.sample.cadence_rpm = 90;
    r.sample.gradient_pct = 4.5;
    r.sample.elevation_m = 320.0;
    r.frame.elements = layout.elements;
    r.frame.sample = r.sample;
    // Timing windows, profiles and the timeline are read from separate times; set equal, they
    // describe one moment of the export.
    r.frame.timeline_time = r.frame.timing_time = r.frame.profile_time = 10.0;
    drawing::RecordingFrame target({1920, 1080});
    draw_export_overlays(r.inputs, r.state, r.frame, target, OverlayPass::Composite);
    std::vector<std::string> texts;
    for (const auto& op : target.ops_of<drawing::TextOp>()) texts.push_back(op.run.content);
    // Compares whole text runs, so a value and its unit have to be drawn as separate runs: "36
    // km/h" in one run would not match "36".
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    for (const char* t :
         {"36", "km/h", "HR", "150", "bpm", "POWER", "250", "w", "CAD", "90", "rpm", "GRADE", "+4.5", "%", "ELEV", "320", "m"})
        EXPECT_TRUE(has(t)) << t;
    // Hidden elements (flight altitude, vertical speed ...) draw nothing; so does an element at
    // opacity 0.
    EXPECT_FALSE(has("ALT"));
    EXPECT_FALSE(has("V/S"));
    auto faded = layout.elements;
    for (auto& e : faded) e.opacity = 0.0f;
    r.frame.elements = faded;
    drawing::RecordingFrame empty({1920, 1080});
    draw_export_overlays(r.inputs, r.state, r.frame, empty, OverlayPass::Composite);
    // Counts operations of every type, so a plate or a line left behind fails as well as a text.
    EXPECT_TRUE(empty.ops().empty());
}

// An upright clip in a landscape export: its picture is a 607.5 px wide column in the middle of
// the frame. A small readout at the picture's left edge grows to stay legible and keeps to the
// picture, as the preview keeps it to the picture it shows, never spreading into the bars.
TEST(ExportDrawing, AGrownWidgetKeepsToTheClipPicture) {
    Readouts r;
    r.sample.speed_mps = 10.0;
    ReferenceViewport upright;
    upright.width = 1080;
    upright.height = 1920;
    // Origin and extent are in units of the picture, not of the frame. The picture is 1080 * 9 /
    // 16 = 607.5 px wide with (1920 - 607.5) / 2 = 656.25 px on each side, so the frame starts
    // about 1.08 picture widths before it and spans about 3.16.
    upright.extent_x = 1920.0f / 607.5f;
    upright.origin_x = -656.25f / 607.5f;
    r.frame.picture = upright;
    r.frame.sample = r.sample;
    const auto picture = picture_rect(r.frame, 1920, 1080);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->x, 656.25f, 1e-2);
    EXPECT_NEAR(picture->w, 607.5f, 1e-2);
    const struct {
        OverlayType kind;
        style::SpeedometerStyle look;
        float x;  // of the picture's width
    } cases[] = {
        {OverlayType::AverageSpeed, style::SpeedometerStyle::Modern, 0.0f},
        {OverlayType::AverageSpeed, style::SpeedometerStyle::Modern, 0.94f},
        {OverlayType::SectionAvgSpeed, style::SpeedometerStyle::RaceBroadcast, 0.0f},
        {OverlayType::SectionAvgSpeed, style::SpeedometerStyle::RaceBroadcast, 0.94f},
        {OverlayType::AverageSpeed, style::SpeedometerStyle::Cyberpunk, 0.0f},
    };
    for (const auto& c : cases) {
        auto e = element(c.kind);
        e.style_override = style::StyleOverride{c.look};
        e.position = {c.x, 0.4f};
        e.size = {0.03f, 0.01f};
        const std::vector<OverlayElement> one{e};
        r.frame.elements = one;
        drawing::RecordingFrame target({1920, 1080});
        draw_export_overlays(r.inputs, r.state, r.frame, target, OverlayPass::Composite);
        // Every shape the widget fills: its plate, bars and marks.
        float left = 1e9f, right = -1e9f;
        // Only fills are measured; texts and strokes are not covered by this check.
        for (const auto& op : target.ops_of<drawing::FillOp>()) {
            const auto b = drawing::testing::bounds(op.path);
            left = std::min(left, b.x);
            right = std::max(right, b.x + b.w);
        }
        // With no fill the bounds keep their starting values, left at 1e9 and right at -1e9, and
        // both checks below would pass for a widget that drew nothing.
        ASSERT_LE(left, right) << int(c.look) << " draws nothing";
        EXPECT_GE(left, picture->x - 0.5f) << int(c.look) << " at " << c.x;
        EXPECT_LE(right, picture->x + picture->w + 0.5f) << int(c.look) << " at " << c.x;
    }
}

TEST(ExportDrawing, ElementTextContext) {
    DrawingInputs in;
    in.kind_colours[OverlayType::Power] = {0.1f, 0.2f, 0.3f, 1};
    // Names a palette that cannot be found, to show that the lookup falls back to the default one.
    in.styles.cyberpunk_palette_overrides[OverlayType::Power] = "neon";
    const auto base = element_text_context(in, in.default_text_context, OverlayType::Power);
    EXPECT_EQ(base.gradient_accent_color, (drawing::Rgba{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(base.palette_id, "default");  // no built-in palette named "neon" here
    // Cadence has no colour of its own kind, so it takes the gradient accent of the whole export.
    EXPECT_EQ(element_text_context(in, in.default_text_context, OverlayType::Cadence).gradient_accent_color, in.gradient_accent);
    auto e = element(OverlayType::Power);
    e.style.accent_color = "#00FF00";
    e.style.gradient_accent_color = "green";  // not a hex colour: ignored
    minimal_text::MinimalTextOverlayStyle own;
    own.number_color = "#FF0000";
    e.style.minimal_text = own;
    auto theme = std::make_shared<minimal_text::MinimalTextTheme>();
    // The kind's style sets only the label colour and the element's own only the number colour, so
    // a correct merge shows both, and losing either side is noticed.
    minimal_text::MinimalTextOverlayStyle kind_style;
    kind_style.label_color = "#0000FF";
    theme->overlay_styles[OverlayType::Power] = kind_style;
    auto with_theme = base;
    with_theme.text_theme = theme;
    // The theme is shared through a pointer, so the merge has to write to a copy. Writing in place
    // would give this element's red numbers to every other element of the kind that uses the
    // theme.
    const auto ctx = resolve_element_text_context(in, with_theme, e, e.style);
    EXPECT_EQ(ctx.accent_color, (drawing::Rgba{0, 1, 0, 1}));
    EXPECT_EQ(ctx.gradient_accent_color, base.gradient_accent_color);
    const auto& merged = ctx.text_theme->overlay_styles.at(OverlayType::Power);
    EXPECT_EQ(merged.number_color, "#FF0000");
    EXPECT_EQ(merged.label_color, "#0000FF");
    EXPECT_FALSE(theme->overlay_styles.at(OverlayType::Power).number_color);  // the base is left unchanged
}

}  // namespace
}  // namespace corvanta::compositor::headless
