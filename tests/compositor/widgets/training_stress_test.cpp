/*
 * Draws the training stress widget into a recording frame and checks what was recorded: the text
 * runs, fill colours, counts and path geometry, so no pixels are rendered. Each drawing case
 * builds a reading, passes it by pointer (null for no reading) with an FTP, an opacity and the
 * style options, then queries the recorded operations. The band, rounding and LED cell helpers are
 * checked directly as plain functions. Many expected numbers are derived from the size of the
 * rectangle passed in, so changing a rectangle means working them out again.
 */
#include "compositor/widgets/training_stress.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "compositor/drawing/recording_frame.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using style::MetricStyle;
using testing::bounds;
using testing::texts;

// The pending flag is cleared so that the score counts as ready; a test that wants the calculating
// state sets the flag on its own copy.
telemetry::TrainingStressReading reading(float tss, float intensity) {
    telemetry::TrainingStressReading r;
    r.tss = tss;
    r.intensity_factor = intensity;
    r.np_pending = false;
    return r;
}

// Matches whole text runs, not parts of them: "0.82" is not found in a run reading "IF 0.82".
bool has(const std::vector<std::string>& all, const std::string& t) { return std::find(all.begin(), all.end(), t) != all.end(); }

TEST(TrainingStressTest, BandsRoundingAndLedCells) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, std::string_view> bands[] = {
        {0.74f, "Recovery"}, {0.75f, "Endurance"}, {0.85f, "Tempo"}, {0.95f, "Threshold"}, {1.05f, "VO2max+"}, {nan, "VO2max+"},
    };
    // Each number is the lower edge of its band and belongs to it: 0.74 is still Recovery, 0.75
    // already Endurance. NaN must land in the top band.
    for (const auto& [f, name] : bands) EXPECT_EQ(intensity_band(f).name, name) << f;

    // Both ties here give the same text whether halves round up or to even; the 98.5 case in the
    // looks test tells the two apart.
    EXPECT_EQ(rounded_tss(99.5f), "100");
    EXPECT_EQ(rounded_tss(87.5f), "88");
    EXPECT_EQ(rounded_tss(0.4f), "0");
    EXPECT_EQ(rounded_tss(nan), "0");
    EXPECT_EQ(two_decimal_if(0.874f), "0.87");

    // The counts fit ten cells spread from 0.5 to 1.3, rounded up and held between 1 and 10: 1.0
    // lies 6.25 cells in and lights 7. NaN lights the minimum of one.
    const std::pair<float, std::uint32_t> cells[] = {{0.3f, 1}, {0.5f, 1},  {0.9f, 5},  {0.95f, 6},
                                                     {1.0f, 7}, {1.3f, 10}, {2.0f, 10}, {nan, 1}};
    for (const auto& [f, n] : cells) EXPECT_EQ(lit_led_cells(f), n) << f;
}

TEST(TrainingStressTest, PlaceholdersByStyle) {
    // A complete reading, so a placeholder below can only come from the zero FTP, the null pointer
    // or the pending flag.
    const auto sample = reading(80, 0.8f);
    auto calculating = sample;
    calculating.np_pending = true;
    struct Case {
        MetricStyle style;
        const telemetry::TrainingStressReading* sample;
        float ftp;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {MetricStyle::Modern, &sample, 0.0f, {"Training Stress", "Set FTP in Inspector"}},
        {MetricStyle::Modern, nullptr, 250.0f, {"Training Stress", "--"}},
        {MetricStyle::Cyberpunk, &calculating, 250.0f, {"Training Stress", "Calculating..."}},
        {MetricStyle::RetroPixel, &sample, 0.0f, {"TSS", "--"}},  // these looks draw no unit
        {MetricStyle::VoxelLuxe, &calculating, 250.0f, {"TSS", "--"}},
    };
    for (const auto& c : cases) {
        RecordingFrame f;
        draw_training_stress(f, {0, 0, 300, 150}, c.sample, c.ftp, 1.0f, {.style = c.style});
        const auto t = texts(f);
        for (const auto& want : c.want) EXPECT_TRUE(has(t, want)) << want << " in style " << static_cast<int>(c.style);
        // The score of the sample must not show beside or instead of a placeholder.
        EXPECT_FALSE(has(t, "80")) << static_cast<int>(c.style);
    }
    // The message card: "--" in grey, any other message in the accent colour.
    RecordingFrame f;
    draw_training_stress(f, {0, 0, 300, 150}, &sample, 0.0f, 1.0f, {});
    EXPECT_EQ(testing::run_of(f, "Set FTP in Inspector").colour, (Rgba{1.0f, 0.42f, 0.208f, 1.0f}));
    RecordingFrame g;
    draw_training_stress(g, {0, 0, 300, 150}, nullptr, 250.0f, 0.5f, {});
    // Half opacity halves the grey's own alpha of 0.6, hence 0.3.
    EXPECT_EQ(testing::run_of(g, "--").colour, (Rgba{0.86f, 0.86f, 0.87f, 0.3f}));
    RecordingFrame hidden;
    // Opacity 0 wins over the placeholders that the null sample and zero FTP would otherwise
    // bring.
    draw_training_stress(hidden, {0, 0, 300, 150}, nullptr, 0.0f, 0.0f, {});
    EXPECT_TRUE(hidden.ops().empty());
}

