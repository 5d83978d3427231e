/*
 * Lays out values, unit labels and the splits panel from a synthetic registry and checks
 * positions, bounds and error texts against sums worked out by hand. layout_value centres the
 * value on x = 0 and puts the unit, if there is one, above it. layout_splits gives each row a slot
 * 2.5 below the last and puts an ellipsis in place of rows once there are more than six. Its
 * glyphs, primitives and word ends must agree with each other, and the helpers supply the
 * extension and the numbered rows it needs.
 */
#include "kelvo/voxel_luxe/layout.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "kelvo_voxel_luxe/synthetic_assets.h"

namespace kelvo::voxel_luxe {
namespace {

using corvanta::testing::full_glyph_registry;

TEST(ValueLayout, AdvancesAndGapsCentreTheValue) {
    const auto reg = full_glyph_registry();
    struct Case {
        const char* text;
        float width;
    };
    // 27.4: 1.4 + 1.4 + 0.42 + 1.4 and gaps 0.42 + 0.26 + 0.26; 27: integer gap; -5: hyphen 0.8 x 1.4.
    for (const Case c : {Case{"27.4", 5.56f}, Case{"27", 3.26f}, Case{"-5", 1.12f + 0.46f + 1.4f}}) {
        auto l = layout_value(reg, VoxelLuxeValueMetrics::luxe(), c.text, "");
        ASSERT_TRUE(l) << c.text;
        const auto& first = l->instances.front();
        const float first_advance = c.text[0] == '-' ? 1.12f : 1.4f;
        // An anchor is the middle of a glyph's cell: for 27.4 the first is at -2.78 + 0.7 = -2.08.
        EXPECT_NEAR(first.anchor[0], -c.width / 2 + first_advance / 2, 1e-5) << c.text;
        const auto& last = l->instances.back();
        EXPECT_NEAR(last.anchor[0], c.width / 2 - 0.7f, 1e-5) << c.text;
        EXPECT_EQ(l->total_bounds.max, l->value_bounds.max);
    }
    auto l = layout_value(reg, VoxelLuxeValueMetrics::luxe(), "27.4", "");
    ASSERT_TRUE(l);
    const auto& point = l->instances[2];
    EXPECT_EQ(point.key.kind, GlyphKind::Decimal);
    EXPECT_FLOAT_EQ(point.translation[1], -0.72f);
    // From the left edge: two digits 2.8, the gap between them 0.42, the gap before the point 0.26
    // and half the point 0.21, which makes 0.91.
    EXPECT_FLOAT_EQ(point.anchor[0], -2.78f + 2.8f + 0.42f + 0.26f + 0.21f);
}

TEST(ValueLayout, AlignedDecimalSitsOnTheDigitsBottom) {
    auto reg = full_glyph_registry();
    auto l = layout_value(reg, VoxelLuxeValueMetrics::pixel_glow(), "1.5", "");
    ASSERT_TRUE(l);
    // Point half height 0.15, digit 0 half height 0.72.
    EXPECT_FLOAT_EQ(l->instances[1].translation[1], 0.15f - 0.72f);
    // With no digit 0 to measure, a half height of 0.72 is still used, so the point doesn't move.
    reg.erase(VoxelLuxeGlyphKey::digit_of(0));
    l = layout_value(reg, VoxelLuxeValueMetrics::pixel_glow(), ".", "");
    ASSERT_TRUE(l);
    EXPECT_FLOAT_EQ(l->instances[0].translation[1], 0.15f - 0.72f);
}

TEST(ValueLayout, UnitLabelSitsCentredAboveTheValue) {
    const auto reg = full_glyph_registry();
    // Lower case is raised and the space dropped, so 'km h' gives three glyphs after the two
    // digits.
    auto l = layout_value(reg, VoxelLuxeValueMetrics::luxe(), "42", "km h");
    ASSERT_TRUE(l);
    ASSERT_EQ(l->instances.size(), 5u);
    const std::vector<GlyphKind> unit = {l->instances[2].key.kind, l->instances[3].key.kind, l->instances[4].key.kind};
    EXPECT_EQ(unit, (std::vector{VoxelLuxeGlyphKey::upper('K').kind, VoxelLuxeGlyphKey::upper('M').kind,
                                 VoxelLuxeGlyphKey::upper('H').kind}));
    const float s = 0.22f;
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_TRUE(l->instances[i].secondary);
        EXPECT_FLOAT_EQ(l->instances[i].scale, s);
        EXPECT_FLOAT_EQ(l->instances[i].world_bounds.min[1], 0.72f + 0.24f);
    }
    // Three 1.0-wide letters with gaps of 0.1 each, centred.
    EXPECT_NEAR(l->instances[2].world_bounds.min[0], -(3.0f + 0.2f) * s / 2, 1e-5);
    // (3 + 0.2) * 0.22 = 0.704, so the label runs from -0.352 to 0.352.
    EXPECT_NEAR(l->instances[4].world_bounds.max[0], (3.0f + 0.2f) * s / 2, 1e-5);
    EXPECT_FLOAT_EQ(l->total_bounds.max[1], 0.72f + 0.24f + 1.44f * s);

