// Glyph text cloned from a model's glyph library, and the number formats of the Apex gauges.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "kelvo_instruments/apex_fixture.h"

namespace kelvo::apex_instruments {
namespace {

using testing::cloned_glyphs;
using testing::glyph_model;
using testing::node_of;

// The scene holds a camera and nothing else, so in the tests below the first thing placed is node
// 0 and mesh 0. Tests that check generated ids fill the scene first.
scene::RenderableScene empty_scene() {
    scene::SceneCamera cam;
    cam.id = "cam";
    return scene::RenderableScene("scene", cam);
}

TEST(ApexGlyphText, SpelledNamesAndCloneIds) {
    const auto model = glyph_model();
    auto s = empty_scene();
    // Twelve nodes and thirty meshes go in first so that the generated ids can be told from
    // constants. The clone's node id takes the node count, 12, and each mesh id adds the index its
    // mesh gets, 30 and then 31.
    for (int i = 0; i < 12; ++i) s.nodes.push_back({.id = "n" + std::to_string(i)});
    for (int i = 0; i < 30; ++i) s.meshes.emplace_back("m" + std::to_string(i), "n0", "x");
    auto two = model;
    testing::add_glyph(two, "7", 2.0f);                              // a second node of the same name is never used
    two.meshes.emplace_back("extra", two.nodes[7].id, "glyph::7b");  // the first "Glyph_7" gets a second entry

    // The last two arguments are the scale and a factor for x alone: 2.0 x 0.5 gives 1.0 across,
    // while y and z keep 2.
    ASSERT_TRUE(place_glyph(s, two, U'7', {1, 2, 3}, 2.0f, 0.5f));
    const auto& node = s.nodes.back();
    EXPECT_EQ(node.id, "apex_text_12");
    EXPECT_FALSE(node.name);
    EXPECT_FALSE(node.parent);
    EXPECT_EQ(node.transform.translation, (scene::Vec3{1, 2, 3}));
    EXPECT_EQ(node.transform.scale, (scene::Vec3{1.0f, 2, 2}));
    // Thirty meshes plus the two entries of the first matching node. A clone of the second
    // "Glyph_7" as well would bring the count above 32.
    ASSERT_EQ(s.meshes.size(), 32u);
    EXPECT_EQ(s.meshes[30].id, "apex_text_12_30");
    EXPECT_EQ(s.meshes[31].id, "apex_text_12_31");
    EXPECT_EQ(cloned_glyphs(s, 30), (std::vector<std::string>{"7", "7b"}));
    EXPECT_EQ(s.meshes[30].node, "apex_text_12");
    EXPECT_TRUE(s.meshes[30].bounds) << "bounds, material and flags are copied";

    auto t = empty_scene();
    // The width limit of 100 is far beyond what five glyphs need, so only the choice and order of
    // the glyphs matter here.
    ASSERT_TRUE(place_text(t, model, "-12.5", {0, 0, 0}, 1.0f, 100.0f));
    EXPECT_EQ(cloned_glyphs(t), (std::vector<std::string>{"dash", "1", "2", "dot", "5"}));
    for (char32_t c : {U'%', U'+', U',', U'/'}) EXPECT_NE(glyph_node_name(c).find_first_of("%+,/"), 5u);
    EXPECT_EQ(glyph_node_name(U'%'), "Glyph_percent");
    // A character with no spelled name is appended as it stands, so a model can supply a glyph for
    // it under that name.
    EXPECT_EQ(glyph_node_name(U'é'), "Glyph_é");
}

TEST(ApexGlyphText, ProportionalTextAdvancesAndFits) {
    const auto model = glyph_model();
    struct Case {
        const char* what;
        std::string text;
        float size, max_width;
        float scale;  // expected
    };
    // "1 234": advances 0.84, 0.28, 0.84 x 3, natural width 3.64 + 4 x 0.065 = 3.90.
    const Case cases[] = {
        {"short text keeps its size", "1 234", 0.5f, 10.0f, 0.5f},
        {"long text shrinks to the width", "1 234", 0.5f, 1.0f, 1.0f / 3.9f},
        {"NaN size takes the fitting scale", "1 234", NAN, 2.0f, 2.0f / 3.9f},
    };
    // At size 0.5 the text is 3.9 x 0.5 = 1.95 wide and fits into 10, so it keeps its size. A
    // limit of 1 gives 1 / 3.9, about 0.256. A NaN size must not reach the transforms, so it ends
    // at the fitting scale, 2 / 3.9.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = empty_scene();
        ASSERT_TRUE(place_text(s, model, c.text, {1.0f, 2.0f, 0.5f}, c.size, c.max_width));
        ASSERT_EQ(s.nodes.size(), 4u) << "the space places nothing";
        // The text is centred on x = 1 and each glyph is placed by its left edge. At scale 0.5 the
        // left edge is 1 - 0.975 = 0.025.
        const float left = 1.0f - 3.9f * c.scale * 0.5f;
        // The second node is the "2", since the space moves the pen without adding a node: 0.84 +
        // 0.065 + 0.28 + 0.065 = 1.25 before scaling, so x = 0.025 + 0.625 = 0.65 at scale 0.5.
        // Each later digit adds 0.905 times the scale.
        const float xs[] = {left, left + (0.84f + 0.065f + 0.28f + 0.065f) * c.scale,
                            left + (0.84f + 0.065f + 0.28f + 0.065f + 0.84f + 0.065f) * c.scale,
                            left + (0.84f + 0.065f + 0.28f + 0.065f + 2 * (0.84f + 0.065f)) * c.scale};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(s.nodes[i].transform.translation[0], xs[i], 1e-5f) << i;
            EXPECT_EQ(s.nodes[i].transform.translation[1], 2.0f);
            EXPECT_NEAR(s.nodes[i].transform.scale[1], c.scale, 1e-6f);
            // Across, a digit is scaled by 0.84 of its height scale, the same figure that it
            // advances by. Changing one without the other would open or close the gaps between
            // digits.
            EXPECT_NEAR(s.nodes[i].transform.scale[0], 0.84f * c.scale, 1e-6f);
        }
        EXPECT_LE(3.9f * c.scale, c.max_width + 1e-5f);
    }

