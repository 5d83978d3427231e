/*
 * Checks which colour ramp a metric label selects and how a ramp is sampled. The label matters for
 * the "default" palette, where unmatched labels share a fallback ramp; the "ice" palette returns
 * its own stops instead.
 */
#include "compositor/palettes/metric_ramps.h"

#include <gtest/gtest.h>

#include "compositor/palettes/palette_table.h"

namespace corvanta::compositor::drawing::palettes {
namespace {

// The first stop's red, green and blue identify a ramp.
ColorStop first_of(std::string_view label) { return default_palette_for_metric(palette_by_id("default"), label).front(); }

TEST(MetricRamps, DefaultPaletteChoosesByTheExactLabel) {
    struct Case {
        std::string_view label;
        float r, g, b;
    };
    // Matching is exact in case, spacing and extra characters: "hr", "GRADE %" and the empty label
    // all get the fallback that starts at 0.6, 0.6, 0.65. " PWR" with its leading space selects
    // the power ramp, but "PWR" does not.
    const Case cases[] = {
        {"HR", 0.549f, 0.706f, 0.745f},    {"AVG HR", 0.549f, 0.706f, 0.745f},   {"hr", 0.6f, 0.6f, 0.65f},
        {"POWER", 0.549f, 0.667f, 0.549f}, {"AVG PWR", 0.549f, 0.667f, 0.549f},  {" PWR", 0.549f, 0.667f, 0.549f},
        {"PWR", 0.6f, 0.6f, 0.65f},        {"3S POWER", 0.549f, 0.667f, 0.549f}, {"GRADE", 0.4f, 0.83f, 0.88f},
        {"GRADE %", 0.6f, 0.6f, 0.65f},    {"CAD", 0.627f, 0.627f, 0.667f},      {"ELEV", 0.3f, 0.7f, 0.65f},
        {"TEMP", 0.3f, 0.55f, 0.85f},      {"LEFT", 0.3f, 0.55f, 0.85f},         {"TRAVELED", 0.3f, 0.55f, 0.85f},
        {"ELAPSED", 0.25f, 0.75f, 0.55f},  {"REMAINING", 0.25f, 0.75f, 0.55f},   {"", 0.6f, 0.6f, 0.65f},
        {"H", 0.6f, 0.6f, 0.65f},
    };
    for (const auto& c : cases) {
        const ColorStop s = first_of(c.label);
        // Exact comparison works because the stops are returned as they are stored, without
        // arithmetic.
        EXPECT_EQ(s.r, c.r) << c.label;
        EXPECT_EQ(s.g, c.g) << c.label;
        EXPECT_EQ(s.b, c.b) << c.label;
    }
    // The distance and time ramps share a first colour with temperature but differ after it.
    EXPECT_EQ(default_palette_for_metric(palette_by_id("default"), "LEFT").size(), 3u);
    EXPECT_EQ(default_palette_for_metric(palette_by_id("default"), "TEMP").size(), 4u);
}

TEST(MetricRamps, OtherPalettesKeepTheirStopsAndSamplingFollowsTheRamp) {
    const GradientPalette& ice = palette_by_id("ice");
    // Comparing addresses shows that the result refers to the palette's own stops and is not a
    // copy, so the palette must outlive it.
    EXPECT_EQ(default_palette_for_metric(ice, "HR").data(), ice.stops.data());
    const auto hr = default_palette_for_metric(palette_by_id("default"), "HR");
    EXPECT_EQ(GradientPalette::color_at(hr, 0.5f, 1.0f), (Rgba{0.314f, 0.627f, 0.706f, 1.0f}));
    // Positions outside 0 to 1 are held at the ends: 2.0 gives the last colour and -1.0 the first,
    // the same one the table above lists for "HR".
    EXPECT_EQ(GradientPalette::color_at(hr, 2.0f, 1.0f), (Rgba{0.863f, 0.118f, 0.235f, 1.0f}));
    EXPECT_EQ(GradientPalette::color_at(hr, -1.0f, 1.0f), (Rgba{0.549f, 0.706f, 0.745f, 1.0f}));
}

}  // namespace
}  // namespace corvanta::compositor::drawing::palettes
