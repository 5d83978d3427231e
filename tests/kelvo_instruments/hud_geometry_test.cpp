// Holographic HUD geometry on the CPU: text layout, centring and the instrument builders.
#include "kelvo/instruments/hud_geometry.h"

#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

namespace kelvo::holographic {
namespace {

using instruments::GlyphInfo;

// Digits advance 100 (60 wide bitmaps), "." 40, letters 80; the digit ink height is 70 - 6 = 64.
struct SyntheticFont {
    std::unordered_map<char32_t, GlyphInfo> glyphs;
    SyntheticFont() {
        auto add = [&](char32_t c, float advance, std::uint32_t w) {
            GlyphInfo g;
            g.advance = advance;
            g.size = {w, 90};
            g.offset = {4, -70};
            g.uv_min = {0.1f, 0.2f};
            g.uv_max = {0.3f, 0.4f};
            glyphs[c] = g;
        };
        for (char32_t c = U'0'; c <= U'9'; ++c) add(c, 100, 60);
        for (char32_t c = U'A'; c <= U'Z'; ++c) add(c, 80, 50);
        add(U'.', 40, 20);
        add(U'-', 70, 40);
    }
    HudFont font() const { return {&glyphs, 6.0f}; }
};

std::size_t count_kind(const HudGeometry& g, float kind) {
    std::size_t n = 0;
    for (const auto& i : g.instances) n += i.style[2] == kind;
    return n;
}

TEST(HudText, TabularCellsRightAlignedAndSqueezedWidthOnly) {
    const SyntheticFont sf;
    HudGeometry g;
    // size 64 = the ink height: sy = 1. Width 4 cells + a dot = 440.
    g.push_text(sf.font(), "72", 1000, 500, 64, 10000, HUD_WARM_WHITE, 1, true, 4);
    ASSERT_EQ(g.instances.size(), 2u);
    const auto& two = g.instances[0];
    const auto& seven = g.instances[1];
    EXPECT_FLOAT_EQ(two.bounds[0], 1000 - 100 + 4);
    EXPECT_FLOAT_EQ(seven.bounds[0], 1000 - 200 + 4);
    EXPECT_FLOAT_EQ(two.bounds[1], 500 - 70);
    EXPECT_FLOAT_EQ(two.bounds[3] - two.bounds[1], 90);
    EXPECT_EQ(two.style, (std::array<float, 4>{0, 0, 1, 0}));
    EXPECT_EQ(two.atlas_uv, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));

    HudGeometry narrow;
    narrow.push_text(sf.font(), "72", 1000, 500, 64, 220, HUD_WARM_WHITE, 1, true, 4);
    EXPECT_FLOAT_EQ(narrow.instances[1].bounds[0], 1000 - 200 * 0.5f + 4 * 0.5f) << "half width for 220 of 440";
    EXPECT_FLOAT_EQ(narrow.instances[1].bounds[3] - narrow.instances[1].bounds[1], 90) << "height kept";

    // A missing character leaves no gap; an empty text nothing.
    HudGeometry gap;
    gap.push_text(sf.font(), "1°2", 500, 100, 64, 10000, HUD_CYAN, 1, false, 0);
    ASSERT_EQ(gap.instances.size(), 2u);
    EXPECT_FLOAT_EQ(gap.instances[0].bounds[0] - gap.instances[1].bounds[0], 100);
    gap.push_text(sf.font(), "", 500, 100, 64, 10000, HUD_CYAN, 1, false, 0);
    EXPECT_EQ(gap.instances.size(), 2u);