    // A glyph without bounds advances by the spacing only.
    auto flat = model;
    testing::add_glyph(flat, "~", 1.0f, false);
    auto s = empty_scene();
    ASSERT_TRUE(place_text(s, flat, "~1", {0, 0, 0}, 1.0f, 100.0f));
    // The boundless glyph adds no width but still gets a node and one spacing: 0.84 + 0.065 =
    // 0.905. The text therefore starts at -0.4525 and the "1" stands 0.065 further right, at
    // -0.3875.
    const float natural = 0.0f + 0.84f + 0.065f;
    EXPECT_NEAR(s.nodes[0].transform.translation[0], -natural * 0.5f, 1e-6f);
    EXPECT_NEAR(s.nodes[1].transform.translation[0], -natural * 0.5f + 0.065f, 1e-6f);

    auto empty = empty_scene();
    // Empty text is a success that places nothing, so callers need no check of their own for it.
    EXPECT_TRUE(place_text(empty, model, "", {0, 0, 0}, 1.0f, 1.0f));
    EXPECT_TRUE(empty.nodes.empty());
}

// A value over its unit raised to stay legible: the unit steps down into the room under it, the
// value up into the room above, then the value shrinks, keeping its top; with no room for a legible
// value over the unit, the two share a line in the middle of the room. As modelled nothing moves.
TEST(ApexGlyphText, AValueOverItsUnitMakesRoomWhereItStands) {
    const auto model = glyph_model();
    // The distance in the note on the cases gives the cap height: 0.5 - 0.2 x cap = 0.346, so cap
    // is about 0.77. A capital's top is its baseline plus scale x cap.
    constexpr float cap = kGlyphCapHeight;
    struct Case {
        const char* what;
        float least;
        std::optional<StackRoom> room;
        float value_y, value_scale, unit_y;  // expected
        bool one_line = false;
    };
    // "12" at size 1 over "W" at 0.2, baselines 0 and -0.5: 0.346 apart as modelled.
    const Case cases[] = {
        {"as modelled", 0.0f, StackRoom{-1.0f, 2.0f}, 0.0f, 1.0f, -0.5f},
        {"no room given: the value shrinks", 0.5f, std::nullopt, 0.25f, 1.0f - 0.25f / cap, -0.5f},
        {"the unit steps down", 0.5f, StackRoom{-1.0f, 2.0f}, 0.0f, 1.0f, -0.75f},
        {"the value steps up", 0.5f, StackRoom{-0.5f, 2.0f}, 0.25f, 1.0f, -0.5f},
        {"the value shrinks under its ceiling", 0.5f, StackRoom{-0.5f, cap + 0.25f}, 0.25f, 1.0f - 0.25f / cap, -0.5f},
        {"one line", 0.7f, StackRoom{-0.5f, 1.0f}, 0.5f * (-0.15f + 0.65f - cap), 1.0f, 0.5f * (-0.15f + 0.65f - cap), true},
    };
    // With least = 0.5 the unit grows to 0.5 high and its top reaches the value's baseline at 0,
    // so 0.25 of clearance must be found: by lowering the unit to -0.75, by raising the value to
    // 0.25, or by shrinking the value by 0.25 / cap. In the last case, two lines of 0.7 and a gap
    // of 0.35 need 1.75, but the room is 1.5, so both go on one line, centred between -0.15 and
    // 0.65.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = empty_scene();
        ASSERT_TRUE(
            place_value_over_unit(s, model, "12", {0, 0, 0}, 1.0f, 10.0f, "W", {0, -0.5f, 0}, 0.2f, 10.0f, c.least, c.room));
        ASSERT_EQ(s.nodes.size(), 3u);
        // The value is placed before its unit: nodes 0 and 1 are the digits of "12" and node 2 is
        // the "W". The references point into the scene's node list, so nothing may be added to it
        // while they are in use.
        const auto &value = s.nodes[0].transform, &unit = s.nodes[2].transform;
        EXPECT_NEAR(value.translation[1], c.value_y, 1e-5f);
        EXPECT_NEAR(value.scale[1], c.value_scale, 1e-5f);
        EXPECT_NEAR(unit.translation[1], c.unit_y, 1e-5f);
        // The unit's cap height is the larger of its modelled height and the least legible one:
        // 0.2 x 0.77 = 0.154 stays when least is 0, and becomes 0.5 when least is 0.5.
        EXPECT_NEAR(unit.scale[1] * cap, std::max(0.2f * cap, c.least), 1e-5f) << "the unit is never below legible";
        if (c.one_line) {
            EXPECT_GE(unit.translation[0], s.nodes[1].transform.translation[0] + 0.84f * value.scale[1]) << "the unit follows";
        } else {
            // The value's baseline stands clear of the unit's capitals.
            EXPECT_GE(value.translation[1] - (unit.translation[1] + unit.scale[1] * cap), kStackGap * c.least - 1e-5f);
        }
    }
    // The room alone decides: a value narrowed to its width keeps the layout a short one takes.
    for (const float least : {0.3f, 0.5f}) {
        // "12" is 2 x 0.84 + 0.065 = 1.745 wide and fits into 3, while "12345" at 0.84 a digit
        // needs 4.46 and is narrowed. If the narrowed height decided the layout, a gauge could
        // jump between one line and two as its value gains digits.
        std::vector<bool> one_line;
        for (const std::string value : {"12", "12345"}) {
            auto s = empty_scene();
            ASSERT_TRUE(place_value_over_unit(s, model, value, {0, 0, 0}, 1.0f, 3.0f, "W", {0, -0.5f, 0}, 0.2f, 10.0f, least,
                                              StackRoom{-0.5f, 0.9f}));
            // The first node is a digit of the value and the last is the unit, so equal baselines
            // mean that they share a line.
            one_line.push_back(s.nodes.front().transform.translation[1] == s.nodes.back().transform.translation[1]);
        }
        EXPECT_EQ(one_line[0], one_line[1]) << least;
    }
}