    // An empty value leaves a zero box and no 0.24 gap, so the unit sits on y = 0.
    auto empty = layout_value(reg, VoxelLuxeValueMetrics::luxe(), "", "MPH");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->value_bounds.max, (Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(empty->instances[0].world_bounds.min[1], 0.0f);
}

TEST(ValueLayout, FailuresCarryTheirTexts) {
    auto reg = full_glyph_registry();
    // The value is checked before the unit: '4:2' with 'KM2' reports the colon. A space is an
    // error in the value though units accept it, and 'µ' is reported whole although it takes two
    // bytes in UTF-8.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"4:2", "", "unsupported Voxel Luxe speed character ':'"},
        {"4 2", "", "unsupported Voxel Luxe speed character ' '"},
        {"4,2", "", "unsupported Voxel Luxe speed character ','"},
        {"4:2", "KM2", "unsupported Voxel Luxe unit label character '2'"},
        {"1", "M.", "unsupported Voxel Luxe unit label character '.'"},
        {"1", "µ", "unsupported Voxel Luxe unit label character 'µ'"},
    };
    for (const auto& [speed, unit, text] : cases) {
        auto l = layout_value(reg, VoxelLuxeValueMetrics::luxe(), speed, unit);
        ASSERT_FALSE(l) << speed << unit;
        EXPECT_EQ(l.error().to_string(), text);
    }
    reg.erase(VoxelLuxeGlyphKey::upper('W'));
    EXPECT_EQ(layout_value(reg, VoxelLuxeValueMetrics::luxe(), "250", "WATTS").error().to_string(),
              "missing Voxel Luxe layout glyph 'UpperW'");
}

VoxelLuxeSplitsExtension splits_extension(const VoxelLuxeGlyphRegistry& reg) {
    VoxelLuxeSplitsExtension ext;
    ext.glyphs = reg;
    VoxelLuxeSplitsPrimitive back;
    back.name = "SplitPanel_Back";
    back.bounds = {{-7, 0, -0.03f}, {7, 12, 0.03f}};
    back.material_factors = {0.035f, 0.05f, 0.075f, 0.9f, 0, 0.58f, 0, 0, 0};
    // The kind must be set before the next line uses it as the map key, or the part lands under
    // another kind.
    back.kind = VoxelLuxeSplitsPrimitiveKind::PanelBack;
    ext.primitives[back.kind] = back;
    VoxelLuxeSplitsPrimitive divider;
    divider.name = "SplitRow_Divider";
    divider.bounds = {{-6.44f, -0.03f, -0.02f}, {6.44f, 0.03f, 0.02f}};
    divider.material_factors = {0.22f, 0.78f, 1, 1, 0, 0.2f, 0.08f, 0.42f, 0.62f};
    divider.divider = true;
    divider.kind = VoxelLuxeSplitsPrimitiveKind::RowDivider;
    ext.primitives[divider.kind] = divider;
    return ext;
}

std::vector<VoxelLuxeSplitsRow> rows(std::size_t n) {
    std::vector<VoxelLuxeSplitsRow> out;
    // Labels count from 1 while the times count from 0, so row 0 is '1' with '1:20.4'.
    for (std::size_t i = 0; i < n; ++i) out.push_back({std::to_string(i + 1), "1:2" + std::to_string(i) + ".4"});
    return out;
}

// The label digits of the rows shown, in slot order.
std::vector<std::string> shown(const VoxelLuxeSplitsPanelLayout& l) {
    std::vector<std::string> out;
    // Role 1 marks label glyphs. Each digit is its own entry, so a label '12' would give '1' and
    // '2'.
    for (const auto& g : l.glyphs)
        if (g.role == 1 && g.key.kind == GlyphKind::Digit) out.push_back(std::to_string(g.key.digit));
    return out;
}

TEST(SplitsLayout, WindowsSevenRowsAroundAnEllipsis) {
    const auto reg = full_glyph_registry();
    const auto ext = splits_extension(reg);
    auto seven = layout_splits({}, reg, ext, rows(7), false, 0);
    ASSERT_TRUE(seven);
    // Row 0, the ellipsis, rows 2 to 6: labels 1, 3..7 and one run of three points at the time column.
    EXPECT_EQ(shown(*seven), (std::vector<std::string>{"1", "3", "4", "5", "6", "7"}));
    // Slot 1 (y = 1.5) holds only the three points of the ellipsis.
    std::vector<GlyphKind> slot1;
    for (const auto& g : seven->glyphs)
        if (g.anchor[1] == 1.5f) slot1.push_back(g.key.kind);
    EXPECT_EQ(slot1, std::vector<GlyphKind>(3, GlyphKind::Decimal));
    // Seven slots: back panel, eight dividers.
    EXPECT_EQ(seven->primitives.size(), 9u);
    // The last slot is centred at 4 - 6 * 2.5 = -11; half a slot and a margin of 1.5 put the
    // panel's bottom edge at -13.75.
    EXPECT_FLOAT_EQ(seven->primitives[0].transform.translation[1], 4 - 6 * 2.5f - 1.25f - 1.5f);
    EXPECT_FLOAT_EQ(seven->primitives[0].transform.scale[0], 1.0f);

    auto six = layout_splits({}, reg, ext, rows(6), false, 0);
    ASSERT_TRUE(six);
    EXPECT_EQ(shown(*six), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));

