// The export draws the readouts with the preview's texts: the same layout and sample give the
// same text runs on both targets, in every readout look.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <tuple>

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
using style::SpeedometerStyle;
using testing::TextRun;
using testing::text_runs;

struct Looks {
    const char* name;
    bool imperial = false;
    std::optional<MetricStyle> metric;  // for every single-value readout of the layout
    std::optional<SpeedometerStyle> gauge;
};

bool is_single_value(OverlayType kind) {
    switch (kind) {
        case OverlayType::HeartRate:
        case OverlayType::Power:
        case OverlayType::Cadence:
        case OverlayType::Gradient:
        case OverlayType::Elevation: return true;
        default: return false;
    }
}

struct Parity : ::testing::TestWithParam<Looks> {};

TEST_P(Parity, CyclingDefaultShowsTheSameTextsOnBothTargets) {
    const Looks looks = GetParam();
    renders::register_readout_renders();
    auto layout = layout::overlay_layout::cycling_default_layout();
    for (auto& e : layout.elements) {
        // The clock is hidden in this layout; shown here so both clock routines are compared too.
        if (e.overlay_type == OverlayType::Clock) {
            e.visible = true;
            e.visibility_mode = layout::VisibilityMode::AlwaysOn;
        }
        if (looks.gauge && e.overlay_type == OverlayType::SpeedGauge) e.style_override = style::StyleOverride{*looks.gauge};
        if (looks.metric && is_single_value(e.overlay_type)) e.style_override = style::StyleOverride{*looks.metric};
    }
    telemetry::TelemetryPoint sample;
    sample.speed_mps = 10.0;
    sample.heart_rate_bpm = 142;
    sample.power_w = 250;
    sample.cadence_rpm = 90;
    sample.gradient_pct = -3.4;
    sample.elevation_m = 320.0;
    sample.distance_m = 12500.0;
    sample.timestamp = telemetry::UtcTime{} + std::chrono::hours(24 * 365 * 50);

    overlay::OverlayCanvas canvas(layout);
    canvas.set_video_dimensions(1920, 1080);
    canvas.set_units(looks.imperial ? 1 : 0);
    canvas.set_current_time(10.0);
    canvas.set_current_sample(sample);
    drawing::RecordingFrame preview({1920, 1080});
    overlay::render_canvas_overlays(canvas, preview, 1920, 1080, {}, std::nullopt);

    DrawingInputs inputs;
    inputs.imperial = looks.imperial;
    drawing::RecordingFrame exported({1920, 1080});
    testing::draw_export_at(inputs, layout.elements, sample, 10.0, exported);

    const auto a = text_runs(preview), b = text_runs(exported);
    ASSERT_GE(a.size(), 10u);  // gauge, heart rate, power, cadence, gradient, elevation at least
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(std::get<0>(a[i]), std::get<0>(b[i])) << i;
        EXPECT_NEAR(std::get<1>(a[i]), std::get<1>(b[i]), 0.01f) << std::get<0>(a[i]);
        EXPECT_NEAR(std::get<2>(a[i]), std::get<2>(b[i]), 0.01f) << std::get<0>(a[i]);
    }
    auto has = [&](const std::string& t) {
        return std::find_if(b.begin(), b.end(), [&](const TextRun& r) { return std::get<0>(r) == t; }) != b.end();
    };
    // Every look draws its numbers whole, set by the font's own advances.
    EXPECT_TRUE(has("-3.4"));
    EXPECT_TRUE(has("142"));
    if (looks.gauge != SpeedometerStyle::RaceBroadcast) {
        EXPECT_TRUE(has(looks.imperial ? "22" : "36"));
    }
    const bool clock_drawn =
        std::any_of(b.begin(), b.end(), [](const TextRun& r) { return std::get<0>(r).find(':') != std::string::npos; });
    EXPECT_TRUE(clock_drawn);

    // The preview pass on pixels, kept for a look by eye when asked for.
    if (const char* dir = std::getenv("CORVANTA_TEST_PNG_DIR")) {
        auto png = drawing::PreviewFrame::create(1920, 1080);
        ASSERT_TRUE(png.has_value());
        // A mid-grey backdrop stands in for the video so that white texts show.
        png->fill(drawing::Path::rectangle({0, 0, 1920, 1080}), {0.3f, 0.34f, 0.32f, 1.0f});
        overlay::render_canvas_overlays(canvas, *png, 1920, 1080, {}, std::nullopt);
        ASSERT_TRUE(png->write_png((std::filesystem::path(dir) / (std::string("looks_") + looks.name + ".png")).string()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Looks, Parity,
    ::testing::Values(Looks{"metric_units", false, std::nullopt, std::nullopt},
                      Looks{"imperial_units", true, std::nullopt, std::nullopt},
                      Looks{"gradient_ring", false, MetricStyle::GradientRing, SpeedometerStyle::GradientRing},
                      Looks{"cyberpunk", false, MetricStyle::Cyberpunk, SpeedometerStyle::Cyberpunk},
                      Looks{"segmented_led_gauge", true, std::nullopt, SpeedometerStyle::SegmentedLed},
                      Looks{"editorial", false, MetricStyle::Editorial, SpeedometerStyle::Editorial},
                      Looks{"race_broadcast", true, MetricStyle::RaceBroadcast, SpeedometerStyle::RaceBroadcast}),
    [](const ::testing::TestParamInfo<Looks>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::compositor::headless
