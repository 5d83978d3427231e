/*
 * Draws the attitude dial, the gimbal arc and the selection marks onto recording frames and checks
 * positions, colours and texts in the recorded operations. The first two read their angles from
 * the drone data in the canvas's current sample. The selection marks depend on the selected id,
 * the interaction state and a lock flag instead.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "compositor/drawing/op_finders.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/layout/overlay_layout.h"

namespace corvanta::compositor::overlay {
namespace {

using drawing::RecordingFrame;
using drawing::RectF;

// The pixel values expected for the dial and the arc, such as 200, 216 and R, follow from this
// rectangle and must change with it.
constexpr RectF kRect{100, 100, 200, 200};  // centre (200, 200), R = 76 for the attitude dial

// A missing angle stays empty inside a drone record that is present. A canvas with no sample at
// all is a separate case, which the attitude test builds itself.
OverlayCanvas drone_canvas(std::optional<double> pitch, std::optional<double> roll, std::optional<double> gimbal_pitch,
                           std::optional<double> gimbal_yaw) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    telemetry::TelemetryPoint p;
    telemetry::DroneTelemetry d;
    d.aircraft_pitch = pitch;
    d.aircraft_roll = roll;
    d.gimbal_pitch = gimbal_pitch;
    d.gimbal_yaw = gimbal_yaw;
    p.drone = d;
    c.current_sample = p;
    return c;
}

// The texts keep their drawing order, so comparing the result with a list also checks that order.
std::vector<std::string> texts_of(const RecordingFrame& f) {
    std::vector<std::string> out;
    for (const auto& t : f.ops_of<drawing::TextOp>()) out.push_back(t.run.content);
    return out;
}

TEST(AttitudeIndicator, HorizonFollowsPitchAndRoll) {
    struct Case {
        double pitch;
        double roll;
        float left_y_offset;  // from the centre, in R
        float right_y_offset;
        const char* pitch_text;
        const char* roll_text;
    };
    // The horizon reaches 0.78 R to either side, and the sine of 30 degrees is 0.5, so its ends
    // move by 0.39 R, about 29.6 px.
    const float s30 = 0.78f * 0.5f;
    // Offsets are positive downwards. A pitch of 15 moves the horizon by 0.29 R; 60 would give
    // 1.16 R at that rate but is held at 0.58 R, while the text still shows the full angle.
    const Case cases[] = {
        {15, 0, 0.29f, 0.29f, "+15.0\u00b0", "ROLL +0\u00b0"},
        {60, 0, 0.58f, 0.58f, "+60.0\u00b0", "ROLL +0\u00b0"},
        {-60, 0, -0.58f, -0.58f, "-60.0\u00b0", "ROLL +0\u00b0"},
        {0, 30, -s30, s30, "+0.0\u00b0", "ROLL +30\u00b0"},
    };
    const float R = 76.0f;
    for (const auto& c : cases) {
        const OverlayCanvas canvas = drone_canvas(c.pitch, c.roll, {}, {});
        RecordingFrame frame;
        canvas.render_attitude_indicator(frame, kRect, 1.0f, canvas.text_context);
        // Panel outline, dial, horizon, wings: the horizon is the one straight line.
        EXPECT_EQ(frame.ops_of<drawing::StrokeOp>().size(), 4u) << c.pitch;
        const auto lines =
            drawing::testing::strokes_where(frame, [](const drawing::StrokeOp& s) { return s.path.points().size() == 2u; });
        ASSERT_EQ(lines.size(), 1u) << c.pitch;
        // The path must start at the left end. With a roll of 30 that end rises to about y = 170.4
        // and the right one sinks to about 229.6.
        const auto horizon = lines[0].path.points();
        EXPECT_NEAR(horizon[0].y - 200.0f, c.left_y_offset * R, 0.01f) << c.pitch << "/" << c.roll;
        EXPECT_NEAR(horizon[1].y - 200.0f, c.right_y_offset * R, 0.01f) << c.pitch << "/" << c.roll;
        // The pitch above the roll.
        EXPECT_EQ(texts_of(frame).size(), 2u);
        EXPECT_LT(drawing::testing::run_of(frame, c.pitch_text).position.y,
                  drawing::testing::run_of(frame, c.roll_text).position.y);
    }
}

TEST(AttitudeIndicator, MissingOrNanValuesSayNoAttitude) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One unusable angle is enough to drop the horizon, whether it is absent, NaN or infinite,
    // even if the other is good.
    for (const auto& canvas : {drone_canvas(10, std::nullopt, {}, {}), drone_canvas(nan, 0, {}, {}),
                               drone_canvas(0, std::numeric_limits<double>::infinity(), {}, {})}) {
        RecordingFrame frame;
        canvas.render_attitude_indicator(frame, kRect, 1.0f, canvas.text_context);
        EXPECT_EQ(texts_of(frame), std::vector<std::string>{"No attitude"});
        EXPECT_EQ(frame.ops_of<drawing::StrokeOp>().size(), 2u);  // panel and dial only
    }
    // Without a current sample the message is the same as for a sample with missing angles.
    OverlayCanvas none(layout::OverlayLayout::empty());
    RecordingFrame frame;
    none.render_attitude_indicator(frame, kRect, 1.0f, none.text_context);
    EXPECT_EQ(texts_of(frame), std::vector<std::string>{"No attitude"});
}

TEST(GimbalTilt, DotPitchAndYaw) {
    struct Case {
        std::optional<double> pitch;
        std::optional<double> yaw;
        std::vector<std::string> texts;
        float dot_angle_deg;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A pitch of -30 puts the dot at the top of the arc. -120 and 45 lie unequally far from it,
    // yet both end 50 degrees away, so the dot stops at the ends while the text keeps the real
    // pitch. Yaw is brought into 0 to 359 after rounding: -10 becomes 350, and 359.6 becomes 000
    // instead of 360.
    const Case cases[] = {
        {-30, -10, {"-30.0\u00b0", "YAW 350\u00b0"}, -90},
        {-120, std::nullopt, {"-120.0\u00b0", "GIMBAL"}, -140},
        {45, 359.6, {"+45.0\u00b0", "YAW 000\u00b0"}, -40},
        {std::nullopt, 10, {"No gimbal"}, 0},
        {nan, 10, {"No gimbal"}, 0},
    };
    for (const auto& c : cases) {
        const OverlayCanvas canvas = drone_canvas({}, {}, c.pitch, c.yaw);
        RecordingFrame frame;
        canvas.render_gimbal_tilt(frame, kRect, 1.0f, canvas.text_context);
        EXPECT_EQ(texts_of(frame), c.texts);
        const auto fills = frame.ops_of<drawing::FillOp>();
        // A single text is the message for a missing pitch. There is no dot then, and the angle in
        // the table is not looked at.
        if (c.texts.size() == 1) {
            EXPECT_EQ(fills.size(), 1u);  // the panel only
            continue;
        }
        ASSERT_EQ(fills.size(), 2u);  // the panel and the dot
        // The dot is told from the panel by its size: the panel is far wider than 40 px.
        const auto dot = drawing::testing::fills_where(
            frame, [](const drawing::FillOp& o) { return drawing::testing::bounds(o.path).w < 40.0f; });
        ASSERT_EQ(dot.size(), 1u);
        // The dot's centre: the mean of its circle's points, on the arc about (200, 216).
        float sx = 0, sy = 0;
        int n = 0;
        for (const auto& p : dot[0].path.points()) sx += p.x, sy += p.y, ++n;
        // The arc's centre lies 16 px below the middle of the rectangle. As y grows downwards, -90
        // degrees points straight up.
        const float angle = std::atan2(sy / n - 216.0f, sx / n - 200.0f) * 180.0f / 3.14159265f;
        EXPECT_NEAR(angle, c.dot_angle_deg, 1.0f);
    }
}

TEST(SelectionDecoration, OutlineHandlesAndLockBadge) {
    OverlayCanvas canvas(layout::OverlayLayout::empty());
    const auto id = telemetry::Uuid::new_v4();
    const RectF r{10, 20, 100, 40};
    struct Case {
        const char* name;
        bool selected;
        bool hovered;
        bool dragged;
        bool locked;
        std::optional<drawing::Rgba> outline;
        float width;
        std::size_t fills;
    };
    const drawing::Rgba cyan{0, 0.9f, 1, 1};
    // The fills are four corner handles for a selected element plus one lock badge, hence five
    // when both apply. The outline takes one colour by rank: dragging beats selection, and
    // selection beats hovering.
    const Case cases[] = {
        {"nothing", false, false, false, false, std::nullopt, 0, 0},
        {"locked only: the badge", false, false, false, true, std::nullopt, 0, 1},
        {"hovered", false, true, false, false, drawing::Rgba{1, 1, 1, 0.5f}, 2, 0},
        {"hovered and selected", true, true, false, false, cyan, 3, 4},
        {"selected and locked", true, false, false, true, cyan, 3, 5},
        {"dragged wins", true, false, true, false, canvas.text_context.accent_color, 3, 4},
    };
    for (const auto& c : cases) {
        // The canvas is shared by the cases, so the selection has to be set or cleared each time;
        // the interaction state and the frame are new in each round.
        canvas.selected_overlay = c.selected ? std::optional{id} : std::nullopt;
        CanvasInteractionState st;
        if (c.hovered) st.hovered_element = id;
        if (c.dragged) st.dragging = ElementDrag{id, {}, {}};
        RecordingFrame frame;
        canvas.render_selection_decoration(frame, r, id, c.locked, st, canvas.text_context);
        const auto fills = frame.ops_of<drawing::FillOp>();
        EXPECT_EQ(fills.size(), c.fills) << c.name;
        const auto with_bounds = [&](const RectF& want) {
            return drawing::testing::fills_where(
                frame, [&](const drawing::FillOp& o) { return drawing::testing::bounds(o.path) == want; });
        };
        if (c.outline) {
            // Two pixels outside the element.
            const auto outline = drawing::testing::strokes_where(frame, [](const drawing::StrokeOp& s) {
                // The element {10, 20, 100, 40} grown by 2 px on each side. These whole numbers
                // are exact as floats, so comparing with == is sound.
                return drawing::testing::bounds(s.path) == RectF{8, 18, 104, 44};
            });
            ASSERT_EQ(outline.size(), 1u) << c.name;
            EXPECT_EQ(outline[0].stroke.colour, *c.outline) << c.name;
            EXPECT_FLOAT_EQ(outline[0].stroke.width, c.width) << c.name;
        }
        // The handles lie inside the outline's corners: the right ones start at 110 - 6 = 104 and
        // end at 112, the outline's right edge. A locked element has them too, but there the
        // number of fills alone covers them.
        if (c.selected && !c.locked) {
            // An 8 px handle on each corner of the outline.
            for (const drawing::PointF at :
                 {drawing::PointF{r.x - 2, r.y - 2}, drawing::PointF{r.x + r.w - 6, r.y - 2},
                  drawing::PointF{r.x - 2, r.y + r.h - 6}, drawing::PointF{r.x + r.w - 6, r.y + r.h - 6}})
                EXPECT_EQ(with_bounds({at.x, at.y, 8, 8}).size(), 1u) << c.name << " " << at.x << "," << at.y;
        }
        if (c.locked) {
            // m = 0.15 x 40 = 6: body at (14, 26.4), 6 x 3.6; shackle from (15.2, 26.4).
            const auto white = [](const auto& o) { return o.colour == drawing::Rgba{1, 1, 1, 0.7f}; };
            // The translucent white sets the badge's body apart from the handles, so exactly one
            // such fill may exist even when the element is also selected.
            const auto bodies = drawing::testing::fills_where(frame, white);
            ASSERT_EQ(bodies.size(), 1u) << c.name;
            const auto& body = bodies[0];
            EXPECT_NEAR(body.path.points()[0].x, 14.0f, 1e-5) << c.name;
            EXPECT_NEAR(body.path.points()[0].y, 26.4f, 1e-5) << c.name;
            // The shackle is a stroke, not a fill, so it does not add to the number of fills
            // expected in the table.
            const auto shackles = drawing::testing::strokes_where(frame, [](const drawing::StrokeOp& s) {
                return s.stroke.colour == drawing::Rgba{1, 1, 1, 0.7f};
            });
            ASSERT_EQ(shackles.size(), 1u) << c.name;
            const auto& shackle = shackles[0];
            EXPECT_FLOAT_EQ(shackle.stroke.width, 2.0f);
            EXPECT_NEAR(shackle.path.points()[0].x, 15.2f, 1e-4) << c.name;
            EXPECT_NEAR(shackle.path.points()[0].y, 26.4f, 1e-4) << c.name;
        }
    }
}

}  // namespace
}  // namespace corvanta::compositor::overlay
