/*
 * Checks the conversion between RGB and HSL and the palette that from_accent derives from one
 * accent colour. The accent itself is passed through, while the other slots checked here get their
 * own lightness and a fixed alpha. Expected colours are worked out by hand and compared with a
 * small tolerance, because the conversions round.
 */
#include "compositor/palettes/accent_palette.h"

#include <gtest/gtest.h>

namespace corvanta::compositor::drawing {
namespace {

// Alpha gets the tighter tolerance: it is a set number for each slot and does not go through the
// colour conversion.
void expect_rgb(const Rgba& c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-4f);
    EXPECT_NEAR(c.g, g, 1e-4f);
    EXPECT_NEAR(c.b, b, 1e-4f);
    EXPECT_NEAR(c.a, a, 1e-6f);
}

TEST(AccentPalette, PureRedGivesAYellowPartner) {
    const Hsl hsl = rgb_to_hsl({1, 0, 0, 1});
    EXPECT_FLOAT_EQ(hsl.h, 0.0f);
    EXPECT_FLOAT_EQ(hsl.s, 1.0f);
    EXPECT_FLOAT_EQ(hsl.l, 0.5f);
    // The partner is 60 degrees further on. q is 0.55 + 0.85 - 0.55 * 0.85 = 0.9325 and p is 2 *
    // 0.55 - q = 0.1675; at hue 60 red and green both take q and blue takes p.
    const AccentPalette p = AccentPalette::from_accent({1, 0, 0, 1});
    // HSL(60, 0.85, 0.55): q = 0.9325, p = 0.1675.
    expect_rgb(p.accent_secondary, 0.9325f, 0.9325f, 0.1675f, 1.0f);
    // text blends 98 % toward white.
    expect_rgb(p.text, 1.0f, 0.98f, 0.98f, 0.95f);
}

TEST(AccentPalette, GreyAccentHasGreySlotsButTintedFixedSaturationSlots) {
    // A grey has saturation 0, so slots that scale the accent's saturation stay grey. Its
    // lightness of 0.5 is raised to the lower limit, 0.55.
    const AccentPalette p = AccentPalette::from_accent({0.5f, 0.5f, 0.5f, 1});
    // slot 1 is grey at the accent's lightness clamped to 0.55..0.75
    expect_rgb(p.accent_secondary, 0.55f, 0.55f, 0.55f, 1.0f);
    expect_rgb(p.border, 0.70f, 0.70f, 0.70f, 0.15f);
    expect_rgb(p.halo, 0.55f, 0.55f, 0.55f, 0.08f);
    expect_rgb(p.glow, 0.65f, 0.65f, 0.65f, 0.35f);
    expect_rgb(p.track, 0.55f, 0.55f, 0.55f, 0.12f);
    // panel, text_secondary, text_muted and highlight keep saturation, so hue 0 tints them red.
    for (const Rgba& c : {p.panel, p.text_secondary, p.text_muted, p.highlight}) {
        EXPECT_GT(c.r, c.g);
        EXPECT_FLOAT_EQ(c.g, c.b);
    }
}

TEST(AccentPalette, PartnerLightnessIsClampedAndOnlySlotZeroKeepsTheAccentAlpha) {
    struct Case {
        Rgba accent;
        float lightness;
    };
    // Lightness is the mean of the largest and smallest channel: the dark accent has 0.15 and is
    // raised to 0.55, the light one has 0.95 and is lowered to 0.75.
    const Case cases[] = {
        {{0.1f, 0.0f, 0.3f, 0.4f}, 0.55f},   // dark
        {{0.9f, 0.95f, 1.0f, 0.4f}, 0.75f},  // light
        {{0.2f, 0.6f, 0.7f, 0.4f}, 0.55f},   // L = 0.45
    };
    for (const auto& c : cases) {
        const AccentPalette p = AccentPalette::from_accent(c.accent);
        EXPECT_NEAR(rgb_to_hsl(p.accent_secondary).l, c.lightness, 1e-4f);
        EXPECT_EQ(p.accent, c.accent);
        EXPECT_FLOAT_EQ(p.accent_secondary.a, 1.0f);
        EXPECT_FLOAT_EQ(p.panel.a, 0.85f);
        EXPECT_FLOAT_EQ(p.highlight.a, 0.9f);
        EXPECT_EQ(p, AccentPalette::from_accent(c.accent));
    }
}

TEST(AccentPalette, HueFormulasBySector) {
    struct Case {
        Rgba c;
        float hue;
    };
    // With red largest the hue can come out negative and must wrap: for (1, 0, 0.5) it is 60 * (0
    // - 0.5) = -30, hence 330.
    const Case cases[] = {
        {{0, 1, 0, 1}, 120}, {{0, 0, 1, 1}, 240}, {{1, 0, 1, 1}, 300}, {{1, 0, 0.5f, 1}, 330}, {{0, 1, 1, 1}, 180},
    };
    for (const auto& c : cases) EXPECT_NEAR(rgb_to_hsl(c.c).h, c.hue, 1e-3f);
    // Round trip through HSL keeps the colour.
    const Rgba back = hsl_to_rgb(330, 1, 0.5f);
    expect_rgb(back, 1, 0, 0.5f, 1);
}

}  // namespace
}  // namespace corvanta::compositor::drawing
