// The drone instruments in export: dispatched by kind and drawn from the frame's sample.
#include <cmath>
#include <gtest/gtest.h>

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
    // panel outline, ring, horizon, aircraft symbol
    const auto strokes = drawn.frame.ops_of<drawing::StrokeOp>();
    ASSERT_GE(strokes.size(), 3u);
    const auto horizon = strokes[2].path.points();
    const float R = 0.38f * 200.0f;
    ASSERT_EQ(horizon.size(), 2u);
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
        EXPECT_EQ(drawn.texts[1], c.bottom);
        const auto fills = drawn.frame.ops_of<drawing::FillOp>();
        ASSERT_FALSE(fills.empty());
        float sx = 0, sy = 0;
        int n = 0;
        for (const auto& p : fills.back().path.points()) sx += p.x, sy += p.y, ++n;
        const float angle = std::atan2(sy / n - 216.0f, sx / n - 200.0f) * 180.0f / 3.14159265f;
        EXPECT_NEAR(angle, c.angle_deg, 1.0f) << c.pitch;
    }
    EXPECT_EQ(draw(OverlayType::GimbalTilt, {}).texts, (std::vector<std::string>{"No gimbal"}));

    // the export's track spans -140 to -40 degrees: its left end sits 40 degrees below the left
    const auto empty = draw(OverlayType::GimbalTilt, {});
    const auto strokes = empty.frame.ops_of<drawing::StrokeOp>();
    ASSERT_EQ(strokes.size(), 2u);  // panel outline, track
    const auto track = strokes[1].path.points();
    ASSERT_FALSE(track.empty());
    const float start = std::atan2(track.front().y - 216.0f, track.front().x - 200.0f) * 180.0f / 3.14159265f;
    EXPECT_NEAR(start, -140.0f, 1.0f);
}

}  // namespace
}  // namespace corvanta::compositor::headless
