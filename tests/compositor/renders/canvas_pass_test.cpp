#include <gtest/gtest.h>

#include <filesystem>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/export_routines.h"
#include "compositor/widgets/speedometer.h"

namespace corvanta::compositor::renders {
namespace {

using layout::OverlayType;

bool inside(drawing::PointF p, const drawing::RectF& r) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

// The Cycling Default, metric units, a sample at t = 10 s, drawn by the canvas's render pass.
TEST(CanvasPass, CyclingDefaultDrawsTheReadoutsOfTheSample) {
    register_readout_renders();
    overlay::OverlayCanvas canvas(layout::overlay_layout::cycling_default_layout());
    canvas.set_video_dimensions(1920, 1080);
    canvas.set_units(0);
    telemetry::TelemetryPoint sample;
    sample.speed_mps = 10.0;
    sample.heart_rate_bpm = 142;
    sample.power_w = 250;
    sample.cadence_rpm = 90;
    sample.gradient_pct = 3.4;
    canvas.set_current_time(10.0);
    canvas.set_current_sample(sample);

    drawing::RecordingFrame frame({1920, 1080});
    overlay::render_canvas_overlays(canvas, frame, 1920, 1080, {}, std::nullopt);
    std::vector<std::string> texts;
    for (const auto& t : frame.ops_of<drawing::TextOp>()) texts.push_back(t.run.content);
    for (const char* expected : {"36", "km/h", "HR", "142", "bpm", "POWER", "250", "w", "CAD", "90", "rpm", "GRADE", "+3.4", "%"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;

    const auto& gauge = canvas.layout.elements.front();
    ASSERT_EQ(gauge.overlay_type, OverlayType::SpeedGauge);
    const auto rect = canvas.element_rect(gauge, 1920, 1080, canvas.video_aspect_or_default());
    for (const auto& t : frame.ops_of<drawing::TextOp>())
        if (t.run.content == "36" || t.run.content == "km/h") EXPECT_TRUE(inside(t.run.position, rect)) << t.run.content;
    // Hidden kinds draw nothing: no clock placeholder.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "--:--"), texts.end());

    auto png = drawing::PreviewFrame::create(1920, 1080);
    ASSERT_TRUE(png.has_value());
    overlay::render_canvas_overlays(canvas, *png, 1920, 1080, {}, std::nullopt);
    const auto path = std::filesystem::path(::testing::TempDir()) / "corvanta_canvas_readouts.png";
    ASSERT_TRUE(png->write_png(path.string()));
    std::printf("canvas pass written to %s\n", path.c_str());
}

}  // namespace
}  // namespace corvanta::compositor::renders

namespace corvanta::compositor::renders {
namespace {

// The export's routines draw the same operations as the preview's widgets for the same reading.
TEST(ExportRoutines, DrawWhatThePreviewDraws) {
    const auto routines = export_readout_routines();
    headless::SpeedometerReadout s;
    s.value = "36";
    s.unit = "km/h";
    s.fraction = 0.6f;
    drawing::RecordingFrame exported;
    routines->draw_speedometer(exported, {0, 0, 300, 150}, s);
    drawing::RecordingFrame preview;
    drawing::speedometer::draw_speedometer(preview, {0, 0, 300, 150}, "36", "km/h", 0.6f, 1.0f, s.style, s.text, true,
                                           std::nullopt, false, false);
    ASSERT_FALSE(exported.ops().empty());
    EXPECT_EQ(exported.ops().size(), preview.ops().size());
    EXPECT_EQ(exported.ops_of<drawing::TextOp>()[0].run, preview.ops_of<drawing::TextOp>()[0].run);

    headless::MetricReadout m;
    m.label = "HR";
    m.value = "142";
    m.unit = "bpm";
    drawing::RecordingFrame metric;
    routines->draw_metric(metric, {0, 0, 300, 100}, m);
    EXPECT_EQ(metric.ops_of<drawing::TextOp>().size(), 3u);
}

}  // namespace
}  // namespace corvanta::compositor::renders