TEST(ApexGlyphText, MissingGlyphs) {
    const auto model = glyph_model();
    auto s = empty_scene();
    // The "q" comes last, after two glyphs that the model does have, so an empty scene afterwards
    // shows that the whole text is checked before anything is placed.
    auto r = place_text(s, model, "12q", {0, 0, 0}, 1.0f, 5.0f);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Apex asset missing Glyph_q");
    EXPECT_TRUE(s.nodes.empty()) << "the proportional text places nothing on a failure";

    // The scene is still empty here, so the two nodes counted below are the "1" and "2" of this
    // call. Placement stops at the "q" and the "3" is never reached.
    r = place_monospace_text(s, model, "12q3", {0, 0, 0}, 1.0f);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Apex asset missing Glyph_q");
    EXPECT_EQ(s.nodes.size(), 2u) << "fixed-advance text keeps what it placed";
    // Fixed-advance text looks up a space like any other character and fails without a glyph for
    // it, while proportional text just advances. The message therefore ends in a space.
    EXPECT_EQ(place_monospace_text(s, model, "A B", {0, 0, 0}, 1.0f).error(), "Apex asset missing Glyph_ ");

    // Monospace positions: n = 2, s = 0.5 around x = 1.
    auto m = empty_scene();
    ASSERT_TRUE(place_monospace_text(m, model, "45", {1, 0, 0}, 0.5f));
    // Each character advances 0.5 x 0.55 = 0.275, so two take 0.55 and start half of that left of
    // x = 1, at 0.725. The second stands at 1.0.
    EXPECT_FLOAT_EQ(m.nodes[0].transform.translation[0], 1.0f - 2 * 0.5f * 0.55f * 0.5f);
    EXPECT_FLOAT_EQ(m.nodes[1].transform.translation[0], 1.0f - 2 * 0.5f * 0.55f * 0.5f + 0.5f * 0.55f);
}

