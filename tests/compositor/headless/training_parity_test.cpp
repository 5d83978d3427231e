// The training readouts show the same texts at the same places on the preview and in the export,
// in each look, when the canvas's training slots and the export's ride profiles hold the same
// readings.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

#include "common/review_png.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_registration.h"
#include "parity_support.h"

namespace corvanta::compositor::headless {
namespace {

using layout::OverlayType;
using style::MetricStyle;
using testing::TextRun;
using testing::text_runs;

// A profile of one record, read with an FTP of 250 W.
std::shared_ptr<const telemetry::TrainingStressProfile> profile_of(telemetry::TrainingStressSample record) {
    // The single record sits at the profile's own start: time_ms is start_time's 1'700'000'000
    // seconds written in milliseconds. Both have to move together, or the record no longer lies at
    // second zero of the profile.
    auto p = std::make_shared<telemetry::TrainingStressProfile>();
    p->start_time = telemetry::UtcTime{std::chrono::seconds(1'700'000'000)};
    p->ftp_w = 250.0f;
    record.time_ms = 1'700'000'000'000LL;
    p->samples.push_back(record);
    return p;
}

// Draws the canvas on the preview and the frame in the export, as operations and as pixels:
// both must match. Keeps the pictures for a look and returns the export's text runs.
std::vector<TextRun> compare_targets(const overlay::OverlayCanvas& canvas, const DrawingInputs& inputs, const FrameInputs& frame,
                                     const std::string& name) {
    // One state serves both export draws below, first into the recording and then into the pixels,
    // with the same frame both times.
    OverlayFrameState state;
    drawing::RecordingFrame preview({1920, 1080});
    overlay::render_canvas_overlays(canvas, preview, 1920, 1080, {}, std::nullopt);
    drawing::RecordingFrame exported({1920, 1080});
    draw_export_overlays(inputs, state, frame, exported, OverlayPass::Composite);
    const auto a = text_runs(preview), b = text_runs(exported);
    EXPECT_EQ(a.size(), b.size());
    // A differing count is already reported above and does not stop the function, so the loop runs
    // to the shorter list and still names the runs that differ without reading past either end.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        EXPECT_EQ(std::get<0>(a[i]), std::get<0>(b[i])) << i;
        // Texts must be equal to the letter, while positions may differ by up to 0.01 from float
        // arithmetic.
        EXPECT_NEAR(std::get<1>(a[i]), std::get<1>(b[i]), 0.01f) << std::get<0>(a[i]);
        EXPECT_NEAR(std::get<2>(a[i]), std::get<2>(b[i]), 0.01f) << std::get<0>(a[i]);
    }
    auto preview_png = drawing::PreviewFrame::create(1920, 1080);
    auto export_png = drawing::ExportFrame::create(1920, 1080);
    // GoogleTest's ASSERT macros need a void function, so the failure is added by hand and the
    // runs recorded so far are returned for the caller's own checks.
    if (!preview_png || !export_png) {
        ADD_FAILURE() << "no frames";
        return b;
    }
    overlay::render_canvas_overlays(canvas, *preview_png, 1920, 1080, {}, std::nullopt);
    draw_export_overlays(inputs, state, frame, *export_png, OverlayPass::Composite);
    const auto pa = preview_png->pixels(), pb = export_png->pixels();
    EXPECT_EQ(pa.stride, pb.stride);
    // Pixels get no tolerance: whole rows are compared byte for byte, stride times height.
    EXPECT_EQ(std::memcmp(pa.data, pb.data, static_cast<std::size_t>(pa.stride) * pa.height), 0);
    if (const auto dir = corvanta::testing::review_png_dir()) {
        EXPECT_TRUE(preview_png->write_png((*dir / ("corvanta_training_preview_" + name + ".png")).string()));
        EXPECT_TRUE(export_png->write_png((*dir / ("corvanta_training_export_" + name + ".png")).string()));
    }
    return b;
}

struct TrainingParity : ::testing::TestWithParam<MetricStyle> {};

// The two targets are fed separately: the canvas gets finished readings in its slots, the export
// gets profiles it has to read for itself. A figure changed on one side must be changed on the
// other, or the comparison fails for the wrong reason.
TEST_P(TrainingParity, TrainingReadoutsShowTheSameTextsOnBothTargets) {
    // This runs once for each look in the same process, so registering has to bear being repeated.
    renders::register_readout_renders();
    const OverlayType kinds[] = {OverlayType::AveragePower,   OverlayType::VariabilityIndex, OverlayType::PowerToWeight,
                                 OverlayType::TrainingStress, OverlayType::Kilojoules,       OverlayType::WbalGauge,
                                 OverlayType::NormalizedPower};
    layout::OverlayLayout layout = layout::OverlayLayout::empty();
    float y = 0.02f;
    // The seven readouts stand in one column, y going from 0.02 in steps of 0.105 to 0.65, each
    // with the tested look forced on it.
    for (const OverlayType kind : kinds) {
        auto e = layout::OverlayElement::create(kind);
        e.position = {0.05f, y};
        e.size = {0.15f, std::nullopt};
        e.style_override = style::StyleOverride{GetParam()};
        layout.elements.push_back(e);
        y += 0.105f;
    }
    telemetry::TelemetryPoint sample;
    sample.power_w = 245;
    // The whole ride: IF 0.92, TSS about 99.5; the export range: IF 1.00, TSS 40.
    const auto whole_profile = profile_of({.np_or_pending = 230, .average_power = 200, .work_kj = 1234, .duration_s = 4230.0f});
    // Every figure differs from the whole ride's, so a readout that takes the wrong scope shows
    // another text: 200 instead of 240 for the average, or 1.15 instead of 1.04 for the
    // variability index.
    const auto range_profile = profile_of({.np_or_pending = 250, .average_power = 240, .work_kj = 500, .duration_s = 1440.0f});
    const telemetry::TrainingStressReading whole = whole_profile->reading(whole_profile->samples[0]);
    const telemetry::TrainingStressReading range = range_profile->reading(range_profile->samples[0]);

    overlay::OverlayCanvas canvas(layout);
    canvas.set_video_dimensions(1920, 1080);
    canvas.set_current_time(10.0);
    canvas.set_current_sample(sample);
    canvas.ftp = 250;
    canvas.rider_weight_kg = 70.0f;
    canvas.set_training_stress_sample(whole);
    // Index 1 is the canvas's counterpart of power_exported_range below.
    canvas.training_samples[1] = range;
    // The app keeps slots 1 and 2's powers as the two training values; the export derives them.
    canvas.set_training_stress_value(whole.normalized_power, whole.average_power, true);
    canvas.second_training_value = {range.normalized_power, range.average_power, true};
    canvas.cp = 250;
    canvas.w_prime = 20000;
    telemetry::WbalReading wbal;
    // The fraction and the joules have to agree: 8400 of 20000 J is 0.42. The export's sample
    // further down repeats both and gets the 20000 through inputs.w_prime.
    wbal.wbal_fraction = 0.42f;
    wbal.wbal_j = 8400.0f;
    wbal.w_prime_j = 20000.0f;
    canvas.wbal_sample = wbal;

    DrawingInputs inputs;
    inputs.ftp = 250;
    inputs.rider_weight_kg = 70.0f;
    inputs.profiles.power_whole_ride = whole_profile;
    inputs.profiles.power_exported_range = range_profile;
    inputs.cp = 250;
    inputs.w_prime = 20000;
    auto wbal_profile = std::make_shared<telemetry::WbalProfile>();
    wbal_profile->start_time = telemetry::UtcTime{std::chrono::seconds(1'700'000'000)};
    wbal_profile->samples.push_back({.time_ms = 1'700'000'000'000LL, .wbal_j = 8400.0f, .wbal_fraction = 0.42f});
    inputs.profiles.wbal = wbal_profile;
    FrameInputs frame;
    frame.elements = layout.elements;
    frame.sample = sample;
    // Half a second after the start, the export's lookup has only the one record to find. The
    // canvas stands at 10.0 instead, its readings being set directly.
    frame.timeline_time = frame.timing_time = frame.profile_time = 0.5;
    const auto b = compare_targets(canvas, inputs, frame, std::string(style::kMetricStyleTexts[static_cast<int>(GetParam())]));

    // Matches a whole text run, not a part of one, so "240" does not pass for "40".
    auto has = [&](const std::string& t) {
        return std::any_of(b.begin(), b.end(), [&](const TextRun& r) { return std::get<0>(r) == t; });
    };
    // The export range's readings (the layout default scope), W/kg of the sample.
    if (GetParam() != MetricStyle::RaceBroadcast) {
        // Worked from the range's record and the sample: 245 W / 70 kg = 3.5; 250 / 240 = 1.04;
        // 1440 s is 0.4 h, which at an intensity of 1.00 gives a stress of 40. In the
        // race-broadcast look only the match between targets is checked.
        EXPECT_TRUE(has("240")) << "average power";
        EXPECT_TRUE(has("3.5")) << "W/kg";
        EXPECT_TRUE(has("1.04")) << "variability index";
        EXPECT_TRUE(has("40")) << "training stress";
        EXPECT_TRUE(has("42%")) << "W' balance";
        EXPECT_TRUE(has("250")) << "normalized power";
    }
}

// A one-hour ride at 1 Hz with power and heart rate (FTP 250, CP 250, W' 20 kJ): the profiles
// built from it give the canvas its samples at 30 minutes and the export its inputs.
TEST(TrainingEndToEnd, OneHourRideAtHalfTimeMatchesOnBothTargets) {
    renders::register_readout_renders();
    telemetry::TelemetryTrack track;
    const telemetry::UtcTime start{std::chrono::seconds(1'700'000'000)};
    track.start_time = start;
    for (int i = 0; i < 3600; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        // Each two-minute cycle averages 250 W, exactly CP. A surge spends 70 W over 60 s, 4200 J
        // of the 20000, so the balance moves without running out.
        p.power_w = static_cast<std::uint16_t>(i % 120 < 60 ? 320 : 180);  // one-minute surges over CP
        // Climbs one beat every ten seconds from 120 to 179 and starts again every ten minutes,
        // staying below the maximum of 190 set later.
        p.heart_rate_bpm = static_cast<std::uint8_t>(120 + (i % 600) / 10);
        track.points.mut().push_back(p);
    }
    telemetry::TrainingStressParams params;
    params.has_ftp = true;
    params.ftp_w = 250.0f;
    const auto power = std::make_shared<telemetry::TrainingStressProfile>(telemetry::TrainingStressProfile::build(track, params));
    // W' comes before CP in this call; both are plain floats, so swapping them would still
    // compile.
    const auto wbal = std::make_shared<telemetry::WbalProfile>(telemetry::WbalProfile::build(track, 20000.0f, 250.0f));
    const double t = 1800.0;

    layout::OverlayLayout layout = layout::OverlayLayout::empty();
    float y = 0.02f;
    for (const OverlayType kind : {OverlayType::NormalizedPower, OverlayType::AveragePower, OverlayType::TrainingStress,
                                   OverlayType::WbalGauge, OverlayType::Kilojoules}) {
        auto e = layout::OverlayElement::create(kind);
        e.position = {0.05f, y};
        e.size = {0.15f, std::nullopt};
        layout.elements.push_back(e);
        y += 0.15f;
    }
    // At one point a second, index 1800 is the moment t. Change them together. It falls on the
    // first second of a surge, at 320 W and 120 bpm.
    const telemetry::TelemetryPoint& sample = track.points[1800];

    overlay::OverlayCanvas canvas(layout);
    canvas.set_video_dimensions(1920, 1080);
    canvas.set_current_time(t);
    canvas.set_current_sample(sample);
    canvas.ftp = 250;
    canvas.cp = 250;
    canvas.w_prime = 20000;
    canvas.max_hr = 190;
    const auto reading = power->sample_at(t);
    // Stops the test here, because the lines below dereference the reading and use its normalized
    // power.
    ASSERT_TRUE(reading && !reading->np_pending);
    canvas.set_training_stress_sample(reading);
    canvas.set_training_stress_value(reading->normalized_power, reading->average_power, true);
    canvas.wbal_sample = wbal->sample_at(t);

    DrawingInputs inputs;
    inputs.ftp = 250;
    inputs.cp = 250;
    inputs.w_prime = 20000;
    inputs.max_heart_rate = 190;
    // Only the whole ride's profile is filled, as only its slot is on the canvas; the average
    // checked at the end has to come from it.
    inputs.profiles.power_whole_ride = power;
    inputs.profiles.wbal = wbal;
    FrameInputs frame;
    frame.elements = layout.elements;
    frame.sample = sample;
    frame.timeline_time = frame.timing_time = frame.profile_time = t;

    const auto b = compare_targets(canvas, inputs, frame, "one_hour");
    auto has = [&](const std::string& text) {
        return std::any_of(b.begin(), b.end(), [&](const TextRun& r) { return std::get<0>(r) == text; });
    };
    // The expected text is taken from the reading and rounded to the nearest watt, not cut off.
    EXPECT_TRUE(has(std::to_string(static_cast<int>(std::lround(reading->average_power))))) << reading->average_power;
    // "450" is the work done by half time: 15 cycles of 60 s at 320 W and 60 s at 180 W make 450
    // kJ.
    for (const char* label : {"NORMALIZED", "AVG", "TSS", "W' BALANCE", "KJ", "450"}) EXPECT_TRUE(has(label)) << label;
}

// A look is tested only if it is listed here. Its text becomes part of the test's name, where
// GoogleTest accepts just letters, digits and underscores, and no duplicates.
INSTANTIATE_TEST_SUITE_P(EachLook, TrainingParity,
                         ::testing::Values(MetricStyle::Modern, MetricStyle::GradientRing, MetricStyle::SegmentedLed,
                                           MetricStyle::Cyberpunk, MetricStyle::Minimal, MetricStyle::Editorial,
                                           MetricStyle::RaceBroadcast),
                         [](const auto& info) { return std::string(style::kMetricStyleTexts[static_cast<int>(info.param)]); });

}  // namespace
}  // namespace corvanta::compositor::headless
