/*
 * Tests the parts of the liquid text that need no GL context: line layout with digit transitions,
 * easing, the tilt and projection matrices, UTF-8 decoding, pass planning, material conversion and
 * voxel cells. The layout tests feed a TextLayout through frame(), which stands for one displayed
 * frame, and look at the returned glyph records. A TextLayout remembers text, time and models
 * between calls, so the order and times of the frames are part of each layout test. Advances come
 * from a small function here, which keeps the expected widths easy to work out.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <map>

#include "kelvo/liquid_text/extruded_glyph_renderer.h"
#include "kelvo/liquid_text/glyph_layout.h"

namespace kelvo::liquid_text {
namespace {

// Advances of a tiny cache: digits 0.6 em, "." 0.3 em; anything else has no mesh.
std::optional<float> advance(char32_t c) {
    if (c >= U'0' && c <= U'9') return 0.6f;
    if (c == U'.') return 0.3f;
    return std::nullopt;
}

const Mat3 kFlat = tilt_rotation(0.0f);

// With an aspect of 2, two digits are 1.2 em wide and the width limit 1.58 * 2 / 1.2 = 2.63 is
// above 1.58, so the height cap decides the scale.
LineRules block_rules() {
    LineRules r;
    r.block_digits = true;
    r.aspect = 2.0f;
    return r;
}

// Models are column-major: elements 12 and 13 hold the x and y translation.
float ty(const GlyphInstance& g) { return g.model[13]; }
float alpha(const GlyphInstance& g) { return g.alpha_pad[0]; }

// Lays out one frame and then closes it with the same text. finish_frame has to follow
// layout_line, because the next frame takes its previous models from the records handed over here.
std::vector<GlyphInstance> frame(TextLayout& layout, std::string_view text, float time, const LineRules& rules,
                                 const TransitionSettings& tr, const Mat3& tilt = kFlat) {
    auto records = layout.layout_line(decode_utf8(text), time, tilt, advance, rules, tr);
    layout.finish_frame(records, decode_utf8(text));
    return records;
}

TEST(LiquidTextLayout, DigitChangeRunsOneTransitionThenSettles) {
    TextLayout layout;
    const TransitionSettings tr{true, 0.3f, 0, 0};  // linear, slide
    auto first = frame(layout, "88", 0.0f, block_rules(), tr);
    ASSERT_EQ(first.size(), 2u);  // the first frame shows its characters at once
    EXPECT_EQ(alpha(first[0]), 1.0f);
    EXPECT_EQ(alpha(first[1]), 1.0f);
    const float scale = layout.scale();
    EXPECT_FLOAT_EQ(scale, std::min(1.58f, 1.58f * 2.0f / 1.2f));

    frame(layout, "89", 1.0f, block_rules(), tr);  // the change is marked at 1.0
    // Half of the 0.3 s has passed, so linear progress is 0.5. With a scale of 1.58 the outgoing 8
    // stands at -0.24 + 0.79 = 0.55 and the incoming 9 at -0.24 - 0.79 = -1.03. The unchanged
    // first digit keeps a single record, which gives three.
    auto mid = frame(layout, "89", 1.15f, block_rules(), tr);
    ASSERT_EQ(mid.size(), 3u);
    EXPECT_EQ(layout.drawn(), (std::vector<char32_t>{U'8', U'8', U'9'}));
    EXPECT_NEAR(alpha(mid[1]), 0.5f, 1e-5);                // outgoing 8 fades
    EXPECT_NEAR(ty(mid[1]), -0.24f + 0.5f * scale, 1e-5);  // and moves up
    EXPECT_NEAR(alpha(mid[2]), 0.5f, 1e-5);                // incoming 9 fades in
    EXPECT_NEAR(ty(mid[2]), -0.24f - 0.5f * scale, 1e-5);  // rising from below
    EXPECT_EQ(mid[1].model[12], mid[2].model[12]);         // both at the second position

    auto done = frame(layout, "89", 1.31f, block_rules(), tr);
    ASSERT_EQ(done.size(), 2u);  // the slot clears when the transition completes
    EXPECT_EQ(alpha(done[1]), 1.0f);
    EXPECT_FALSE(layout.slots()[1].outgoing);
    EXPECT_EQ(frame(layout, "89", 1.4f, block_rules(), tr).size(), 2u);
}

// Time running backwards must drop any transition in progress. Otherwise the digits of the later
// moment would fade out over a value that was already steady at the earlier one.
TEST(LiquidTextLayout, ASeekBackShowsTheValueOfItsMomentAtOnce) {
    const TransitionSettings tr{true, 0.3f, 0, 0};
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, float>> before;  // frames drawn before the seek back
    };
    const Case cases[] = {
        {"from a steady value", {{"39", 20.0f}}},
        {"in the middle of a change", {{"39", 20.0f}, {"40", 20.1f}, {"39", 20.2f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout;
        for (const auto& [text, time] : c.before) frame(layout, text, time, block_rules(), tr);
        // Both digits differ from the 39 drawn last, yet two opaque records are expected and not
        // four half-faded ones.
        const auto back = frame(layout, "40", 10.0f, block_rules(), tr);
        EXPECT_EQ(layout.drawn(), (std::vector<char32_t>{U'4', U'0'}));
        EXPECT_EQ(back.size(), 2u);
        for (const auto& g : back) EXPECT_EQ(alpha(g), 1.0f);
        // Playing on from there changes digits with the transition again.
        frame(layout, "41", 10.5f, block_rules(), tr);
        // 0.15 s after the change to 41 the record count is 4, outgoing 0 and incoming 1. This
        // proves that the jump back did not leave transitions switched off.
        EXPECT_EQ(frame(layout, "41", 10.65f, block_rules(), tr).size(), 3u);
    }
}

TEST(LiquidTextLayout, ShorterTextFadesTheDroppedDigitOnlyInBlockDigits) {
    const TransitionSettings tr{true, 0.3f, 0, 0};
    TextLayout block;
    frame(block, "123", 0.0f, block_rules(), tr);
    frame(block, "12", 1.0f, block_rules(), tr);
    // Later frames of the transition still show the outgoing 3, fading.
    auto later = frame(block, "12", 1.15f, block_rules(), tr);
    ASSERT_EQ(later.size(), 3u);
    EXPECT_EQ(block.drawn()[2], U'3');
    EXPECT_NEAR(alpha(later[2]), 0.5f, 1e-5);
    EXPECT_EQ(frame(block, "12", 1.5f, block_rules(), tr).size(), 2u);

    LineRules glyph_rules;
    glyph_rules.block_digits = false;
    TextLayout glyphs;
    frame(glyphs, "123", 0.0f, glyph_rules, tr);
    // Font glyphs animate in from the first frame, so this late frame lets that finish before a
    // character is dropped.
    frame(glyphs, "123", 5.0f, glyph_rules, tr);
    EXPECT_EQ(frame(glyphs, "12", 6.0f, glyph_rules, tr).size(), 2u);
    EXPECT_EQ(frame(glyphs, "12", 6.15f, glyph_rules, tr).size(), 2u);
}

// In font mode the first frame already starts a transition, from spaces to the text. At progress 0
// the incoming glyphs have alpha 0, and the spaces give no record because advance() has no mesh
// for them.
TEST(LiquidTextLayout, GlyphsAnimateInOnTheFirstFrame) {
    LineRules rules;
    rules.block_digits = false;
    rules.font_middle = 0.35f;
    TextLayout layout;
    auto records = frame(layout, "12.5", 0.0f, rules, TransitionSettings{true, 0.3f, 0, 0});
    ASSERT_EQ(records.size(), 4u);  // the outgoing spaces have no glyph
    for (const auto& r : records) EXPECT_EQ(alpha(r), 0.0f);
    // The advances add up to 0.6 + 0.6 + 0.3 + 0.6 = 2.1 em, which is fitted to a width of 1.6.
    // The pen then starts at -0.5 * 2.1 * 0.762 = -0.8.
    EXPECT_FLOAT_EQ(layout.scale(), 1.6f / 2.1f);
    // Ink is centred: the pen starts half the scaled total to the left.
    EXPECT_FLOAT_EQ(records[0].model[12], -0.5f * 2.1f * layout.scale());
}

// Characters without an advance are left out of both the records and the drawn list. With
// transitions off a changed digit is opaque in the same frame and no slots are kept.
TEST(LiquidTextLayout, TextWithoutMeshesOrTransitionsOff) {
    TextLayout layout;
    EXPECT_TRUE(frame(layout, "km/h", 0.0f, block_rules(), {}).empty());
    EXPECT_TRUE(layout.drawn().empty());

    TextLayout plain;
    const TransitionSettings off{false, 0.3f, 1, 0};
    frame(plain, "12", 0.0f, block_rules(), off);
    auto records = frame(plain, "13", 0.1f, block_rules(), off);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(alpha(records[1]), 1.0f);
    EXPECT_TRUE(plain.slots().empty());
}

// The first frame has no predecessor and uses its own model as the previous one, which means no
// motion. Later frames carry the model of the frame before, also when the tilt changes between
// them.
TEST(LiquidTextLayout, PreviousModelIsLastFramesRecord) {
    TextLayout layout;
    const TransitionSettings off{false, 0.3f, 1, 0};
    auto first = frame(layout, "42", 0.0f, block_rules(), off);
    for (const auto& r : first)
        for (int k = 0; k < 16; ++k) EXPECT_EQ(r.prev_model[k], r.model[k]);
    auto tilted = frame(layout, "42", 0.1f, block_rules(), off, tilt_rotation(-18.0f));
    ASSERT_EQ(tilted.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        for (int k = 0; k < 16; ++k) EXPECT_EQ(tilted[i].prev_model[k], first[i].model[k]);
    // Element 5 is the y scale, which the tilt shortens by the cosine of 18 degrees, about 0.95.
    // The check makes sure that the two frames really differ.
    EXPECT_NE(tilted[0].model[5], first[0].model[5]);
}

TEST(LiquidTextLayout, EasingsTiltAndProjection) {
    struct Case {
        std::uint8_t easing;
        float t, expected;
    };
    // Easing 1 is cubic out: 1 - (1 - 0.5)^3 = 0.875. Code 9 has no curve of its own and takes the
    // one named by the third argument, so it gives 0.875 with 1 and 0.5 with 0.
    for (const Case c : {Case{0, 0.5f, 0.5f}, Case{1, 0.5f, 0.875f}, Case{2, 0.0f, 0.0f}, Case{2, 1.0f, 1.0f},
                         Case{3, 1.0f, 1.0f}, Case{3, 0.0f, 0.0f}, Case{9, 0.5f, 0.875f}})
        EXPECT_NEAR(ease(c.easing, c.t, 1), c.expected, 1e-5) << int(c.easing) << " at " << c.t;
    EXPECT_NEAR(ease(9, 0.5f, 0), 0.5f, 1e-6);  // shatter and fly-in fall back to linear

    // Elements 3 to 5 are the second column, the image of the y axis. At 90 degrees it is (0, 0,
    // 1).
    const Mat3 r = tilt_rotation(90.0f);  // y turns into z
    EXPECT_NEAR(r[4], 0.0f, 1e-6);
    EXPECT_NEAR(r[5], 1.0f, 1e-6);

    const Mat4 p = text_projection(2.0f, 0.5f);
    // Depth runs from 0 at the front, z = 0.5, to 1 at the back, z = -0.5, so p[10] is -1 and
    // p[14] is 0.5.
    auto depth = [&](float z) { return p[10] * z + p[14]; };
    EXPECT_FLOAT_EQ(depth(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(depth(-0.5f), 1.0f);
    EXPECT_FLOAT_EQ(p[0] * 2.0f, 1.0f);  // x = aspect reaches the right edge
}

TEST(LiquidTextLayout, Utf8DecodingKeepsOneCharacterPerScalar) {
    // The literal is split because a hex escape takes in all the hex digits that follow: without
    // the break the 2 would become part of the last escape.
    EXPECT_EQ(decode_utf8("1\xC3\xA9"
                          "2"),
              (std::vector<char32_t>{U'1', 0xE9, U'2'}));
    // An invalid byte becomes one replacement character and decoding goes on with the next byte,
    // so the 5 is kept.
    EXPECT_EQ(decode_utf8("\xFF"
                          "5"),
              (std::vector<char32_t>{0xFFFD, U'5'}));
}

TEST(LiquidTextSettings, PassesMaterialAndVoxels) {
    struct Case {
        float shadow_x, outline;
        std::uint32_t flags;
        bool shadow_pass, outline_pass;
    };
    // An offset of 0.0005 is too small for a shadow pass while 0.002 is enough. Glass suppresses
    // the outline even when a width is set.
    for (const Case c : {Case{0.0005f, 0.0f, 0, false, false}, Case{0.002f, 0.0f, 0, true, false},
                         Case{0.0f, 0.02f, 0, false, true}, Case{0.0f, 0.02f, kelvo::text::FLAG_GLASS, false, false}}) {
        ExtrudedGlyphSettings s;
        s.shadow_offset = {c.shadow_x, 0.0f};
        s.outline_width = c.outline;
        s.material.set_flags(c.flags);
        const auto plan = plan_passes(s);
        EXPECT_EQ(plan.shadow, c.shadow_pass) << c.shadow_x;
        EXPECT_EQ(plan.outline, c.outline_pass) << c.outline;
    }

    // Colour channels are raised to the power 2.2, so 0.5 becomes about 0.218. A negative base
    // would give NaN there and must be turned into 0, as must a NaN that comes in. Alpha is passed
    // through unchanged.
    kelvo::text::MaterialParams m{{0.5f, -1.0f, std::nanf(""), 0.25f}, {}, {}, {}, {}};
    const auto up = material_for_upload(m);
    EXPECT_FLOAT_EQ(up.base_color[0], std::pow(0.5f, 2.2f));
    EXPECT_EQ(up.base_color[1], 0.0f);
    EXPECT_EQ(up.base_color[2], 0.0f);
    EXPECT_EQ(up.base_color[3], 0.25f);

    // Centroids spanning 2 x 0.25 em on 16 columns: cells of 0.125, two rows, three marked cells.
    const std::vector<kelvo::text::Vec3> centroids{{0.0f, 0.0f, 0}, {2.0f, 0.0f, 0}, {0.0625f, 0.25f, 0}};
    // The width 2 over 16 columns gives cells of 0.125. The right edge lands on column 16 and is
    // clamped to 15, whose centre is 15.5 * 0.125 = 1.9375; the top lands on row 2 and is clamped
    // to 1, with its centre at 0.1875. Three marked cells with four cubes through the depth make
    // 12, stored cell by cell, so indices 0, 4 and 8 begin a new cell.
    const auto cells = voxel_cells(centroids, 16, 0.4f);
    EXPECT_FLOAT_EQ(cells.cell, 0.125f);
    ASSERT_EQ(cells.centres.size(), 12u);
    EXPECT_NEAR(cells.centres[0][0], 0.0625f, 1e-6);  // bottom row first, left column first
    EXPECT_NEAR(cells.centres[4][0], 1.9375f, 1e-6);  // the right edge clamps into the last column
    EXPECT_NEAR(cells.centres[8][1], 0.1875f, 1e-6);  // the top point clamps into the last row
    EXPECT_NEAR(cells.centres[0][2], -0.15f, 1e-6);   // four cubes through the depth
    EXPECT_NEAR(cells.centres[3][2], 0.15f, 1e-6);
    EXPECT_TRUE(voxel_cells({}, 16, 0.4f).centres.empty());
}

}  // namespace
}  // namespace kelvo::liquid_text