    auto none = layout_splits({}, reg, ext, {}, false, 0);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->primitives.size(), 3u);  // back panel and two dividers
    EXPECT_FLOAT_EQ(none->primitives[0].transform.translation[1], 2.5f - 1.25f);
    EXPECT_EQ(none->glyphs.size(), 6u);  // "SPLITS"
}

// The words the panel names are the words its glyphs spell, in order: a word for the title, each
// row's label and time and the ellipsis, and a glyph for each of its letters, windowed or not.
TEST(SplitsLayout, ItsWordsAreTheWordsItsGlyphsSpell) {
    const auto reg = full_glyph_registry();
    const auto ext = splits_extension(reg);
    // 6 is the last count shown whole and 7 the first with an ellipsis. For 7 that makes 14 words:
    // the title, the ellipsis and a label and time for each of six rows.
    for (const std::size_t n : {0u, 1u, 6u, 7u, 12u}) {
        const auto words = splits_words({}, rows(n));
        const auto layout = layout_splits({}, reg, ext, rows(n), false, 0);
        ASSERT_TRUE(layout) << layout.error().to_string();
        ASSERT_EQ(layout->word_ends.size(), words.size()) << n << " rows";
        EXPECT_EQ(words.front(), "SPLITS");
        EXPECT_EQ(std::count(words.begin(), words.end(), "..."), n > 6 ? 1 : 0) << n << " rows";
        EXPECT_EQ(layout->word_ends.empty() ? 0 : layout->word_ends.back(), layout->glyphs.size()) << n << " rows";
        // word_ends holds running glyph counts, so a word's length is its end less the end before
        // it.
        std::size_t first = 0;
        for (std::size_t w = 0; w < words.size(); ++w) {
            EXPECT_EQ(layout->word_ends[w] - first, words[w].size()) << "\"" << words[w] << "\" of " << n << " rows";
            first = layout->word_ends[w];
        }
    }
}