TEST(ApexGlyphText, GlyphLibraryRemoval) {
    auto model = glyph_model();
    scene::SceneNode body{.id = "body", .name = "Glyph"};  // no underscore: not a glyph
    model.nodes.push_back(body);
    model.meshes.emplace_back("body_mesh", "body", "body");
    // Counted before the removal and without the body node. The number is used only in the failure
    // message.
    const auto glyph_nodes = model.nodes.size() - 1;
    remove_glyph_library(model);
    EXPECT_EQ(model.nodes.size(), 1u) << glyph_nodes << " glyph nodes removed";
    ASSERT_EQ(model.meshes.size(), 1u);
    // A mesh goes or stays with the node it belongs to, so the body keeps its mesh while those of
    // the glyph nodes are removed.
    EXPECT_EQ(model.meshes[0].id, "body_mesh");
}

TEST(ApexNumbers, ElevationAndWholeNumbers) {
    struct Case {
        std::optional<float> value;
        const char* text;
    };
    // Ties go to the even number, so 2.5 gives "2" and 3.5 gives "4". A value that rounds to zero
    // from below loses its sign, and the grouping commas do not count the minus as a digit. An
    // absent, NaN or infinite value shows as dashes.
    const Case cases[] = {
        {1234.4f, "1,234"},   {1234567.0f, "1,234,567"}, {-1234.0f, "-1,234"}, {999.0f, "999"},
        {12345.6f, "12,346"}, {100000.0f, "100,000"},    {-0.4f, "0"},         {2.5f, "2"},
        {3.5f, "4"},          {std::nullopt, "--"},      {NAN, "--"},          {INFINITY, "--"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_elevation(c.value), c.text) << (c.value ? *c.value : -1);
    EXPECT_EQ(shortest_float(600.0f), "600");
    // The text is the shortest that reads back as the same float, so 0.1f does not show the digits
    // of its inexact binary value. The next check takes this below the smallest normal float.
    EXPECT_EQ(shortest_float(0.1f), "0.1");
    EXPECT_EQ(shortest_float(1e-40f), "1e-40");
}

}  // namespace
}  // namespace kelvo::apex_instruments
