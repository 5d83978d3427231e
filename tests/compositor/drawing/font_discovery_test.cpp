/*
 * Checks how font faces are grouped into families, how weights are labelled, and the defaults of
 * the style context. The grouping test uses a made-up list of faces, so its result does not depend
 * on the machine. The system test reads the fonts really installed and therefore needs DejaVu Sans
 * to be present. The remaining tests cover the lifetime of interned family names and the exact
 * default values.
 */
#include "compositor/drawing/font_discovery.h"

#include <gtest/gtest.h>

#include "compositor/drawing/element_style_context.h"

namespace corvanta::compositor::font_discovery {
namespace {

using drawing::text::FaceInfo;

TEST(FontDiscovery, SkipRulesOrderAndWeights) {
    // Sixteen faces become eight families. Five faces are dropped: the symbol and emoji fonts, the
    // two names that begin with a dot, and the empty name. The three Alpha faces merge into one
    // family, while "Inter" and "inter" stay apart because grouping respects case.
    const std::vector<FaceInfo> faces = {
        {"Zeta Sans", 400, false, false},
        {"wingdings", 400, false, false},
        {".SF Pro", 400, false, false},
        {"SF Pro", 400, false, false},
        {"Rajdhani", 700, false, true},
        {"Alpha", 700, true, false},
        {"Alpha", 400, false, false},
        {"Alpha", 400, false, false},
        {"Inter", 600, false, true},
        {"Inter", 400, false, true},
        {"inter", 350, false, false},
        {"Orbitron", 700, false, true},
        {"Noto Color Emoji", 400, false, false},
        {".Keyboard", 400, false, false},
        {"", 400, false, false},
        {"alphabet", 300, false, false},
    };
    const auto families = families_from_faces(faces);
    std::vector<std::string> names;
    for (const auto& f : families) names.push_back(f.name);
    // Built-in first in their fixed order; the rest by lower-cased name, a prefix first.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Inter", "Orbitron", "Rajdhani", "Alpha", "alphabet", "inter", "SF Pro", "Zeta Sans"}));

    EXPECT_TRUE(families[0].built_in);
    // The 600 face comes before the 400 one in the input, so this also checks that weights are
    // sorted.
    EXPECT_EQ(families[0].weights, (std::vector<FontWeightEntry>{{"Regular", 400}, {"SemiBold", 600}}));
    // Regular 400 and italic Bold 700: both weights, italic true, no duplicates.
    EXPECT_EQ(families[3].weights, (std::vector<FontWeightEntry>{{"Regular", 400}, {"Bold", 700}}));
    // One italic face is enough to mark the whole family, although the 400 faces are upright.
    EXPECT_TRUE(families[3].italic);
    EXPECT_FALSE(families[3].built_in);
    // "inter" in lower case is not built in; weight 350 keeps its value with the label Regular.
    EXPECT_FALSE(families[5].built_in);
    EXPECT_EQ(families[5].weights, (std::vector<FontWeightEntry>{{"Regular", 350}}));
}

TEST(FontDiscovery, WeightLabels) {
    // Entries keep the order of the input. A weight that is not one of the nine named steps is
    // labelled Regular, not rounded to a neighbour: 350 does not become Light, and 0 does not
    // become Thin.
    const std::uint16_t weights[] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 350, 0};
    std::vector<std::string> labels;
    for (const auto& e : font_weight_entries(weights)) labels.push_back(e.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Thin", "ExtraLight", "Light", "Regular", "Medium", "SemiBold", "Bold",
                                                "ExtraBold", "Black", "Regular", "Regular"}));
}

TEST(FontDiscovery, SystemListStartsWithTheBuiltInFamilies) {
    const auto families = discover_system_fonts();
    // Stops the test here if the list is too short, since the lines below index the first three
    // entries.
    ASSERT_GE(families.size(), 3u);
    EXPECT_EQ(families[0].name, "Inter");
    EXPECT_EQ(families[1].name, "Orbitron");
    EXPECT_EQ(families[2].name, "Rajdhani");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(families[static_cast<size_t>(i)].built_in);
    // The lists are compared whole, so adding or removing a weight of a built-in family means
    // updating them.
    EXPECT_EQ(families[0].weights, (std::vector<FontWeightEntry>{{"Regular", 400}, {"SemiBold", 600}, {"Bold", 700}}));
    EXPECT_EQ(families[1].weights, (std::vector<FontWeightEntry>{{"Regular", 400}, {"Bold", 700}}));
    // System families follow (DejaVu is installed with the program's dependencies).
    EXPECT_TRUE(std::any_of(families.begin(), families.end(), [](const FontFamilyEntry& f) { return f.name == "DejaVu Sans"; }));
}

// The returned name must not point into the argument. The first string is overwritten and the
// second is a temporary, gone by the end of its line, yet both results must stay readable.
TEST(FontDiscovery, StaticFamilyNameIsInterned) {
    std::string a = "Some Family";
    const auto first = static_family_name(a);
    a = "changed";
    const auto second = static_family_name(std::string("Some Family"));
    EXPECT_EQ(first, "Some Family");
    // Compares addresses, not text: equal names have to share one stored copy.
    EXPECT_EQ(first.data(), second.data());
    EXPECT_NE(static_family_name("Other").data(), first.data());
}

// The values are compared exactly, floats included, so a changed default has to be changed here as
// well.
TEST(ElementStyleContext, Defaults) {
    const auto ctx = drawing::ElementStyleContext::default_context();
    EXPECT_FALSE(ctx.font);
    EXPECT_EQ(ctx.palette_id, "default");
    EXPECT_EQ(ctx.text_theme, nullptr);
    EXPECT_EQ(ctx.minimal_elevation_graph, nullptr);
    EXPECT_EQ(ctx.background, (drawing::Rgba{0, 0, 0, 0.6f}));
    EXPECT_EQ(ctx.text, (drawing::Rgba{1, 1, 1, 1}));
    EXPECT_EQ(ctx.secondary_text_color, (drawing::Rgba{1, 1, 1, 0.7f}));
    EXPECT_EQ(ctx.accent_color, (drawing::Rgba{1, 0.42f, 0.208f, 1}));
    EXPECT_EQ(ctx.gradient_accent_color, (drawing::Rgba{0.65f, 0.45f, 0.95f, 1}));
    EXPECT_EQ(ctx.warning, (drawing::Rgba{1, 0.7f, 0.2f, 1}));
    EXPECT_EQ(ctx.danger, (drawing::Rgba{1, 0.3f, 0.3f, 1}));
    EXPECT_EQ(ctx.snap_grid_size, 0.05f);
    EXPECT_EQ(ctx.snap_threshold, 0.02f);
    EXPECT_TRUE(ctx.snap_enabled);
    EXPECT_TRUE(ctx.snap_to_guides);
    EXPECT_EQ(ctx.edit_modes, 0);
    // The configuration's own name and its context's palette id are separate fields that both
    // start as "default".
    const auto named = make_default_named_config();
    EXPECT_EQ(named.name, "default");
    EXPECT_EQ(named.context.palette_id, "default");
}

}  // namespace
}  // namespace corvanta::compositor::font_discovery
