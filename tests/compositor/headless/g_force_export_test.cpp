// The export draws the G-force meter where and as the preview draws it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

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

// The meter's texts: its scale labels, the total and the title.
std::vector<drawing::TextRun> g_force_runs(const drawing::RecordingFrame& f) {
    // Runs are picked by their text alone and kept in drawing order, which lets the two frames be
    // compared index by index. Another element's text ending in " g" would be picked up too and
    // upset the count of three.
    std::vector<drawing::TextRun> out;
    for (const auto& t : f.ops_of<drawing::TextOp>())
        if (t.run.content == "G-FORCE" || t.run.content.ends_with(" g")) out.push_back(t.run);
    return out;
}

TEST(GForceExport, MeterMatchesThePreview) {
    renders::register_readout_renders();
    auto layout = layout::overlay_layout::motorsport_default_layout();
    telemetry::TelemetryPoint sample;
    sample.speed_mps = 30.0;
    sample.motorsport = telemetry::MotorsportTelemetry{};
    // Chosen for a round total: sqrt(0.3² + 0.4²) = 0.5, the "0.5 g" looked for below.
    sample.motorsport->g_force_lateral = 0.3;
    sample.motorsport->g_force_longitudinal = -0.4;

    overlay::OverlayCanvas canvas(layout);
    canvas.set_video_dimensions(1920, 1080);
    canvas.set_units(0);
    // The same time, sample and frame size go to the export below, so a difference in the runs
    // comes from the drawing path and not from the input.
    canvas.set_current_time(10.0);
    canvas.set_current_sample(sample);
    drawing::RecordingFrame preview({1920, 1080});
    overlay::render_canvas_overlays(canvas, preview, 1920, 1080, {}, std::nullopt);

    const DrawingInputs inputs;
    drawing::RecordingFrame exported({1920, 1080});
    testing::draw_export_at(inputs, layout.elements, sample, 10.0, exported);

    const auto a = g_force_runs(preview), b = g_force_runs(exported);
    // These stop the test on a mismatch, since the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ(a.size(), 3u);  // the scale label, the total and the title
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].content, b[i].content);
        // Positions are held to a hundredth of a unit, room for float error but not for a shifted
        // layout.
        EXPECT_NEAR(a[i].position.x, b[i].position.x, 0.01f) << a[i].content;
        EXPECT_NEAR(a[i].position.y, b[i].position.y, 0.01f) << a[i].content;
    }
    // Two frames could agree on a wrong total, so the value itself is checked as well.
    EXPECT_TRUE(std::any_of(b.begin(), b.end(), [](const drawing::TextRun& r) { return r.content == "0.5 g"; }));

    // The recording frames hold only drawing operations; this one has pixels, for a picture to
    // look at. Nothing compares its contents.
    auto png = drawing::ExportFrame::create(1920, 1080);
    ASSERT_TRUE(png.has_value());
    // The opaque backdrop has to go down before the overlays, or it would cover them.
    png->fill(drawing::Path::rectangle({0, 0, 1920, 1080}), {0.3f, 0.34f, 0.32f, 1.0f});
    testing::draw_export_at(inputs, layout.elements, sample, 10.0, *png);
    // The picture is written only when a review path is given; otherwise the test ends after
    // drawing it.
    if (const auto path = corvanta::testing::review_png_path("corvanta_g_force_export.png")) {
        ASSERT_TRUE(png->write_png(path->string()));
        std::printf("export frame written to %s\n", path->c_str());
    }
}

}  // namespace
}  // namespace corvanta::compositor::headless