    // Without a "0" the reference height is 70.
    std::unordered_map<char32_t, GlyphInfo> letters{{U'A', sf.glyphs.at(U'A')}};
    HudGeometry l;
    l.push_text({&letters, 6.0f}, "A", 0, 0, 70, 1000, HUD_CYAN, 1, false, 0);
    EXPECT_FLOAT_EQ(l.instances[0].bounds[3] - l.instances[0].bounds[1], 90);
}

// Drawn small, an instrument raises its texts to the least size it is given, room and all: a
// label left of the middle keeps its right edge, a unit right of it its left edge (away from the
// value it follows).
// The letters of a text, without the dark copies laid under small texts.
std::vector<HudInstance> letters_of(const HudGeometry& g) {
    std::vector<HudInstance> out;
    for (const auto& i : g.instances)
        if (i.color[0] + i.color[1] + i.color[2] > 0.0f) out.push_back(i);
    return out;
}

TEST(HudText, TextsBelowTheLeastSizeAreRaisedToIt) {
    const SyntheticFont sf;
    const auto ink_height = [](const HudGeometry& g) {
        const auto l = letters_of(g);
        return l[0].bounds[3] - l[0].bounds[1];
    };
    HudGeometry as_laid_out, raised, big;
    as_laid_out.push_text(sf.font(), "BPM", 800, 300, 32, 160, HUD_WARM_WHITE, 1, false, 0);
    raised.least_text_size = 64;
    raised.push_text(sf.font(), "BPM", 800, 300, 32, 160, HUD_WARM_WHITE, 1, false, 0);
    big.push_text(sf.font(), "BPM", 800, 300, 64, 320, HUD_WARM_WHITE, 1, false, 0);
    EXPECT_FLOAT_EQ(ink_height(raised), ink_height(big)) << "as tall as text laid out at that size";
    EXPECT_FLOAT_EQ(ink_height(as_laid_out), ink_height(big) / 2);
    const auto left = [](const HudGeometry& g) {
        float x = 1e9f;
        for (const auto& i : letters_of(g)) x = std::min(x, i.bounds[0]);
        return x;
    };
    // The pen keeps its start; the glyphs' own 4-unit bearing scales with them.
    EXPECT_NEAR(left(raised), left(as_laid_out), 2.5f) << "a unit right of the middle grows rightwards";
    HudGeometry label, label_raised;
    label.push_text(sf.font(), "HR", 300, 100, 32, 160, HUD_CYAN, 1, false, 0);
    label_raised.least_text_size = 64;
    label_raised.push_text(sf.font(), "HR", 300, 100, 32, 160, HUD_CYAN, 1, false, 0);
    EXPECT_LE(letters_of(label_raised)[0].bounds[2], 300.0f) << "a label left of it grows leftwards, up to its anchor";
    EXPECT_LT(left(label_raised), left(label) - 50.0f);
    // Texts at or above the least size are as laid out.
    HudGeometry kept;
    kept.least_text_size = 20;
    kept.push_text(sf.font(), "BPM", 800, 300, 32, 160, HUD_WARM_WHITE, 1, false, 0);
    EXPECT_EQ(letters_of(kept)[0].bounds, as_laid_out.instances[0].bounds);
}

// A small text gets a dark rim a pixel wide of its own, drawn under all its letters: four dark
// copies of each letter a pixel out diagonally. Large values and instruments drawn at their laid
// out size (no least size) have none.
// Every text, the large values as much as the small labels, lays a dark rim under its letters: a
// pale value over snow reads by it.
TEST(HudText, TextsLayADarkRimUnderTheirLetters) {
    const SyntheticFont sf;
    HudGeometry small;
    small.least_text_size = 45;  // 9 px at 1080 lines: a pixel is 5 canvas units
    small.push_text(sf.font(), "BPM", 800, 300, 36, 160, HUD_WARM_WHITE, 1, false, 0);
    const auto letters = letters_of(small);
    ASSERT_EQ(letters.size(), 3u);
    ASSERT_EQ(small.instances.size(), 27u);
    for (std::size_t i = 0; i < 24; ++i) {
        const auto& dark = small.instances[i];
        EXPECT_EQ(dark.color[0] + dark.color[1] + dark.color[2], 0.0f) << i << ": every copy comes before the letters";
        EXPECT_GT(dark.color[3], 0.9f) << i;
        // Each 1.75 px (8.75 canvas units) out, all round.
        const auto& letter = letters[i % 3];
        EXPECT_NEAR(std::hypot(dark.bounds[0] - letter.bounds[0], dark.bounds[1] - letter.bounds[1]), 8.75f, 0.01f) << i;
        EXPECT_EQ(dark.atlas_uv, letter.atlas_uv) << i;
    }
    HudGeometry value, unscaled;
    value.least_text_size = 45;
    value.push_text(sf.font(), "180", 700, 300, 169, 590, HUD_WARM_WHITE, 1, true, 4);
    EXPECT_EQ(value.instances.size(), 9 * letters_of(value).size());
    // Without a least size (nothing to scale a pixel by) no rim is laid.
    unscaled.push_text(sf.font(), "BPM", 800, 300, 36, 160, HUD_WARM_WHITE, 1, false, 0);
    EXPECT_EQ(letters_of(unscaled).size(), unscaled.instances.size());
}

// A unit keeps a word's space after its value's letters, however large the value is drawn.
TEST(HudText, AUnitKeepsASpaceAfterItsValue) {
    const SyntheticFont sf;
    for (const float least : {0.0f, 45.0f, 90.0f}) {
        HudGeometry g;
        g.least_text_size = least;
        g.push_text(sf.font(), "1013", 700, 300, 169, 590, HUD_WARM_WHITE, 1, true, 4);
        const HudTextInk value = g.last_text;
        // Anchored where its letters would run into the value's.
        g.push_text(sf.font(), "W", 705, 300, 48, 102, HUD_WARM_WHITE, 1, false, 0);
        const float space = HudGeometry::word_space(g.last_text.box[3] - g.last_text.box[1]);
        const float moved = g.keep_after(value, space);
        EXPECT_GE(g.last_text.box[0] - value.box[2], space - 1e-3f) << least;
        EXPECT_GT(moved, 0.0f) << least;
        // The unit's letters moved with its box, its rim with them.
        for (std::size_t i = g.last_text.first; i < g.last_text.end; ++i)
            EXPECT_GE(g.instances[i].bounds[2], value.box[2]) << least;
    }
}

TEST(HudText, CentringMovesOnlyTheNewRange) {
    const SyntheticFont sf;
    HudGeometry g;
    g.segment(0, 0, 10, 10, {});
    const auto mark = g.instances.size();
    g.push_text(sf.font(), "AB", 0, 100, 64, 1000, HUD_CYAN, 1, false, 0);
    g.center_range(mark);
    const float lo = std::min(g.instances[1].bounds[0], g.instances[2].bounds[0]);
    const float hi = std::max(g.instances[1].bounds[2], g.instances[2].bounds[2]);
    EXPECT_FLOAT_EQ((lo + hi) / 2, 500.0f);
    EXPECT_EQ(g.instances[0].bounds, (std::array<float, 4>{0, 0, 10, 10}));
    g.center_range(g.instances.size());
    EXPECT_FLOAT_EQ((lo + hi) / 2, 500.0f);
}

TEST(HudInstruments, HeartRateGraphAndZones) {
    const SyntheticFont sf;
    HeartRateFrame f;
    f.label = "HEART RATE";
    f.value = 72.0f;
    f.zone = 2;
    for (auto& s : f.history) s = 120.0f;
    HudGeometry g;
    heart_rate(g, sf.font(), f);
    std::vector<const HudInstance*> line, shadow;
    for (const auto& i : g.instances) {
        if (i.style[0] == 2.3f && i.style[2] == 0) line.push_back(&i);
        if (i.style[0] == 0.7f && i.style[1] == 2 && i.color[3] == 0.5f && i.bounds[0] >= 178) shadow.push_back(&i);
    }
    ASSERT_EQ(line.size(), 60u);
    for (const auto* s : line) EXPECT_FLOAT_EQ(s->bounds[1], 446.5f);
    ASSERT_EQ(shadow.size(), 60u + 0u);
    EXPECT_FLOAT_EQ(shadow[0]->bounds[1], 452.5f);
    // Zone 2 lit: the cell's five-point outline has width 2.
    std::size_t lit = 0;
    for (const auto& i : g.instances) lit += i.style[0] == 2.0f && i.style[1] == 6.0f;
    EXPECT_EQ(lit, 4u);

    HeartRateFrame none;
    none.value = 0.0f;
    none.zone = 2;
    HudGeometry e;
    heart_rate(e, sf.font(), none);
    for (const auto& i : e.instances) {
        EXPECT_NE(i.style[0], 2.3f) << "no graph without samples";
        EXPECT_NE(i.style[0], 9.0f) << "no current-sample dot";
        EXPECT_FALSE(i.style[0] == 2.0f && i.style[1] == 6.0f) << "a zero value lights no cell";
    }
}

TEST(HudInstruments, PowerEnergyCellsAndScale) {
    const SyntheticFont sf;
    struct Case {
        float value, maximum;
        std::size_t cells;
        float last_alpha;
        std::size_t max_label_glyphs;
    };
    for (const auto& c : {Case{710, 1400, 25, 0.3429f, 4}, Case{700, 1400, 24, 1.0f, 4}, Case{700, 0, 24, 1.0f, 4},
                          Case{700, NAN, 24, 1.0f, 4}, Case{50, 100, 24, 1.0f, 3}}) {
        SCOPED_TRACE(c.value);
        PowerFrame f;
        f.label = "POWER";
        f.value = c.value;
        f.maximum = c.maximum;
        HudGeometry g;
        power(g, sf.font(), f);
        std::vector<const HudInstance*> cells;
        for (const auto& i : g.instances)
            if (i.style[2] == 4.0f) cells.push_back(&i);
        ASSERT_EQ(cells.size(), c.cells);
        EXPECT_NEAR(cells.back()->color[3], c.last_alpha, 1e-3f);
        // The full-scale label is the last text: its glyph count.
        std::size_t tail = 0;
        for (auto it = g.instances.rbegin(); it != g.instances.rend() && it->style[2] == 1.0f; ++it) ++tail;
        EXPECT_EQ(tail, c.max_label_glyphs + 1) << "the label and the '0' before it";
    }
    PowerFrame neg;
    neg.history[0] = -50.0f;
    neg.history[1] = 100.0f;
    neg.maximum = 1400;
    HudGeometry g;
    power(g, sf.font(), neg);
    for (const auto& i : g.instances)
        if (i.style[0] == 1.6f && i.style[1] == 4.0f) {
            EXPECT_FLOAT_EQ(i.bounds[1], 427.0f) << "negative plots on the baseline";
        }
    EXPECT_EQ(count_kind(g, 4.0f), 0u);
    EXPECT_EQ(count_kind(g, 3.0f), 0u) << "no pointer without a value";
}

TEST(HudInstruments, CorridorBarDashesAndLabels) {
    const SyntheticFont sf;
    FlightCorridorFrame f{40.0f, 80.0f, "kn", 0.0};
    HudGeometry g;
    flight_corridor(g, sf.font(), f);
    std::size_t dashes = 0;
    for (const auto& i : g.instances)
        if (i.style[0] == 8.0f) {
            ++dashes;
            EXPECT_LE(i.bounds[2], 500.0f);
        }
    EXPECT_EQ(dashes, 16u);
    const HudInstance* cursor = nullptr;
    for (const auto& i : g.instances)
        if (i.style[0] == 2.0f && i.style[1] == 3.5f) cursor = &i;
    ASSERT_TRUE(cursor);
    EXPECT_FLOAT_EQ(cursor->bounds[0], 500.0f);
    EXPECT_EQ(count_kind(g, 2.0f), 1u) << "the flight-path chevron";

    struct Label {
        float maximum;
        std::size_t glyphs;  // "0.50", "80"
    };
    for (const auto& l : {Label{0.5f, 4}, Label{0.0f, 2}, Label{-3.0f, 2}}) {
        HudGeometry h;
        flight_corridor(h, sf.font(), {std::nullopt, l.maximum, "mph", NAN});
        std::size_t tail = 0;
        for (auto it = h.instances.rbegin(); it != h.instances.rend() && it->style[2] == 1.0f; ++it) ++tail;
        EXPECT_EQ(tail, l.glyphs + 1) << l.maximum;
        for (const auto& i : h.instances) EXPECT_NE(i.style[0], 8.0f) << "no dashes without a speed";
    }
    // NaN distance draws the rows and gates as at 0.
    HudGeometry at0, atnan;
    flight_corridor(at0, sf.font(), {1.0f, 80.0f, "mph", 0.0});
    flight_corridor(atnan, sf.font(), {1.0f, 80.0f, "mph", INFINITY});
    ASSERT_EQ(at0.instances.size(), atnan.instances.size());
    for (std::size_t i = 0; i < at0.instances.size(); ++i) ASSERT_EQ(at0.instances[i].bounds, atnan.instances[i].bounds) << i;
    for (const auto& i : at0.instances)
        for (float v : i.bounds) ASSERT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace kelvo::holographic

namespace kelvo::holographic {
namespace {

TEST(HudInstruments, CadenceFillStepMarksAndMarker) {
    const SyntheticFont sf;
    auto orange_arcs = [](const HudGeometry& g) {
        std::vector<std::array<float, 2>> out;
        for (const auto& i : g.instances)
            if (i.style[2] == 5.0f && i.style[0] == 2.8f)
                out.push_back({i.atlas_uv[0] / 0.017453292f, i.atlas_uv[1] / 0.017453292f});
        return out;
    };
    auto orange_marks = [](const HudGeometry& g) {
        std::size_t n = 0;
        for (const auto& i : g.instances)
            if (i.style[2] == 0.0f && i.style[0] == 2.8f && i.style[1] == 6.0f &&
                std::hypot(i.bounds[0] - 500, i.bounds[1] - 352) > 250)
                ++n;
        return n;
    };
    HudGeometry g;
    cadence(g, sf.font(), {std::nullopt, 70.0f, false});
    const auto arcs = orange_arcs(g);
    ASSERT_EQ(arcs.size(), 3u);
    EXPECT_NEAR(arcs[2][0], 244.0f, 1e-3f);
    EXPECT_NEAR(arcs[2][1], 280.0f, 1e-3f);
    // Step marks: the one at 244 turns orange; the revolution marker's three sides and dot are near the ring.
    std::size_t marks = 0;
    for (const auto& i : g.instances)
        if (i.style[2] == 0.0f && i.style[0] == 2.8f && i.style[1] == 6.0f) ++marks;
    EXPECT_EQ(marks, 1u + 3u);
    const auto& first_mark = *std::find_if(g.instances.begin(), g.instances.end(), [](const HudInstance& i) {
        return i.style[2] == 0.0f && i.style[0] == 1.0f && i.style[1] == 2.5f;
    });
    EXPECT_NEAR(first_mark.bounds[0], 361.913f, 1e-2f);
    EXPECT_NEAR(first_mark.bounds[3], 103.034f, 1e-2f);

    HudGeometry full;
    cadence(full, sf.font(), {12.25, 250.0f, true});
    EXPECT_EQ(orange_arcs(full).size(), 7u);
    EXPECT_GE(orange_marks(full), 4u);
    // The marker's dot at 230 degrees.
    const auto& dot =
        *std::find_if(full.instances.begin(), full.instances.end(), [](const HudInstance& i) { return i.style[0] == 5.5f; });
    EXPECT_NEAR(dot.bounds[0], 500 + 335 * std::cos(230 * 0.017453292f), 1e-3f);
    EXPECT_NEAR(dot.bounds[1], 352 + 290 * std::sin(230 * 0.017453292f), 1e-3f);
    for (double bad : {-1.0, double(NAN)}) {
        HudGeometry h;
        cadence(h, sf.font(), {bad, 10.0f, false});
        const auto& d =
            *std::find_if(h.instances.begin(), h.instances.end(), [](const HudInstance& i) { return i.style[0] == 5.5f; });
        EXPECT_NEAR(d.bounds[0], 500 + 335 * std::cos(140 * 0.017453292f), 1e-3f);
    }

    HudGeometry absent;
    cadence(absent, sf.font(), {3.0, std::nullopt, false});
    EXPECT_TRUE(orange_arcs(absent).empty());
    for (const auto& i : absent.instances) EXPECT_NE(i.style[0], 5.5f) << "no marker without a value";
}

TEST(HudInstruments, ElevationEchoesGapsAndLabels) {
    const SyntheticFont sf;
    ElevationProfileFrame f;
    f.points = {{0, 0}, {0.25f, 0.5f}, {0.5f, 1}, {0.75f, 0.2f}, {1, 0.4f}};
    f.gaps = {3};
    f.position = 0.5f;
    f.position_height = 1.0f;
    f.distance_labels = {"0", "1", "2", "3"};
    f.distance_unit = "KM";
    HudGeometry g;
    elevation_profile(g, sf.font(), f);
    std::size_t echoes = 0, top = 0;
    for (const auto& i : g.instances) {
        if (i.style[0] == 0.8f && i.style[1] == 2.6f) ++echoes;
        if (i.style[0] == 2.4f && i.style[1] == 7.0f) {
            ++top;
            // The frame stands a tenth in from the box's sides.
            const auto x = [](float u) { return 500.0f + 0.9f * (55.0f + 890.0f * u - 500.0f); };
            EXPECT_FALSE(std::fabs(i.bounds[0] - x(0.5f)) < 0.01f && std::fabs(i.bounds[2] - x(0.75f)) < 0.01f) << "gap before point 3";
        }
    }
    EXPECT_EQ(echoes, 9u * 3u);
    EXPECT_EQ(top, 3u);
    // The rider's ring: 32 segments of radius 5.5 around (500, 269).
    std::size_t ring = 0;
    for (const auto& i : g.instances)
        if (i.style[0] == 2.8f && i.style[1] == 6.0f &&
            std::fabs(std::hypot(i.bounds[0] - 500, i.bounds[1] - 269) - 5.5f) < 1e-3f)
            ++ring;
    EXPECT_EQ(ring, 32u);
    // Right label "-- KM" (four entries): "--" and "KM" are five scalar values, four with glyphs... the space has none here.
    std::size_t tail = 0;
    for (auto it = g.instances.rbegin(); it != g.instances.rend() && it->bounds[1] == 550 - 70 * 28 / 64.0f; ++it) ++tail;
    EXPECT_EQ(tail, 4u + 3u) << "right: '-', '-', 'K', 'M'; left: '0', 'K', 'M'";

    ElevationProfileFrame one;
    one.points = {{0.5f, 0.5f}};
    one.position = 0.5f;
    HudGeometry h;
    elevation_profile(h, sf.font(), one);
    for (const auto& i : h.instances) {
        EXPECT_NE(i.style[0], 2.4f) << "no echo from one point";
        EXPECT_NE(i.style[1], 5.5f) << "no rider cursor";
    }
}

// A title raised past the left edge moves in whole, and the rule after it starts past it; laid
// out as drawn, the rule keeps its place.
TEST(HudInstruments, ElevationRuleStartsAfterItsTitle) {
    const SyntheticFont sf;
    // The frame stands a tenth in from the box's sides: the top-left corner ends at 105.8, the rule
    // runs to 900.5.
    constexpr float kCornerEnd = 500.0f + 0.9f * (62.0f - 500.0f), kRuleEnd = 500.0f + 0.9f * (945.0f - 500.0f);
    const auto title_and_rule = [&](float least) {
        HudGeometry g;
        g.least_text_size = least;
        elevation_profile(g, sf.font(), ElevationProfileFrame{});
        float title_left = 1e9f, title_right = -1e9f, rule = NAN;
        for (const auto& i : letters_of(g))
            if (i.style[2] == 1.0f && i.bounds[1] < 79.0f && i.color[2] == HUD_CYAN[2]) {
                // The ink lies the 6-unit distance range inside each 50-unit letter's quad.
                const float inset = 6.0f * (i.bounds[2] - i.bounds[0]) / 50.0f;
                title_left = std::min(title_left, i.bounds[0] + inset);
                title_right = std::max(title_right, i.bounds[2] - inset);
            }
        for (const auto& i : g.instances)
            if (i.style[2] == 0.0f && i.bounds[1] == 73 && i.bounds[3] == 73 && std::fabs(i.bounds[2] - kRuleEnd) < 0.01f)
                rule = i.bounds[0];
        return std::array<float, 3>{title_left, title_right, rule};
    };
    const auto as_laid_out = title_and_rule(0);
    EXPECT_GE(as_laid_out[2], 500.0f + 0.9f * (454.0f - 500.0f) - 0.01f);
    EXPECT_GT(as_laid_out[2], as_laid_out[1]);
    const auto raised = title_and_rule(40);
    // Its rim, the corner's casing and 4 px of picture between them, a pixel being 40 / 9 units.
    EXPECT_GT(raised[0], kCornerEnd + 2.0f * 1.75f * 40.0f / 9.0f + 4.0f * 40.0f / 9.0f) << "clear after the top-left corner";
    EXPECT_GT(raised[1], 454.0f) << "wider than its room: the rule has to move";
    EXPECT_GT(raised[2], raised[1]);
}

}  // namespace
}  // namespace kelvo::holographic

namespace kelvo::holographic {
namespace {

// On a small file the least size raises the titles and units to a good part of the canvas: each
// text's ink still lies whole inside it, where the picture would cut its letters off.
TEST(HudInstruments, RaisedTextsStayInsideTheCanvas) {
    const SyntheticFont sf;
    HeartRateFrame heart;
    heart.label = "HEART RATE";
    heart.value = 171.0f;
    heart.zone = 4;
    PowerFrame power;
    power.label = "POWER";
    power.value = 1013.0f;
    const AnimeInstrumentFrame frames[] = {heart, power, CadenceFrame{12.0, 105.0f, true}};
    for (const float least : {60.0f, 90.0f, 110.0f}) {
        for (const auto& f : frames) {
            HudGeometry g;
            g.least_text_size = least;
            anime_instrument_within(g, sf.font(), f, 667.0f);
            const std::string where = fmt::format("instrument {} at least {}", f.index(), least);
            for (const auto& box : g.text_boxes) {
                EXPECT_GE(box[0], -2.0f) << where;
                EXPECT_LE(box[2], k_hud_canvas_width + 2.0f) << where;
                EXPECT_GE(box[1], -2.0f) << where;
                EXPECT_LE(box[3], 669.0f) << where;
            }
            // Texts that fit keep the size asked; the rest stand as large as fits, never as small
            // as the laid-out look drawn at a 1080-line file's least.
            if (least <= 90.0f) {
                EXPECT_EQ(g.least_text_size, least) << where;
            }
            EXPECT_GT(g.least_text_size, 0.75f * least) << where;
        }
    }
}

TEST(HudInstruments, NonFiniteFramesGiveFiniteInstances) {
    const SyntheticFont sf;
    ElevationProfileFrame e;
    e.points = {{0, 0}, {0.5f, NAN}, {1, 1}};
    e.position = 0.5f;
    e.position_height = NAN;
    e.value = INFINITY;
    HeartRateFrame h;
    h.value = NAN;
    h.history[3] = NAN;
    h.history[4] = INFINITY;
    PowerFrame p;
    p.value = -INFINITY;
    p.maximum = NAN;
    p.history[10] = NAN;
    const AnimeInstrumentFrame frames[] = {e, h, p, CadenceFrame{NAN, NAN, true}};
    for (const auto& f : frames) {
        HudGeometry g;
        anime_instrument(g, sf.font(), f);
        for (const auto& i : g.instances)
            for (const auto* v : {&i.bounds, &i.style, &i.color, &i.atlas_uv})
                for (float c : *v) ASSERT_TRUE(std::isfinite(c)) << f.index();
    }
}

}  // namespace
}  // namespace kelvo::holographic
