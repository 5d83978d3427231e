// Look-development names, the readout's change window and the fresh simulation states.
#include <algorithm>
#include <gtest/gtest.h>

#include "compositor/voxel_luxe/lookdev.h"
#include "compositor/voxel_luxe/support.h"

namespace corvanta::compositor::voxel_luxe {
namespace {

// Checks name lookups, glyph timing, starting states and material values as plain data, with no GL
// context. The two lookups turn free text into reflection factors or a debug mode and fall back to
// a neutral result for names they don't know. The change window turns the ages of a readout's
// characters into an animation age for one of them. The last tests pin the state a simulation
// starts from and how controls reach the glyph material.
TEST(Lookdev, PresetNames) {
    const auto high = reflection_factors("high");
    const auto low = reflection_factors("low");
    const auto neutral = reflection_factors(std::nullopt);
    EXPECT_FLOAT_EQ(high[0], 1.28f);
    EXPECT_FLOAT_EQ(high[10], 1.08f);
    EXPECT_FLOAT_EQ(low[5], 0.55f);
    EXPECT_TRUE(std::all_of(neutral.begin(), neutral.end(), [](float g) { return g == 1.0f; }));
    // Case and outer white space are ignored and several spellings share one preset, but the match
    // is otherwise exact: a hyphen in place of the underscore gives neutral.
    for (const char* n : {" HIGH ", "High_Reflection", "reflection_high"}) EXPECT_EQ(reflection_factors(n), high) << n;
    for (const char* n : {"reflection-high", "highest", "", "   "}) EXPECT_EQ(reflection_factors(n), neutral) << n;
    EXPECT_EQ(reflection_factors("\u00a0low\u2003"), low);  // Unicode white space trimmed
}

TEST(Lookdev, DebugViewNames) {
    // Mode 0 means no debug view and also answers unknown names. An inner space does not stand for
    // an underscore, and the accented capital is not folded to a plain E.
    const struct {
        const char* name;
        std::uint8_t mode;
    } cases[] = {{"SILHOUETTE", 1},      {"side depth", 0},   {"side_depth", 2}, {"contact_mask", 3},
                 {"Reflection_Mask", 4}, {" Reflection ", 4}, {"", 0},           {"R\u00c9FLECTION", 0}};
    for (const auto& c : cases) EXPECT_EQ(mask_role_for_name(c.name), c.mode) << c.name;
    EXPECT_EQ(mask_role_for_name(std::nullopt), 0);
}

TEST(GlyphChangeWindow, PlainAndArcadeCascade) {
    const GlyphChangeList one{0.10f, 0.15f, std::nullopt};
    // With the animation off, an age of 0.10 s is inside the window and 0.15 s is already outside.
    // A character without an age never changed and is outside too.
    EXPECT_EQ(glyph_change_window(0, one, style::PixelAnimationAmount::Off, "123"), (GlyphWindow{true, 0.10f}));
    EXPECT_FALSE(glyph_change_window(1, one, style::PixelAnimationAmount::Off, "123").inside);
    EXPECT_FALSE(glyph_change_window(2, one, style::PixelAnimationAmount::Off, "123").inside);
    // Index 7 lies past the three characters and must give outside, not a read beyond the list.
    EXPECT_FALSE(glyph_change_window(7, one, style::PixelAnimationAmount::Arcade, "123").inside);

    // "12.5": the three digits changed together 0.20 s ago, the point did not.
    const GlyphChangeList cascade{0.20f, 0.20f, std::nullopt, 0.20f};
    const auto arcade = style::PixelAnimationAmount::Arcade;
    // The Arcade delay grows by 0.045 s per character index, and the point counts as an index. The
    // digit at index 3 waits 0.135 s, so its local age is 0.20 - 0.135 = 0.065 s. Index 0 has no
    // delay, and at 0.20 s its window is over.
    EXPECT_FALSE(glyph_change_window(0, cascade, arcade, "12.5").inside);
    const auto second = glyph_change_window(1, cascade, arcade, "12.5");
    EXPECT_TRUE(second.inside);
    EXPECT_NEAR(second.local_age, 0.155f, 1e-6f);
    const auto third = glyph_change_window(3, cascade, arcade, "12.5");
    EXPECT_TRUE(third.inside);
    EXPECT_NEAR(third.local_age, 0.065f, 1e-6f);
}

TEST(SimulationStates, StartIdle) {
    const auto wind = new_wind_ribbon_sim();
    EXPECT_EQ(wind.seed, 1470223647ull);
    EXPECT_EQ(wind.spawn_min_y, -0.55f);
    EXPECT_EQ(wind.spawn_max_y, 0.75f);
    EXPECT_EQ(wind.max_active, 32.0f);
    // Unset rather than zero, so the first step can be told from one that follows time 0.
    EXPECT_FALSE(wind.last_time.has_value());
    // There are twice as many slots as max_active allows, and all start free.
    ASSERT_EQ(wind.particles.size(), 64u);
    for (const auto& s : wind.particles) {
        EXPECT_EQ(s.state, kelvo::recipes::ParticleState::Free);
        EXPECT_EQ(s.x, -1.25f);
        EXPECT_EQ(s.y, 0.0f);
        EXPECT_EQ(s.speed_factor, 1.0f);
        EXPECT_EQ(s.generation, 0u);
    }
    const auto fire = new_pixel_fire_sim();
    EXPECT_EQ(fire.heat.size(), 3168u);
    EXPECT_TRUE(std::all_of(fire.heat.begin(), fire.heat.end(), [](std::uint8_t c) { return c == 0; }));
    EXPECT_EQ(fire.seed, 4046348013u);
    EXPECT_EQ(fire.region, (std::array<float, 4>{-0.98f, 0.98f, -0.62f, 0.95f}));
    EXPECT_EQ(fire.drift, 0.75f);
}

TEST(GlyphLook, NumberColourAndLevels) {
    VoxelLuxeControls c;
    c.number_color = "#FF0000";
    c.reflection = style::VoxelLuxeAmount::Strong;
    c.readability = style::VoxelLuxeAmount::Off;
    const auto look = voxel_luxe_glyph_look(c);
    // FF and 00 are 1 and 0 with or without sRGB decoding, so this check does not depend on the
    // colour space of base_color.
    EXPECT_FLOAT_EQ(look.material.base_color[0], 1.0f);
    EXPECT_FLOAT_EQ(look.material.base_color[1], 0.0f);
    EXPECT_FLOAT_EQ(look.material.iridescence[3], 1.28f);
    EXPECT_FLOAT_EQ(look.readability_glow, 0.0f);
    c.number_color = "red";  // unparsable: the built-in colour, never black
    const auto fallback = voxel_luxe_glyph_look(c);
    EXPECT_FLOAT_EQ(fallback.material.base_color[0], 0.99f);
    EXPECT_FLOAT_EQ(fallback.material.base_color[2], 0.945f);
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