TEST(TrainingStressTest, LooksShowScoreIntensityAndBand) {
    const auto sample = reading(99.5f, 0.82f);
    // Intensity 0.82 lies between 0.75 and 0.85, the second band, so this is the colour expected
    // of sector 1.
    const Rgba green{0.2f, 0.8f, 0.4f, 1.0f};
    for (const MetricStyle style :
         {MetricStyle::Modern, MetricStyle::GradientRing, MetricStyle::SegmentedLed, MetricStyle::Minimal}) {
        RecordingFrame f;
        draw_training_stress(f, {0, 0, 300, 150}, &sample, 250.0f, 1.0f, {.style = style});
        const auto t = texts(f);
        EXPECT_TRUE(has(t, "100")) << static_cast<int>(style);
        // Either form passes: the number as a run of its own, or joined to its label.
        EXPECT_TRUE(has(t, "0.82") || has(t, "IF 0.82")) << static_cast<int>(style);
    }
    // The cyberpunk score rounds ties to even: 98.5 prints "98" where the others print "99".
    const auto tie = reading(98.5f, 0.82f);
    // 98.5 is exact in binary, so it is a true tie. 99.5 would not do here, as both roundings give
    // 100.
    RecordingFrame cyber, modern;
    draw_training_stress(cyber, {0, 0, 300, 150}, &tie, 250.0f, 1.0f, {.style = MetricStyle::Cyberpunk});
    draw_training_stress(modern, {0, 0, 300, 150}, &tie, 250.0f, 1.0f, {.style = MetricStyle::Modern});
    EXPECT_TRUE(has(texts(cyber), "98"));
    EXPECT_TRUE(has(texts(cyber), "IF 0.82"));
    EXPECT_TRUE(has(texts(modern), "99"));
    // Gradient ring: the IF line in the band colour, sector 1 lit with its glow, the others faint.
    RecordingFrame ring;
    draw_training_stress(ring, {0, 0, 400, 100}, &sample, 250.0f, 1.0f,
                         {.style = MetricStyle::GradientRing, .dark_background = false});
    EXPECT_EQ(testing::run_of(ring, "IF 0.82").colour, green);
    const auto lit = testing::fills_coloured(ring, green);
    const auto glow = testing::fills_coloured(ring, {0.2f, 0.8f, 0.4f, 0.3f});
    ASSERT_EQ(lit.size(), 1u);
    ASSERT_EQ(glow.size(), 1u);
    EXPECT_FALSE(testing::fills_where(ring, [](const FillOp& o) { return o.colour.a == 0.2f; }).empty());  // the faint track
    // Ring radii 37.5 and 45 from min(w, h); the glow reaches 2 px beyond both edges.
    auto radius = [](PointF p) { return std::hypot(p.x - 200.0f, p.y - 50.0f); };
    // Point 0 lies on the outer arc and point 17 on the inner one, so these indices depend on how
    // many points the sector's path puts on an arc.
    EXPECT_NEAR(radius(lit[0].path.points()[0]), 45.0f, 1e-3);
    EXPECT_NEAR(radius(lit[0].path.points()[17]), 37.5f, 1e-3);
    EXPECT_NEAR(radius(glow[0].path.points()[0]), 47.0f, 1e-3);
    EXPECT_NEAR(radius(glow[0].path.points()[17]), 35.5f, 1e-3);
    const TextRun tss = testing::run_of(ring, "100");
    // A quarter of the 100 px height, with the text placed 8 px above the ring's centre at y 50.
    EXPECT_FLOAT_EQ(tss.size, 25.0f);
    EXPECT_FLOAT_EQ(tss.position.y, 42.0f);
}

