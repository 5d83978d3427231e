/*
 * Sends readouts down several routes and compares what they draw: the canvas's render pass, a
 * direct readout call, the preview widgets and the export routines. Recording frames make this
 * possible, since their operations can be compared as lists and searched for texts. The tests that
 * use the canvas pass register the readout renders first, then set up the canvas, then draw. One
 * pass also goes to a Cairo frame, which can be kept as a picture to look at.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include "compositor/drawing/op_finders.h"
#include "common/review_png.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/export_routines.h"
#include "compositor/renders/metric_readouts.h"
#include "compositor/widgets/kilojoules.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/speedometer.h"

namespace corvanta::compositor::renders {
namespace {

using layout::OverlayType;

// Points on the edges count as inside. For a text, the caller tests the run's position, not the
// extent of its glyphs.
bool inside(drawing::PointF p, const drawing::RectF& r) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

// The Cycling Default, metric units, a sample at t = 10 s, drawn by the canvas's render pass.
TEST(CanvasPass, CyclingDefaultDrawsTheReadoutsOfTheSample) {
    // This comes before the pass that is to draw the readouts. More than one test makes the call,
    // so it has to bear being repeated within one process.
    register_readout_renders();
    overlay::OverlayCanvas canvas(layout::overlay_layout::cycling_default_layout());
    canvas.set_video_dimensions(1920, 1080);
    canvas.set_units(0);
    telemetry::TelemetryPoint sample;
    // 10 m/s * 3.6 gives the "36" expected below.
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
    // Each string must match a whole run, so a label, its value and its unit have to be separate
    // text operations. The gradient's text includes its plus sign.
    for (const char* expected : {"36", "km/h", "HR", "142", "bpm", "POWER", "250", "w", "CAD", "90", "rpm", "GRADE", "+3.4", "%"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;

    // The gauge must be the first element of this layout. Its box is computed for the same frame
    // size as the pass, so the speed and its unit have to fall within it.
    const auto& gauge = canvas.layout.elements.front();
    ASSERT_EQ(gauge.overlay_type, OverlayType::SpeedGauge);
    const auto rect = canvas.element_rect(gauge, 1920, 1080, canvas.video_aspect_or_default());
    for (const auto& t : frame.ops_of<drawing::TextOp>())
        if (t.run.content == "36" || t.run.content == "km/h") {
            EXPECT_TRUE(inside(t.run.position, rect)) << t.run.content;
        }
    // Hidden kinds draw nothing: no clock placeholder.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "--:--"), texts.end());

    // The pass runs on the Cairo frame whether or not a picture is wanted; the file is written
    // just when review_png_path gives a path.
    auto png = drawing::PreviewFrame::create(1920, 1080);
    ASSERT_TRUE(png.has_value());
    overlay::render_canvas_overlays(canvas, *png, 1920, 1080, {}, std::nullopt);
    if (const auto path = corvanta::testing::review_png_path("corvanta_canvas_readouts.png")) {
        ASSERT_TRUE(png->write_png(path->string()));
        std::printf("canvas pass written to %s\n", path->c_str());
    }
}

// The kilojoules element reaches the canvas pass and draws the chosen snapshot's total; the
// export's routines draw the same operations from the resolved reading.
TEST(CanvasPass, KilojoulesDrawTheChosenSnapshotOnBothTargets) {
    register_readout_renders();
    layout::OverlayLayout kj_layout = layout::overlay_layout::cycling_default_layout();
    // With a single element in the layout, a total found among the texts can have come from
    // nowhere else.
    kj_layout.elements = {layout::OverlayElement::create(OverlayType::Kilojoules)};
    for (const auto scope : {style::CumulativeScope::WholeRide, style::CumulativeScope::ExportedRange}) {
        overlay::OverlayCanvas canvas(kj_layout);
        canvas.set_video_dimensions(1920, 1080);
        canvas.styles.kilojoules_scope = scope;
        // Both totals are present in both rounds and differ, so reading the wrong snapshot would
        // show the other number.
        telemetry::TrainingStressReading whole, range;
        whole.work_kj = 12345.4f;
        range.work_kj = 4999.5f;
        canvas.set_training_stress_sample(whole);
        // The exported range is read from slot 1 of training_samples, while the whole ride goes in
        // through the setter above.
        canvas.training_samples[1] = range;
        // The total is rounded to a whole number before it is grouped: 12345.4 becomes 12,345, and
        // 4999.5 becomes 5,000.
        const char* expected = scope == style::CumulativeScope::WholeRide ? "12,345" : "5,000";

        drawing::RecordingFrame preview({1920, 1080});
        overlay::render_canvas_overlays(canvas, preview, 1920, 1080, {}, std::nullopt);
        std::vector<std::string> texts;
        for (const auto& t : preview.ops_of<drawing::TextOp>()) texts.push_back(t.run.content);
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;

        // Same element through the export's path: resolved reading, then the export routine.
        const auto& e = canvas.layout.elements.front();
        const drawing::ElementStyleContext ctx;
        drawing::RecordingFrame direct;
        // The inputs point at the canvas's own styles, so the scope chosen above decides which of
        // the two totals is resolved. The canvas has to outlive them.
        const ReadoutInputs in{
            .styles = &canvas.styles, .work_kj_whole_ride = whole.work_kj, .work_kj_exported_range = range.work_kj};
        const ReadoutTarget t{direct, {0, 0, 300, 100}, 1.0f, e, ctx, style::MetricStyle::Modern};
        ASSERT_TRUE(render_readout(in, t));
        const auto m = resolve_metric_text(in, t);
        ASSERT_TRUE(m);
        // The resolved text is copied field by field into the form the export routine takes.
        // Fields left unset keep their defaults, and these must amount to the same as the settings
        // in t, or the operations would differ.
        MetricReadout r;
        r.kind = OverlayType::Kilojoules;
        r.label = m->label;
        r.value = m->value;
        r.unit = m->unit;
        r.colour = m->colour;
        r.fraction = m->fraction;
        r.text = element_text_context(ctx, e);
        r.theme_background = true;
        drawing::RecordingFrame exported;
        export_readout_routines()->draw_metric(exported, {0, 0, 300, 100}, r);
        EXPECT_EQ(exported.ops(), direct.ops());
    }
    // Opacity 0 draws nothing, not even the label.
    drawing::RecordingFrame hidden;
    const style::OverlayStyles styles;
    const auto e = layout::OverlayElement::create(OverlayType::Kilojoules);
    const drawing::ElementStyleContext ctx;
    const ReadoutInputs in{.styles = &styles};
    // The result is true although nothing is drawn, so it must not be read as a sign that the
    // frame has content.
    EXPECT_TRUE(render_readout(in, ReadoutTarget{hidden, {0, 0, 300, 100}, 0.0f, e, ctx, style::MetricStyle::Modern}));
    EXPECT_TRUE(hidden.ops().empty());
}

}  // namespace
}  // namespace corvanta::compositor::renders

namespace corvanta::compositor::renders {
namespace {

// The export's routines draw the same operations as the preview's widgets for the same reading.
TEST(ExportRoutines, DrawWhatThePreviewDraws) {
    const auto routines = export_readout_routines();
    SpeedometerReadout s;
    s.value = "36";
    s.unit = "km/h";
    s.fraction = 0.6f;
    drawing::RecordingFrame exported;
    routines->draw_speedometer(exported, {0, 0, 300, 150}, s);
    drawing::RecordingFrame preview;
    // Style and text settings are taken from the readout so that both sides share its defaults.
    // The literal arguments must equal what the export routine passes on for such a readout.
    drawing::speedometer::draw_speedometer(preview, {0, 0, 300, 150}, "36", "km/h", 0.6f, 1.0f, s.style, s.text, true,
                                           std::nullopt, false, false);
    // Two empty lists would also compare equal, so this check has to come first.
    ASSERT_FALSE(exported.ops().empty());
    EXPECT_EQ(exported.ops(), preview.ops());

    MetricReadout m;
    m.label = "HR";
    m.value = "142";
    m.unit = "bpm";
    drawing::RecordingFrame metric;
    routines->draw_metric(metric, {0, 0, 300, 100}, m);
    drawing::RecordingFrame metric_preview;
    drawing::draw_metric(metric_preview, {0, 0, 300, 100}, m.kind, "HR", "142", "bpm", m.colour, 1.0f, 0.0f, m.style, m.text,
                         true, false, false, std::nullopt);
    ASSERT_FALSE(metric.ops().empty());
    EXPECT_EQ(metric.ops(), metric_preview.ops());
    // Sorting makes the check independent of the drawing order. Digits sort before capitals and
    // capitals before small letters, which gives "142", "HR", "bpm".
    EXPECT_EQ(drawing::testing::sorted_texts(metric),
              (std::vector<std::string>{"142", "HR", "bpm"}));  // the label, value and unit
}

}  // namespace
}  // namespace corvanta::compositor::renders