TEST(SplitsLayout, HighlightWidthAndTabularCells) {
    const auto reg = full_glyph_registry();
    const auto ext = splits_extension(reg);
    // Row 1 is the one the ellipsis hides in a list of seven, so there is nothing to light and no
    // extra primitive is added.
    auto hidden = layout_splits({}, reg, ext, rows(7), true, 1);
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->highlight_shown);
    EXPECT_EQ(hidden->primitives.size(), 9u);
    for (const auto& g : hidden->glyphs) EXPECT_FALSE(g.highlight);

    auto lit = layout_splits({}, reg, ext, rows(7), true, 3);
    ASSERT_TRUE(lit);
    EXPECT_TRUE(lit->highlight_shown);
    // Row 3 keeps slot 3, since the ellipsis takes one slot for the one hidden row.
    EXPECT_EQ(lit->highlight_slot, 3u);
    ASSERT_EQ(lit->primitives.size(), 10u);
    EXPECT_FLOAT_EQ(lit->primitives.back().transform.scale[1], 1.45f);
    // 4 - 7.5 - 1.15 = -4.65, which is below the row's centre at -3.5.
    EXPECT_FLOAT_EQ(lit->primitives.back().transform.translation[1], 4 - 3 * 2.5f - 0.46f * 2.5f);

    // A two-character label, even hidden by the window, widens the panel to 17.
    auto many = rows(12);
    // The back model is 14 wide, so its scale is the panel width over 14.
    EXPECT_FLOAT_EQ(layout_splits({}, reg, ext, many, false, 0)->primitives[0].transform.scale[0], 17.0f / 14.0f);

    // 1:23.4 - digits take the full 1.2 cell, ':' and '.' 0.42 of it.
    auto one = layout_tabular_text(reg, "1:23.4", 0, 0, 0, 1.0f, 0.0f, 1.2f, false, 2);
    ASSERT_TRUE(one);
    std::vector<float> anchors;
    for (const auto& g : *one) anchors.push_back(g.anchor[0]);
    // A mark's cell is 0.42 * 1.2 = 0.504, so ':' is centred at 1.2 + 0.252 = 1.452 and the next
    // digit at 1.704 + 0.6 = 2.304.
    const std::vector<float> want = {0.6f, 1.452f, 2.304f, 3.504f, 4.356f, 5.208f};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(anchors[i], want[i], 1e-5) << i;
}

TEST(SplitsLayout, FailuresCarryTheirTexts) {
    auto reg = full_glyph_registry();
    const auto ext = splits_extension(reg);
    // A row label rejects the space that a unit in layout_value drops.
    std::vector<VoxelLuxeSplitsRow> spaced = {{"1 2", "1:00"}};
    EXPECT_EQ(layout_splits({}, reg, ext, spaced, false, 0).error().to_string(),
              "unsupported Voxel Luxe unit label character ' '");
    // Digit 8 is needed even for an empty list, where only the title is spelled.
    reg.erase(VoxelLuxeGlyphKey::digit_of(8));
    EXPECT_EQ(layout_splits({}, reg, ext, {}, false, 0).error().to_string(), "missing Voxel Luxe layout glyph 'Digit(8)'");
}

}  // namespace
}  // namespace kelvo::voxel_luxe
