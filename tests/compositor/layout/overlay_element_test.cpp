/*
 * Checks how one overlay element gets from its normalized settings to a rectangle in pixels. The
 * element's kind and styles choose an aspect ratio, the ratio fills in a missing height, and
 * anchor and position place the box. Later tests add clamping to the frame, maps shaped by their
 * route, and the mapping into a video picture with bars or a crop. Positions and sizes are
 * fractions of the frame, so most expected values can be recalculated by hand from the numbers in
 * the case.
 */
#include "compositor/layout/overlay_element.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

#include "compositor/layout/element_speedometer_style.h"

namespace corvanta::compositor::layout {
namespace {

using style::MetricStyle;
using style::SpeedometerStyle;

// Leaving out the height makes the element derive it from its aspect ratio. This must be set
// explicitly, because create() fills in both sides.
OverlayElement element(OverlayType kind, float width, std::optional<float> height = std::nullopt) {
    OverlayElement e = OverlayElement::create(kind);
    e.size = {width, height};
    return e;
}

void expect_rect(const drawing::RectF& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.w, w, 1e-3f);
    EXPECT_NEAR(r.h, h, 1e-3f);
}

// Other tests lean on these defaults, such as the top-left anchor and the visible flag, so
// changing one here shifts results elsewhere.
TEST(OverlayElement, CreateGivesTheDocumentedDefaultsAndFreshIds) {
    const OverlayElement a = OverlayElement::create(OverlayType::SpeedGauge);
    const OverlayElement b = OverlayElement::create(OverlayType::SpeedGauge);
    EXPECT_NE(a.id, b.id);
    // The high four bits of byte 6 hold the UUID version, here 4 for random ids, and the top two
    // bits of byte 8 hold the variant, binary 10.
    EXPECT_EQ(a.id.bytes[6] >> 4, 4);
    EXPECT_EQ(a.id.bytes[8] & 0xC0, 0x80);
    EXPECT_TRUE(a.visible);
    EXPECT_FALSE(a.locked);
    EXPECT_EQ(a.position, (NormalizedPosition{0.0f, 0.0f}));
    EXPECT_EQ(a.anchor, Anchor::TopLeft);
    EXPECT_EQ(a.size, (NormalizedSize{0.15f, 0.15f}));
    EXPECT_EQ(a.opacity, 1.0f);
    EXPECT_EQ(a.visibility_mode, VisibilityMode::AlwaysOn);
    EXPECT_TRUE(a.style.is_empty());
    // One expression covers all four optional settings; a value in any of them makes it fail.
    EXPECT_FALSE(a.style_override || a.lottie_config || a.visibility_window || a.aspect_ratio_override);
}

TEST(OverlayElement, KindTables) {
    EXPECT_EQ(display_name(OverlayType::AverageSpeed), "Avg Speed");
    EXPECT_EQ(display_name(OverlayType::MiniMap), "Route Map");
    EXPECT_EQ(display_name(OverlayType::ElevationGainLoss), "Elevation Gain / Loss");
    EXPECT_EQ(default_aspect_ratio(OverlayType::GradeProfile), 6.3f);
    EXPECT_EQ(default_aspect_ratio(OverlayType::SpeedTrail), 3.0f);
    int telemetry = 0, comparison = 0, single = 0;
    // Each predicate adds 0 or 1 per kind, so the totals change as soon as a kind is added or
    // classified differently. The totals may overlap, because a kind can belong to more than one
    // group.
    for (std::size_t i = 0; i < kOverlayTypeCount; ++i) {
        telemetry += is_telemetry(overlay_type_at(i));
        comparison += is_comparison(overlay_type_at(i));
        single += is_single_value_metric(overlay_type_at(i));
    }
    EXPECT_EQ(telemetry, 64);
    EXPECT_EQ(comparison, 5);
    EXPECT_EQ(single, 36);
    EXPECT_FALSE(is_telemetry(OverlayType::Lottie));
    EXPECT_TRUE(is_comparison(OverlayType::RiderBoard));
    EXPECT_FALSE(is_comparison(OverlayType::SpeedGauge));
}

// The speedometer and metric styles are passed as arguments to the call under test, while the
// override, the aspect override and the elevation graph style are set on the element itself.
struct AspectCase {
    const char* name;
    OverlayType kind;
    std::optional<style::StyleOverride> override_value;
    std::optional<float> aspect_override;
    std::optional<SpeedometerStyle> speedometer;
    std::optional<MetricStyle> metric;
    std::optional<style::ElevationGraphStyle> elevation_style;
    float expected;
};

TEST(OverlayElement, EffectiveAspectRatioRules) {
    using enum OverlayType;
    const style::StyleOverride asg{style::AngularSideGaugeLook{}};
    const auto metric = [](MetricStyle m) { return style::StyleOverride{m}; };
    const auto theme = [](segment_overlay::ThemeType t) { return style::StyleOverride{t}; };
    // The rows pin which rule wins. The side gauge look comes before both the aspect override and
    // the cyberpunk gauge, so Power with an override of 2 still gives 0.52. A styled gauge also
    // beats the override, but an anime elevation graph yields to it, giving 4.0 and not 1.5.
    // Average speed follows the race broadcast gauge, whereas Power does not and stays at 2.5. A
    // look with no ratio for a kind falls back to that kind's default, as apex temperature does.
    const AspectCase cases[] = {
        {"cyberpunk gauge ignores the aspect override", SpeedGauge, {}, 2.0f, SpeedometerStyle::Cyberpunk, {}, {}, 3.13f},
        {"gauge without style takes the override", SpeedGauge, {}, 2.0f, {}, {}, {}, 2.0f},
        {"gauge without style or override", SpeedGauge, {}, {}, {}, {}, {}, 1.0f},
        {"race broadcast gauge", SpeedGauge, {}, {}, SpeedometerStyle::RaceBroadcast, {}, {}, 0.77f},
        {"flight corridor gauge", SpeedGauge, {}, {}, SpeedometerStyle::FlightCorridor, {}, {}, 1.4f},
        {"side gauge power beats override 2", Power, asg, 2.0f, {}, {}, {}, 0.52f},
        {"side gauge speed beats cyberpunk", SpeedGauge, asg, {}, SpeedometerStyle::Cyberpunk, {}, {}, 0.52f},
        {"apex heart rate", HeartRate, {}, {}, {}, MetricStyle::Apex, {}, 1.25f},
        {"apex cadence", Cadence, {}, {}, {}, MetricStyle::Apex, {}, 0.78f},
        {"apex elevation graph", ElevationGraph, {}, {}, {}, MetricStyle::Apex, {}, 2.6f},
        {"apex elevation graph by its own style", ElevationGraph, {}, {}, {}, {}, style::ElevationGraphStyle::Apex, 2.6f},
        {"apex temperature falls to default", Temperature, {}, {}, {}, MetricStyle::Apex, {}, 2.5f},
        {"apex from the override when no metric given", Power, metric(MetricStyle::Apex), {}, {}, {}, {}, 0.78f},
        {"metric argument beats the override", Power, metric(MetricStyle::Apex), {}, {}, MetricStyle::Anime, {}, 1.5f},
        {"anime heart rate", HeartRate, {}, {}, {}, MetricStyle::Anime, {}, 1.5f},
        {"anime elevation graph by its own style", ElevationGraph, {}, {}, {}, {}, style::ElevationGraphStyle::Anime, 1.5f},
        {"override beats the anime elevation graph", ElevationGraph, {}, 4.0f, {}, {}, style::ElevationGraphStyle::Anime, 4.0f},
        {"avg speed follows a race broadcast gauge",
         AverageSpeed,
         {},
         {},
         SpeedometerStyle::RaceBroadcast,
         MetricStyle::Modern,
         {},
         0.77f},
        {"race broadcast metric on a single value", Elevation, {}, {}, {}, MetricStyle::RaceBroadcast, {}, 0.77f},
        {"race broadcast gauge does not reach power", Power, {}, {}, SpeedometerStyle::RaceBroadcast, {}, {}, 2.5f},
        {"retro pixel segment progress", SegmentProgress, theme(segment_overlay::ThemeType::RetroPixel), {}, {}, {}, {}, 1.66f},
        {"other segment theme", SegmentProgress, theme(segment_overlay::ThemeType::LED), {}, {}, {}, {}, 3.5f},
        {"default aspect", Splits, {}, {}, {}, {}, {}, 0.83f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayElement e = OverlayElement::create(c.kind);
        e.style_override = c.override_value;
        e.aspect_ratio_override = c.aspect_override;
        e.style.elevation_graph_style = c.elevation_style;
        EXPECT_FLOAT_EQ(e.effective_aspect_ratio(c.speedometer, c.metric), c.expected);
    }
}

// The same element is built up step by step, so each check adds one level over the last: the
// layout's style, then the element's own, then an override from the speedometer family.
TEST(OverlayElement, SpeedometerStyleOverrideElementThenLayout) {
    auto e = OverlayElement::create(OverlayType::SpeedGauge);
    EXPECT_EQ(effective_speedometer_style(e, SpeedometerStyle::Editorial), SpeedometerStyle::Editorial);
    e.style.speedometer_style = SpeedometerStyle::Cyberpunk;
    EXPECT_EQ(effective_speedometer_style(e, SpeedometerStyle::Editorial), SpeedometerStyle::Cyberpunk);
    e.style_override = style::StyleOverride{SpeedometerStyle::SegmentedLed};
    EXPECT_EQ(effective_speedometer_style(e, SpeedometerStyle::Editorial), SpeedometerStyle::SegmentedLed);
    // An override of another family leaves the gauge's own setting.
    e.style_override = style::StyleOverride{MetricStyle::Minimal};
    EXPECT_EQ(effective_speedometer_style(e, SpeedometerStyle::Editorial), SpeedometerStyle::Cyberpunk);
}

TEST(OverlayElement, PixelRectPerAnchor) {
    // 0.2 x 0.1 at (0.05, 0.1) in 1000 x 500: w 200, h 50, px 50, py 50.
    struct Case {
        Anchor anchor;
        float x, y;
    };
    // For right and bottom anchors the position is an inset from that edge: 1000 - 50 - 200 = 750
    // and 500 - 50 - 50 = 400. For centre anchors it marks the middle of the box, so x is 50 - 100
    // = -50 and y is 50 - 25 = 25. Nothing here pulls the box back into the frame; that is the job
    // of clamp_position.
    const Case cases[] = {
        {Anchor::TopLeft, 50, 50},     {Anchor::TopCenter, -50, 50},     {Anchor::TopRight, 750, 50},
        {Anchor::CenterLeft, 50, 25},  {Anchor::Center, -50, 25},        {Anchor::CenterRight, 750, 25},
        {Anchor::BottomLeft, 50, 400}, {Anchor::BottomCenter, -50, 400}, {Anchor::BottomRight, 750, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(json::to_text(c.anchor));
        OverlayElement e = element(OverlayType::Clock, 0.2f, 0.1f);
        e.position = {0.05f, 0.1f};
        e.anchor = c.anchor;
        expect_rect(e.pixel_rect(1000, 500, {}, {}), c.x, c.y, 200, 50);
    }
}

TEST(OverlayElement, PixelRectDerivesHeightAndHonoursMeasuredSize) {
    OverlayElement e = element(OverlayType::HeartRate, 0.2f);
    e.position = {0.05f, 0.1f};
    e.anchor = Anchor::BottomRight;
    // The width is 0.2 * 1920 = 384, and the heart rate aspect of 2.5 makes the height 153.6. From
    // the bottom right corner, x is 1920 - 96 - 384 = 1440 and y is 1080 - 108 - 153.6 = 818.4.
    expect_rect(e.pixel_rect(1920, 1080, {}, {}), 1440, 818.4f, 384, 153.6f);

    // A measured size replaces both the configured width and the derived height, as fractions of
    // the frame: 192 by 540 pixels. The anchor inset is then taken with the measured box.
    e.measured_size.value = std::pair{0.1f, 0.5f};
    expect_rect(e.pixel_rect(1920, 1080, {}, {}), 1920 - 96 - 192, 1080 - 108 - 540, 192, 540);
}

TEST(OverlayElement, ClampPosition) {
    struct Case {
        const char* name;
        Anchor anchor;
        float width;
        std::optional<float> height;
        NormalizedPosition proposed;
        NormalizedPosition expected;
    };
    // The limits depend on the anchor: a left-anchored box of width 0.2 may start at 0.8 at most,
    // while a centred one must keep half its width from the edge. When the box is wider than the
    // frame the limits cross, and the lower one wins: a centred width of 1.2 gives 0.6, and a left
    // or right anchor gives 0.
    const Case cases[] = {
        {"wider than the frame, centred", Anchor::TopCenter, 1.2f, 0.1f, {0.9f, 0.5f}, {0.6f, 0.5f}},
        {"wider than the frame, left", Anchor::TopLeft, 1.2f, 0.1f, {0.9f, 0.5f}, {0.0f, 0.5f}},
        {"wider than the frame, right", Anchor::TopRight, 1.2f, 0.1f, {-0.3f, 0.5f}, {0.0f, 0.5f}},
        {"inside stays", Anchor::BottomRight, 0.2f, 0.1f, {0.3f, 0.4f}, {0.3f, 0.4f}},
        {"past the right edge", Anchor::TopLeft, 0.2f, 0.1f, {0.95f, -0.2f}, {0.8f, 0.0f}},
        {"middle row bounds", Anchor::Center, 0.2f, 0.4f, {0.0f, 0.95f}, {0.1f, 0.8f}},
        // Height from the aspect: 0.25 wide, aspect 2.5 (heart rate) in 16:9 -> h = 0.1778.
        {"derived height", Anchor::TopLeft, 0.25f, std::nullopt, {0.0f, 0.9f}, {0.0f, 1.0f - 0.25f * (16.0f / 9.0f) / 2.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayElement e = element(OverlayType::HeartRate, c.width, c.height);
        e.anchor = c.anchor;
        // The frame's aspect is needed because a height derived from the width is a fraction of
        // the frame's height, not of its width.
        const auto p = e.clamp_position(c.proposed, 16.0f / 9.0f, {}, {});
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    }
}

// A route map sized by its width takes the shape its route set, up to 4:1 either way, inside the
// box its width gives and the frame; whatever the stored shape, and dragged to a corner it stays
// in the frame where it is drawn.
TEST(OverlayElement, RouteShapedMapKeepsInsideItsWidthsBoxAndTheFrame) {
    struct Case {
        const char* name;
        OverlayType kind;
        float width;
        float shape;                   // stored width over height
        float expected_w, expected_h;  // in a 1920 x 1080 frame, as fractions of its width
    };
    const float nan = std::nanf("");
    // A mini map starts from a square as wide as the element, and a track map from a box of ratio
    // 1.3. A shape of 0.154 is limited to 0.25, so the square of 0.12 becomes 0.03 wide and 0.12
    // high; 41 is limited to 4 and gives the reverse. NaN, zero, negative and infinite shapes are
    // ignored and leave the square. In the last row the square would be 1728 pixels high, so the
    // height is held to 1080 and the width becomes 540.
    const Case cases[] = {
        {"tall, thin ride", OverlayType::MiniMap, 0.12f, 0.154f, 0.03f, 0.12f},
        {"wide, thin ride", OverlayType::MiniMap, 0.12f, 41.0f, 0.12f, 0.03f},
        {"ride on the spot", OverlayType::MiniMap, 0.12f, 0.0077f, 0.03f, 0.12f},
        {"a loop keeps its shape", OverlayType::MiniMap, 0.12f, 1.39f, 0.12f, 0.12f / 1.39f},
        {"taller loop", OverlayType::MiniMap, 0.12f, 0.5f, 0.06f, 0.12f},
        {"track map in its own box", OverlayType::TrackMap, 0.13f, 0.2f, 0.13f / 1.3f / 4.0f, 0.13f / 1.3f},
        {"not a number", OverlayType::MiniMap, 0.12f, nan, 0.12f, 0.12f},
        {"zero", OverlayType::MiniMap, 0.12f, 0.0f, 0.12f, 0.12f},
        {"negative", OverlayType::MiniMap, 0.12f, -2.0f, 0.12f, 0.12f},
        {"endless", OverlayType::MiniMap, 0.12f, INFINITY, 0.12f, 0.12f},
        // A square wider than the frame is high: held to the frame's height.
        {"larger than the frame", OverlayType::MiniMap, 0.9f, 0.5f, 0.5f * 1080.0f / 1920.0f, 1080.0f / 1920.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayElement e = element(c.kind, c.width);
        e.aspect_ratio_override = c.shape;
        e.position = {0.02f, 0.02f};
        const auto r = e.pixel_rect(1920, 1080, {}, {});
        // Only the size is limited at this point: the largest map starts 21.6 pixels down and is
        // as high as the frame, so it reaches past the bottom until its position is clamped.
        expect_rect(r, 0.02f * 1920, 0.02f * 1080, c.expected_w * 1920, c.expected_h * 1920);
        for (const Anchor anchor : {Anchor::TopLeft, Anchor::BottomRight, Anchor::Center})
            for (const float frame_aspect : {16.0f / 9.0f, 9.0f / 16.0f, 1.0f}) {
                e.anchor = anchor;
                // Dragging to (1, 1) tests the far limit for each anchor in wide, tall and square
                // frames. Clamping must assume the same box that pixel_rect draws, otherwise the
                // map would stick out or stop short of the edge.
                e.position = e.clamp_position({1.0f, 1.0f}, frame_aspect, {}, {});
                const auto placed = e.pixel_rect(1000.0f * frame_aspect, 1000.0f, {}, {});
                // The small margin allows for float rounding when fractions are scaled to pixels.
                EXPECT_GE(placed.x, -1e-2f);
                EXPECT_GE(placed.y, -1e-2f);
                EXPECT_LE(placed.x + placed.w, 1000.0f * frame_aspect + 1e-2f);
                EXPECT_LE(placed.y + placed.h, 1000.0f + 1e-2f);
            }
    }
    // A height the user set is the box, the route drawn inside it.
    OverlayElement e = element(OverlayType::MiniMap, 0.12f, 0.5f);
    e.aspect_ratio_override = 0.154f;
    // With an explicit height the stored shape no longer affects the box: 0.12 * 1920 = 230.4 and
    // 0.5 * 1080 = 540.
    expect_rect(e.pixel_rect(1920, 1080, {}, {}), 0, 0, 230.4f, 540);
}

TEST(OverlayElement, RectInVideoFitsThePicture) {
    // An element covering the whole picture makes the returned rectangle equal to the picture's
    // own place in the canvas, so the bars can be read off directly: (1000 - 562.5) / 2 = 218.75.
    OverlayElement e = element(OverlayType::Clock, 1.0f, 1.0f);
    // Unknown aspect: 16:9 picture in a square canvas.
    expect_rect(e.rect_in_video(1000, 1000, 0.0f, {}, {}, {}), 0, 218.75f, 1000, 562.5f);
    // NaN as an aspect gets the same 16:9 fallback as zero.
    expect_rect(e.rect_in_video(1000, 1000, NAN, {}, {}, {}), 0, 218.75f, 1000, 562.5f);
    // Narrow picture: pillarboxed.
    expect_rect(e.rect_in_video(1600, 900, 4.0f / 3.0f, {}, {}, {}), 200, 0, 1200, 900);
    // No canvas: nothing.
    expect_rect(e.rect_in_video(-5, NAN, 1.5f, {}, {}, {}), 0, 0, 0, 0);
}

TEST(OverlayElement, RectInVideoWithACropStretchesTheVisiblePart) {
    // A 16:9 canvas and picture cropped to 9:16 at the left edge: the visible part is
    // 0.316 of the width starting at 0; an element covering the left half maps past the canvas.
    OverlayElement e = element(OverlayType::Clock, 0.5f, 1.0f);
    // The values are the target aspect followed by the horizontal and vertical focus. The crop
    // keeps the full height here, so the vertical focus has no effect on the result.
    const VideoCrop crop{9.0f / 16.0f, 0.0f, 0.5f};
    // The visible width is 506.25 of 1600 pixels. Stretching it over the canvas scales x by about
    // 3.16, so an element 800 pixels wide becomes about 2528 pixels wide.
    const float visible = 1600.0f * (9.0f / 16.0f) / (16.0f / 9.0f);
    expect_rect(e.rect_in_video(1600, 900, 16.0f / 9.0f, crop, {}, {}), 0, 0, 800 * 1600 / visible, 900);
    // Focus at the right edge moves the window to the right.
    const VideoCrop right{9.0f / 16.0f, 1.0f, 0.5f};
    const auto r = e.rect_in_video(1600, 900, 16.0f / 9.0f, right, {}, {});
    // The window starts 1093.75 pixels into the picture, so the element's left edge lands at about
    // -3457 after scaling. The wider tolerance suits numbers of that size.
    EXPECT_NEAR(r.x, -(1600 - visible) * 1600 / visible, 1e-2f);
    // The same aspect: no crop effect.
    const VideoCrop same{16.0f / 9.0f, 0.3f, 0.3f};
    // Without anything cut away the focus has no room to move the window, so 0.3 changes nothing.
    expect_rect(e.rect_in_video(1600, 900, 16.0f / 9.0f, same, {}, {}), 0, 0, 800, 900);
}

}  // namespace
}  // namespace corvanta::compositor::layout
