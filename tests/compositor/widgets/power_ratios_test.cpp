/*
 * Checks how two power ratios, watts per kilogram and normalized over average power, become a
 * text, a unit, a band colour and a bar fraction. Tables of cases call the text functions
 * directly, and a last test confirms that the draw functions put those texts on a RecordingFrame,
 * or nothing when hidden. Missing input gives a white text and an empty bar.
 */
#include "compositor/widgets/power_ratios.h"

#include <gtest/gtest.h>
#include <limits>

#include "compositor/drawing/recording_frame.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

constexpr Rgba white{1, 1, 1, 1};
constexpr Rgba grey{0.55f, 0.55f, 0.57f, 1};
constexpr Rgba green{0.3f, 0.85f, 0.45f, 1};
constexpr Rgba yellow{0.95f, 0.8f, 0.25f, 1};
constexpr Rgba orange{0.95f, 0.55f, 0.2f, 1};
constexpr Rgba red{0.95f, 0.3f, 0.3f, 1};

TEST(WattsPerKgTest, BandsAndPlaceholders) {
    struct Case {
        std::optional<std::uint16_t> power;
        std::optional<float> weight;
        RatioText want;
    };
    // The fraction is the ratio over 5, capped at 1: 245 / 70 = 3.5 gives 0.7, and 6.2 gives 1.
    // Ratios of exactly 2, 3, 4 and 5 already take the next colour. A missing or zero weight gives
    // "--", while missing power with a known weight counts as 0 W.
    const Case cases[] = {
        {245, 70.0f, {"3.5", "", yellow, 0.7f}},  {300, std::nullopt, {"--", "", white, 0.0f}},
        {300, 0.0f, {"--", "", white, 0.0f}},     {std::nullopt, 75.0f, {"0.0", "", white, 0.0f}},
        {0, 75.0f, {"0.0", "", white, 0.0f}},     {0, std::nullopt, {"--", "", white, 0.0f}},
        {200, 100.0f, {"2.0", "", green, 0.4f}},  {300, 100.0f, {"3.0", "", yellow, 0.6f}},
        {400, 100.0f, {"4.0", "", orange, 0.8f}}, {500, 100.0f, {"5.0", "", red, 1.0f}},
        {199, 100.0f, {"2.0", "", grey, 0.398f}},  // 1.99 prints as 2.0 but stays grey
        {620, 100.0f, {"6.2", "", red, 1.0f}},
    };
    for (const auto& c : cases) {
        telemetry::TelemetryPoint p;
        p.power_w = c.power;
        const RatioText t = watts_per_kg_text(&p, c.weight);
        EXPECT_EQ(t.value, c.want.value);
        EXPECT_EQ(t.colour, c.want.colour) << c.want.value;
        EXPECT_NEAR(t.fraction, c.want.fraction, 1e-6) << c.want.value;
    }
    // No point at all is treated like a point without power: the weight is known, so the text is
    // "0.0".
    EXPECT_EQ(watts_per_kg_text(nullptr, 70.0f).value, "0.0");
}

TEST(VariabilityIndexTest, BandsAndPlaceholders) {
    struct Case {
        float np, avg;
        bool pending;
        RatioText want;
    };
    // The fraction is the excess over 1 divided by 0.3, held between 0 and 1: 1.05 gives 1/6, 1.15
    // gives 0.5, 1.45 is capped and 0.90 gives 0. The pending case repeats the numbers of the 1.15
    // case, so the flag alone turns it into "--".
    const Case cases[] = {
        {200, 200, false, {"1.00", "STD", green, 0.0f}},
        {210, 200, false, {"1.05", "VAR", {0.95f, 0.75f, 0.2f, 1}, 1.0f / 6.0f}},
        {230, 200, false, {"1.15", "SRG", {0.95f, 0.35f, 0.3f, 1}, 0.5f}},
        {290, 200, false, {"1.45", "SRG", {0.95f, 0.35f, 0.3f, 1}, 1.0f}},
        {180, 200, false, {"0.90", "STD", green, 0.0f}},
        {230, 200, true, {"--", "", white, 0.0f}},
        {230, 0, false, {"--", "", white, 0.0f}},
        {0, 200, false, {"--", "", white, 0.0f}},
        {std::numeric_limits<float>::quiet_NaN(), 200, false, {"--", "", white, 0.0f}},
    };
    for (const auto& c : cases) {
        telemetry::TrainingStressReading r;
        r.normalized_power = c.np;
        r.average_power = c.avg;
        r.np_pending = c.pending;
        const RatioText t = variability_index_text(&r);
        EXPECT_EQ(t.value, c.want.value);
        EXPECT_EQ(t.unit, c.want.unit) << c.want.value;
        EXPECT_EQ(t.colour, c.want.colour) << c.want.value;
        EXPECT_NEAR(t.fraction, c.want.fraction, 1e-5) << c.want.value;
    }
    // Unlike watts per kilogram, a missing reading leaves no ratio to show, so this is "--" and
    // not a zero.
    EXPECT_EQ(variability_index_text(nullptr).value, "--");
}

TEST(PowerRatiosTest, DrawThroughTheMetricReadoutAndNothingWhenHidden) {
    telemetry::TelemetryPoint p;
    p.power_w = 245;
    telemetry::TrainingStressReading r;
    r.normalized_power = 230;
    r.average_power = 200;
    r.np_pending = false;
    // NaN needs its own case because it compares false with everything, so a plain "opacity <= 0"
    // check would let it through.
    for (const float opacity : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        RecordingFrame f;
        draw_watts_per_kg(f, {0, 0, 300, 100}, &p, 70.0f, opacity, {});
        draw_variability_index(f, {0, 0, 300, 100}, &r, opacity, {});
        EXPECT_TRUE(f.ops().empty());
    }
    RecordingFrame f;
    // 245 / 70 gives the 3.5 and 230 / 200 the 1.15 looked for below. Both readouts share one
    // frame, so the search covers the texts of both.
    draw_watts_per_kg(f, {0, 0, 300, 100}, &p, 70.0f, 1.0f, {});
    draw_variability_index(f, {0, 0, 300, 100}, &r, 1.0f, {});
    const auto t = testing::texts(f);
    // The modern look writes units in lower case.
    for (const char* want : {"W/KG", "3.5", "VI", "1.15", "srg"}) EXPECT_NE(std::find(t.begin(), t.end(), want), t.end()) << want;
}

}  // namespace
}  // namespace corvanta::compositor::drawing