TEST(TrainingStressTest, BarsFollowTheIntensity) {
    // Modern: IF at or below 0.5 shows the track alone; minimal never shows the bar.
    auto fill_count = [](MetricStyle style, float intensity, bool bar) {
        RecordingFrame f;
        const auto s = reading(50, intensity);
        draw_training_stress(f, {0, 0, 300, 150}, &s, 250.0f, 1.0f, {.style = style, .show_if_bar = bar});
        return f.ops_of<FillOp>().size();
    };
    EXPECT_EQ(fill_count(MetricStyle::Modern, 0.5f, true), 2u);  // card and track
    EXPECT_EQ(fill_count(MetricStyle::Modern, 0.9f, true), 4u);  // and the fill with its glow
    // Turning the bar off removes the track, the fill and the glow together, leaving the card.
    EXPECT_EQ(fill_count(MetricStyle::Modern, 0.9f, false), 1u);
    EXPECT_EQ(fill_count(MetricStyle::Minimal, 0.9f, true), 1u);

    // Cyberpunk at 400 x 100: 47 segments 5.6 px wide on an 8 px step; IF 1.5 lights all.
    for (const auto& [intensity, lit] : {std::pair{0.4f, 0}, std::pair{1.5f, 47}, std::pair{1.0f, 24}}) {
        RecordingFrame f;
        const auto s = reading(50, intensity);
        draw_training_stress(f, {0, 0, 400, 100}, &s, 250.0f, 1.0f, {.style = MetricStyle::Cyberpunk, .dark_background = false});
        // Sorted by position, so that the first two entries are neighbours and their distance is
        // the step. With the dark background off there is no backdrop among the fills.
        const auto fills = testing::left_to_right(f.ops_of<FillOp>());
        ASSERT_EQ(fills.size(), 47u);  // the count is the behaviour: as many segments as the width holds
        EXPECT_NEAR(bounds(fills[0].path).w, 5.6f, 1e-4);
        EXPECT_NEAR(bounds(fills[1].path).x - bounds(fills[0].path).x, 8.0f, 1e-4);
        const auto n = std::count_if(fills.begin(), fills.end(), [](const FillOp& op) { return op.colour.a == 1.0f; });
        // The lit counts fit a scale from 0.5 to 1.5, wider than that of the LED cells: 1.0 is
        // halfway, 23.5 of 47 segments, which gives 24. Below 0.5 nothing lights.
        EXPECT_EQ(n, lit) << intensity;
    }
    RecordingFrame narrow;
    const auto s = reading(50, 1.0f);
    // A width of 4 px is less than one 8 px step, yet one segment must remain.
    draw_training_stress(narrow, {0, 0, 4, 100}, &s, 250.0f, 1.0f, {.style = MetricStyle::Cyberpunk, .dark_background = false});
    EXPECT_EQ(narrow.ops_of<FillOp>().size(), 1u);
}

TEST(TrainingStressTest, IconLabelsReplaceTheLabelTexts) {
    const auto s = reading(50, 0.9f);
    for (const MetricStyle style :
         {MetricStyle::Modern, MetricStyle::SegmentedLed, MetricStyle::Cyberpunk, MetricStyle::GradientRing}) {
        RecordingFrame f;
        draw_training_stress(f, {0, 0, 300, 150}, &s, 250.0f, 1.0f, {.style = style, .icon_labels = true});
        const auto t = texts(f);
        EXPECT_FALSE(has(t, "TSS") || has(t, "IF") || has(t, "TRAINING STRESS")) << static_cast<int>(style);
        // Only the labels give way to icons; the score is still drawn as text.
        EXPECT_TRUE(has(t, "50")) << static_cast<int>(style);
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
