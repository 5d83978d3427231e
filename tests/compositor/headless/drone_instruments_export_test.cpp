// The drone instruments in export: dispatched by kind and drawn from the frame's sample.
#include <cmath>
#include <gtest/gtest.h>

#include "compositor/drawing/op_finders.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/headless/readout_routines.h"
#include "compositor/headless/readouts.h"

namespace corvanta::compositor::headless {
namespace {

using layout::OverlayElement;
using layout::OverlayType;

constexpr drawing::RectF kRect{100, 100, 200, 200};

struct Drawn {
    drawing::RecordingFrame frame;
    std::vector<std::string> texts;
};

Drawn draw(OverlayType kind, const telemetry::DroneTelemetry& drone) {
    DrawingInputs inputs;
    inputs.routines = default_readout_routines();
    OverlayFrameState state;
    FrameInputs frame;
    telemetry::TelemetryPoint p;
    p.drone = drone;
    frame.sample = p;
    const auto e = OverlayElement::create(kind);
    Drawn d;
    draw_element(d.frame, ElementContext{inputs, state, frame, e, e.style, kRect, 1.0f, inputs.default_text_context});
    for (const auto& t : d.frame.ops_of<drawing::TextOp>()) d.texts.push_back(t.run.content);
    return d;
}

TEST(ExportDroneInstruments, AttitudeHorizonAndTexts) {
    telemetry::DroneTelemetry d;
    d.aircraft_pitch = 10.0;
    d.aircraft_roll = 0.0;
    const auto drawn = draw(OverlayType::AttitudeIndicator, d);
    EXPECT_EQ(drawn.texts, (std::vector<std::string>{"+10.0\u00b0", "ROLL +0\u00b0"}));
    // The horizon: the one straight line among the panel outline, ring and aircraft symbol.
    const auto lines =
        drawing::testing::strokes_where(drawn.frame, [](const drawing::StrokeOp& s) { return s.path.points().size() == 2u; });
    ASSERT_EQ(lines.size(), 1u);
    const auto horizon = lines[0].path.points();
    const float R = 0.38f * 200.0f;
    for (const auto& p : horizon) EXPECT_NEAR(p.y, 200.0f + 0.1933f * R, 0.01f);  // 10/30 x 0.58 R below the centre

    d.aircraft_pitch.reset();
    EXPECT_EQ(draw(OverlayType::AttitudeIndicator, d).texts, (std::vector<std::string>{"No attitude"}));
}

TEST(ExportDroneInstruments, GimbalMarkerAndYaw) {
    struct Case {
        double pitch;
        float angle_deg;
        std::optional<double> yaw;
        const char* bottom;
    };
    const Case cases[] = {
        {-90, -140, -5.0, "YAW 355\u00b0"}, {-30, -90, 359.7, "YAW 000\u00b0"}, {60, -40, std::nullopt, "GIMBAL"}};
    for (const auto& c : cases) {
        telemetry::DroneTelemetry d;
        d.gimbal_pitch = c.pitch;
        d.gimbal_yaw = c.yaw;
        const auto drawn = draw(OverlayType::GimbalTilt, d);
        ASSERT_EQ(drawn.texts.size(), 2u);
        // The yaw line is the lower of the two texts.
        const auto low = drawing::testing::run_of(drawn.frame, c.bottom);
        for (const auto& t : drawn.frame.ops_of<drawing::TextOp>()) EXPECT_LE(t.run.position.y, low.position.y) << t.run.content;
        // The marker: the small disc on the track.
        const auto dot = drawing::testing::fills_where(
            drawn.frame, [](const drawing::FillOp& o) { return drawing::testing::bounds(o.path).w < 40.0f; });
        ASSERT_EQ(dot.size(), 1u) << c.pitch;
        float sx = 0, sy = 0;
        int n = 0;
        for (const auto& p : dot[0].path.points()) sx += p.x, sy += p.y, ++n;
        const float angle = std::atan2(sy / n - 216.0f, sx / n - 200.0f) * 180.0f / 3.14159265f;
        EXPECT_NEAR(angle, c.angle_deg, 1.0f) << c.pitch;
    }
    EXPECT_EQ(draw(OverlayType::GimbalTilt, {}).texts, (std::vector<std::string>{"No gimbal"}));

    // the export's track spans -140 to -40 degrees: its left end sits 40 degrees below the left
    const auto empty = draw(OverlayType::GimbalTilt, {});
    EXPECT_EQ(empty.frame.ops_of<drawing::StrokeOp>().size(), 2u);  // panel outline, track
    const auto arcs = drawing::testing::strokes_where(
        empty.frame, [](const drawing::StrokeOp& s) { return drawing::testing::bounds(s.path).w < 0.9f * 200.0f; });
    ASSERT_EQ(arcs.size(), 1u);  // the track, inside the panel
    const auto track = arcs[0].path.points();
    ASSERT_FALSE(track.empty());
    const float start = std::atan2(track.front().y - 216.0f, track.front().x - 200.0f) * 180.0f / 3.14159265f;
    EXPECT_NEAR(start, -140.0f, 1.0f);
}

}  // namespace
}  // namespace corvanta::compositor::headless
