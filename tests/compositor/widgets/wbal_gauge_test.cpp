/*
 * Draws the W'bal gauge into a RecordingFrame and reads back the recorded texts, fills and
 * strokes, so the checks rest on draw operations and not on pixels. The percent, kilojoule, time
 * and colour helpers are checked on their own first; the later tests then look for the same
 * strings in the gauge's looks. Every draw gets a fresh frame, which keeps the operation counts
 * down to a single call. An absent reading and a missing configuration are separate inputs with
 * separate placeholders.
 */
#include "compositor/widgets/wbal_gauge.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "compositor/drawing/recording_frame.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using style::MetricStyle;
using testing::texts;

bool has(const std::vector<std::string>& all, const std::string& t) { return std::find(all.begin(), all.end(), t) != all.end(); }

// The defaults stand for a rider who is not depleting and has no time estimate, so a test names
// just the inputs it turns on; 12345 J reads as "12.3" kJ.
telemetry::WbalReading reading(float fraction, float balance_j = 12345.0f, bool depleting = false,
                               std::optional<float> to_empty = std::nullopt) {
    telemetry::WbalReading r;
    r.wbal_fraction = fraction;
    r.wbal_j = balance_j;
    r.depleting = depleting;
    r.time_to_empty_s = to_empty;
    return r;
}

TEST(WbalGaugeTest, Texts) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(wbal_percent(0.0f), "0%");
    EXPECT_EQ(wbal_percent(0.002f), "0%");
    // Above 1 the percentage is not clamped: a balance over the full capacity shows as such.
    EXPECT_EQ(wbal_percent(1.2f), "120%");
    EXPECT_EQ(wbal_percent(nan), "0%");
    EXPECT_EQ(wbal_kilojoules(12345.0f), "12.3");
    EXPECT_EQ(wbal_kilojoules(0.0f), "0.0");
    // Seconds are rounded before they are split into minutes: 119.7 becomes 120 and reads 2:00,
    // where splitting first could give 1:60. Negative times are held at zero.
    EXPECT_EQ(time_to_empty_text(125.4f), "~2:05 to empty");
    EXPECT_EQ(time_to_empty_text(119.7f), "~2:00 to empty");
    EXPECT_EQ(time_to_empty_text(59.4f), "~0:59 to empty");
    EXPECT_EQ(time_to_empty_text(-3.0f), "~0:00 to empty");
    // A band includes its lower edge, so exactly 0.15 has already left the red band.
    EXPECT_EQ(wbal_zone_colour(0.14f), (Rgba{1.0f, 0.25f, 0.25f, 1}));
    EXPECT_EQ(wbal_zone_colour(0.15f), (Rgba{1.0f, 0.5f, 0.15f, 1}));
    EXPECT_EQ(wbal_zone_colour(0.6f), (Rgba{0.2f, 0.8f, 0.4f, 1}));
}

TEST(WbalGaugeTest, PlaceholdersByLook) {
    struct Case {
        MetricStyle style;
        bool configured;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {MetricStyle::Modern, true, {"W'BAL GAUGE", "--"}}, {MetricStyle::Modern, false, {"W'BAL GAUGE", "Configure CP & W'"}},
        {MetricStyle::SegmentedLed, true, {"W'BAL", "--"}}, {MetricStyle::SegmentedLed, false, {"W'BAL", "CONFIG"}},
        {MetricStyle::GradientRing, true, {"W'BAL", "--"}}, {MetricStyle::GradientRing, false, {"W'BAL", "CP/W'"}},
        {MetricStyle::Cyberpunk, false, {"SET CP/W'"}},     {MetricStyle::Cyberpunk, true, {"--", "KJ", "--%"}},
    };
    // With no reading, `configured` alone picks the placeholder: dashes when the settings are
    // there, a prompt to set them when not.
    for (const auto& c : cases) {
        RecordingFrame f;
        draw_wbal_gauge(f, {0, 0, 200, 100}, std::nullopt, 1.0f, {.style = c.style, .configured = c.configured});
        const auto t = texts(f);
        for (const auto& want : c.want) EXPECT_TRUE(has(t, want)) << want << " style " << static_cast<int>(c.style);
    }
    // Zero opacity draws nothing at all, even with a valid reading.
    RecordingFrame hidden;
    draw_wbal_gauge(hidden, {0, 0, 200, 100}, reading(0.5f), 0.0f, {.style = MetricStyle::Cyberpunk});
    EXPECT_TRUE(hidden.ops().empty());
}

