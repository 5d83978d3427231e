// The export draws the readouts with the preview's texts: the same layout and sample give the
// same text runs on both targets.
#include <gtest/gtest.h>

#include <tuple>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_registration.h"

namespace corvanta::compositor::headless {
namespace {

using TextRun = std::tuple<std::string, float, float>;

std::vector<TextRun> text_runs(const drawing::RecordingFrame& frame) {
    std::vector<TextRun> runs;
    for (const auto& op : frame.ops_of<drawing::TextOp>())
        runs.emplace_back(op.run.content, op.run.position.x, op.run.position.y);
    return runs;
}

struct Parity : ::testing::TestWithParam<bool> {};

TEST_P(Parity, CyclingDefaultShowsTheSameTextsOnBothTargets) {
    const bool imperial = GetParam();
    renders::register_readout_renders();
    auto layout = layout::overlay_layout::cycling_default_layout();
    // The clock is hidden in this layout; shown here so both clock routines are compared too.
    for (auto& e : layout.elements)
        if (e.overlay_type == layout::OverlayType::Clock) {
            e.visible = true;
            e.visibility_mode = layout::VisibilityMode::AlwaysOn;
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
    canvas.set_units(imperial ? 1 : 0);
    canvas.set_current_time(10.0);
    canvas.set_current_sample(sample);
    drawing::RecordingFrame preview({1920, 1080});
    overlay::render_canvas_overlays(canvas, preview, 1920, 1080, {}, std::nullopt);

    DrawingInputs inputs;
    inputs.imperial = imperial;
    OverlayFrameState state;
    FrameInputs frame;
    frame.elements = layout.elements;
    frame.sample = sample;
    frame.timeline_time = frame.timing_time = frame.profile_time = 10.0;
    drawing::RecordingFrame exported({1920, 1080});
    draw_export_overlays(inputs, state, frame, exported, OverlayPass::Composite);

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
    EXPECT_TRUE(has("-3.4"));
    EXPECT_TRUE(has(imperial ? "22" : "36"));
    const bool clock_drawn = std::any_of(b.begin(), b.end(), [](const TextRun& r) {
        return std::get<0>(r).find(':') != std::string::npos;
    });
    EXPECT_TRUE(clock_drawn);
}

INSTANTIATE_TEST_SUITE_P(Units, Parity, ::testing::Values(false, true));

}  // namespace
}  // namespace corvanta::compositor::headless
