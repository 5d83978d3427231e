/*
 * Checks the built-in colour palettes through their lookup, their membership test and their colour
 * sampling. Ids are matched exactly and palette_by_id answers a miss with the first entry, so
 * is_known_palette is what tells a miss from a request for "default". One pass over the whole
 * table then holds each palette to the shape the sampling checks rely on: first stop at 0, last
 * stop at 1, positions rising between them.
 */
#include "compositor/palettes/palette_table.h"

#include <gtest/gtest.h>
#include <string>

namespace corvanta::compositor::drawing {
namespace {

TEST(PaletteTable, LookupIsExactAndFallsBackToDefault) {
    struct Case {
        std::string id;
        std::string_view label;
    };
    // The near misses differ from a real id by case, a leading space or a space for the hyphen, so
    // the lookup must not trim or fold its input.
    const Case cases[] = {
        {"ice", "Ice"},     {"neon-noir", "Neon Noir"}, {"night-drive", "Night Drive"},
        {"toxic", "Toxic"}, {"Ice", "Default"},         {" ice", "Default"},
        {"", "Default"},    {"neon noir", "Default"},   {"default", "Default"},
    };
    for (const auto& c : cases) EXPECT_EQ(palette_by_id(c.id).label, c.label) << c.id;
}

TEST(PaletteTable, KnownIds) {
    EXPECT_TRUE(is_known_palette("default"));
    EXPECT_TRUE(is_known_palette("acid-rain"));
    EXPECT_FALSE(is_known_palette("Default"));
    EXPECT_FALSE(is_known_palette(""));
    EXPECT_FALSE(is_known_palette("neon noir"));
    EXPECT_FALSE(is_known_palette("acid_rain"));
}

TEST(PaletteTable, EveryPaletteIsAWellFormedRamp) {
    const auto all = builtin_palettes();
    ASSERT_EQ(all.size(), 17u);
    EXPECT_EQ(all[0].id, "default");
    EXPECT_EQ(all[0].stops.size(), 5u);
    EXPECT_EQ(palette_by_id("heat").stops.size(), 3u);
    EXPECT_EQ(palette_by_id("toxic").stops.size(), 4u);
    for (const auto& p : all) {
        // An assertion, because front() and back() below are undefined on an empty list.
        ASSERT_GE(p.stops.size(), 2u) << p.id;
        EXPECT_EQ(p.stops.front().position, 0.0f) << p.id;
        EXPECT_EQ(p.stops.back().position, 1.0f) << p.id;
        // Strictly rising, so neighbouring stops never share a position and each segment has a
        // width.
        for (std::size_t i = 1; i < p.stops.size(); ++i) EXPECT_LT(p.stops[i - 1].position, p.stops[i].position) << p.id;
        EXPECT_TRUE(is_known_palette(p.id));
        // Ends and positions outside 0..1 sample the first and last stops.
        for (float t : {0.0f, -2.0f}) {
            // The second argument comes back as the alpha; the stops supply red, green and blue.
            const Rgba c = p.color_at(t, 0.5f);
            EXPECT_EQ(c, (Rgba{p.stops.front().r, p.stops.front().g, p.stops.front().b, 0.5f})) << p.id;
        }
        // The last segment is interpolated at fraction 1, so allow float rounding.
        for (float t : {1.0f, 7.0f}) {
            const Rgba c = p.color_at(t, 1.0f);
            EXPECT_NEAR(c.r, p.stops.back().r, 1e-6f) << p.id;
            EXPECT_NEAR(c.g, p.stops.back().g, 1e-6f) << p.id;
            EXPECT_NEAR(c.b, p.stops.back().b, 1e-6f) << p.id;
            EXPECT_EQ(c.a, 1.0f);
        }
    }
    // Lookups hand out the static instance.
    EXPECT_EQ(&palette_by_id("ice"), &palette_by_id("ice"));
    EXPECT_EQ(&palette_by_id("nope"), &all[0]);
}

}  // namespace
}  // namespace corvanta::compositor::drawing