TEST(WbalGaugeTest, LedCellsAndFooter) {
    struct Case {
        float fraction;
        std::size_t lit;
    };
    // Ten cells share the range: 0.15 is 1.5 cells and lights two, and 1.5 is capped at ten.
    const Case cases[] = {{0.0f, 0}, {0.15f, 2}, {0.6f, 6}, {1.0f, 10}, {1.5f, 10}};
    for (const auto& c : cases) {
        RecordingFrame f;
        draw_wbal_gauge(f, {0, 0, 200, 100}, reading(c.fraction), 1.0f, {.style = MetricStyle::SegmentedLed, .configured = true});
        const auto cells = testing::fills_in_row(f, 0.375f * 100, 0.35f * 100);  // across the middle of the panel
        ASSERT_EQ(cells.size(), 10u);
        EXPECT_EQ(f.ops_of<FillOp>().size(), 1u + cells.size());  // and the panel under them
        // Unlit cells are told by red and green together, because the green of
        // wbal_zone_colour(0.6) has red 0.2 as well.
        const auto dark = std::count_if(cells.begin(), cells.end(),
                                        [](const FillOp& op) { return op.colour.r == 0.2f && op.colour.g == 0.2f; });
        EXPECT_EQ(10u - static_cast<std::size_t>(dark), c.lit) << c.fraction;
    }
    RecordingFrame f;
    draw_wbal_gauge(f, {0, 0, 200, 100}, reading(0.42f, 12345.0f, true, 125.4f), 1.0f, {.style = MetricStyle::SegmentedLed});
    const auto t = texts(f);
    for (const char* want : {"W'BAL", "42%", "12.3 kJ", "~2:05 to empty"}) EXPECT_TRUE(has(t, want)) << want;
    RecordingFrame recovering;
    // Same time estimate, but not depleting: the flag decides the footer, and the estimate is left
    // out.
    draw_wbal_gauge(recovering, {0, 0, 200, 100}, reading(0.42f, 1.0f, false, 125.4f), 1.0f,
                    {.style = MetricStyle::SegmentedLed});
    EXPECT_TRUE(has(texts(recovering), "Recovering"));
}

TEST(WbalGaugeTest, GradientRingArcAndTrack) {
    // Returns strokes and texts of one and the same draw, so an arc can be compared with the
    // percentage beside it.
    auto strokes = [](std::optional<telemetry::WbalReading> r) {
        RecordingFrame f;
        draw_wbal_gauge(f, {0, 0, 200, 100}, r, 1.0f, {.style = MetricStyle::GradientRing, .configured = true});
        return std::pair{f.ops_of<StrokeOp>(), texts(f)};
    };
    const auto [none, none_texts] = strokes(std::nullopt);
    EXPECT_EQ(none.size(), 2u);  // the track twice in the fallback
    const auto [tiny, tiny_texts] = strokes(reading(0.002f));
    EXPECT_EQ(tiny.size(), 1u);  // no value arc
    EXPECT_TRUE(has(tiny_texts, "0%"));
    const auto [over, over_texts] = strokes(reading(1.2f));
    // Stroke 0 is the track and stroke 1 the value arc over it. The text says 120% while the arc
    // stops at one full turn.
    ASSERT_EQ(over.size(), 2u);
    EXPECT_TRUE(has(over_texts, "120%"));
    EXPECT_FLOAT_EQ(over[1].stroke.width, 10.0f);                                                  // m = 100
    EXPECT_NEAR(testing::first_point(over[1].path).x, testing::last_point(over[0].path).x, 1e-3);  // fills the ring once
}

TEST(WbalGaugeTest, ModernAndCyberpunkReadings) {
    RecordingFrame modern;
    draw_wbal_gauge(modern, {0, 0, 300, 100}, reading(1.04f, 5000.0f, true), 1.0f, {.style = MetricStyle::Modern});
    for (const char* want : {"W' BALANCE", "104%", "5.0 kJ remaining", "DEPLETING"})
        EXPECT_TRUE(has(texts(modern), want)) << want;

    RecordingFrame nan_fraction;
    draw_wbal_gauge(nan_fraction, {0, 0, 300, 100}, reading(std::numeric_limits<float>::quiet_NaN()), 1.0f,
                    {.style = MetricStyle::Minimal, .dark_background = true});
    EXPECT_TRUE(has(texts(nan_fraction), "0%"));
    EXPECT_EQ(nan_fraction.ops_of<FillOp>().size(), 1u);  // no panel in the minimal look, the track and no fill

    RecordingFrame cyber;
    draw_wbal_gauge(cyber, {0, 0, 400, 100}, reading(0.3f, 8000.0f), 1.0f,
                    {.style = MetricStyle::Cyberpunk, .configured = true, .dark_background = false});
    const auto t = texts(cyber);
    EXPECT_TRUE(has(t, "8.0") && has(t, "KJ") && has(t, "30%"));
    // The edge rule differs from wbal_zone_colour, where a fraction on the edge belongs to the
    // band above.
    EXPECT_EQ(testing::run_of(cyber, "30%").colour, (Rgba{0.753f, 0.251f, 0.188f, 1.0f}));  // 0.3 takes the band below
}

}  // namespace
}  // namespace corvanta::compositor::drawing
